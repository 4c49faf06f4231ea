/*
 * Builds the device query and fills the device lists. Every read starts from one select of devices
 * that are not marked deleted, joined to their room and kind. QueryDevices adds one
 * contains-condition per nonblank filter text, with a parameter in the same order. ReadRows maps
 * each result row to a TDeviceNode. The list helpers attach a copy of each row to its line, where
 * DeviceOf finds it again.
 */
#include "console/devices/devicerows.h"

#include "core/base/convert.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "core/ui/ucontrols.h"

namespace {

// Inner joins drop any device whose parentid or Devtype has no matching room or kind row.
const QString DeviceSelect =
    QStringLiteral("select d.*, s.SubAreaName, t.label, t.labele from Devicestation d "
                   "inner join nm_SubArea s on d.parentid = s.SubAreaId "
                   "inner join DevType t on t.id = d.Devtype where d.del = 0");

// Any nonblank language name selects the English labels.
bool English()
{
    return !LanguageName.trimmed().isEmpty();
}

TDeviceNode RowOf(const DataSet& ds)
{
    TDeviceNode n;
    n.Id = ds.Int(QStringLiteral("id"));
    n.IP = ds.Text(QStringLiteral("ip"));
    n.Mac = ds.Text(QStringLiteral("mac"));
    n.Name = ds.Text(QStringLiteral("name"));
    n.FixDate = ds.DateTime(QStringLiteral("fixdate"));
    n.ModeText = ds.Text(QStringLiteral("mode"));
    n.Model = ds.Text(QStringLiteral("model"));
    // The sort index is narrowed to 16 bits.
    n.SortIndex = std::int16_t(ds.Int(QStringLiteral("SORT_INDEX")));
    n.KindLabel = KindLabelOf(ds.Text(QStringLiteral("label")), ds.Text(QStringLiteral("labele")));
    n.SubAreaName = ds.Text(QStringLiteral("SubAreaName"));
    n.SubAreaId = ds.Int(QStringLiteral("parentid"));
    n.Address = ds.Text(QStringLiteral("address"));
    n.Manufacturer = ds.Text(QStringLiteral("Manufacturer"));
    n.DevIdStr = ds.Text(QStringLiteral("devidstr"));
    return n;
}

// rows is cleared only after the query opens, so a failure leaves the caller's rows as they were.
bool ReadRows(const SqlStatement& statement, std::vector<TDeviceNode>& rows)
{
    DataSet ds;
    if (!OpenDataSet(ds, statement, false))
        return false;
    rows.clear();
    for (; !ds.Eof(); ds.Next())
        rows.push_back(RowOf(ds));
    return true;
}

} // namespace

bool QueryDevices(const TDeviceFilter& filter, std::vector<TDeviceNode>& rows)
{
    SqlStatement s(DeviceSelect);
    // Blank or space-only values add nothing. For example, IP " 10.1 " with every other field
    // blank appends one condition and the single parameter "10.1".
    const auto contains = [&s](const QString& column, const QString& value) {
        const QString text = value.trimmed();
        if (text.isEmpty())
            return;
        s.text += QStringLiteral(" and ") + SqlDialect::ContainsCondition(column);
        s.params << text;
    };
    contains(QStringLiteral("d.ip"), filter.IP);
    contains(QStringLiteral("d.name"), filter.Name);
    contains(QStringLiteral("s.SubAreaName"), filter.SubAreaName);
    contains(QStringLiteral("d.address"), filter.Address);
    // The kind box lists the labels of the current language.
    contains(English() ? QStringLiteral("t.labele") : QStringLiteral("t.label"), filter.KindLabel);
    contains(QStringLiteral("d.model"), filter.Model);
    // Any mode other than 1 or 2, including 0, adds no mode condition.
    if (filter.Mode == 1 || filter.Mode == 2) {
        s.text += QStringLiteral(" and d.mode = ?");
        s.params << filter.Mode;
    }
    s.text += QStringLiteral(" order by d.id");
    return ReadRows(s, rows);
}

bool ReadDeviceByIP(const QString& ip, TDeviceNode& row)
{
    std::vector<TDeviceNode> rows;
    // DeviceSelect has no order, so with several live devices at one address, which one comes
    // first is up to the database.
    if (!ReadRows(SqlStatement(DeviceSelect + QStringLiteral(" and d.ip = ?"), {ip.trimmed()}),
                  rows) ||
        rows.empty())
        return false;
    row = rows.front();
    return true;
}

QString ClassText(const QString& modeText)
{
    const QString mode = modeText.trimmed();
    // The mode is trimmed first, so " 2" still gives the class-two label.
    if (mode == QLatin1String("1"))
        return English() ? QStringLiteral("Cat One") : QStringLiteral("一类");
    if (mode == QLatin1String("2"))
        return English() ? QStringLiteral("Cat Two") : QStringLiteral("二类");
    return QString();
}

QString KindLabelOf(const QString& label, const QString& labelE)
{
    return English() ? labelE : label;
}

QString FixDateText(const QDateTime& value)
{
    return value.isValid() ? value.toString(DateTimeFormat) : QString();
}

void SetDeviceColumns(TUListview* list)
{
    list->SetColumns({QStringLiteral("序号"), QStringLiteral("设备IP"), QStringLiteral("产品名称"),
                      QStringLiteral("产品型号"), QStringLiteral("设备类型"),
                      QStringLiteral("所属机房"), QStringLiteral("安装时间"),
                      QStringLiteral("通讯类型")});
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setRootIsDecorated(false);
    // The kind column holds the longest English kind label
    // ("External modulation optical transmitter") whole.
    const int widths[] = {40, 105, 120, 85, English() ? 250 : 150, 90, 135, 60};
    // One width per column, in the order of the eight headings above.
    for (int i = 0; i < 8; ++i)
        list->setColumnWidth(i, widths[i]);
}

void SetDeviceLine(TUListview* list, QTreeWidgetItem* item, const TDeviceNode& row)
{
    const QStringList cells{row.IP,
                            row.Name,
                            row.Model,
                            row.KindLabel,
                            row.SubAreaName,
                            FixDateText(row.FixDate),
                            ClassText(row.ModeText)};
    // Cells start at column 1; column 0 holds the line number and is left as it is.
    for (int i = 0; i < cells.size(); ++i)
        item->setText(i + 1, cells[i]);
    // The item owns a copy of row, so the caller's vector can change afterwards.
    list->SetItemObject(item, std::make_unique<TDeviceNode>(row));
}

void FillDeviceList(TUListview* list, const std::vector<TDeviceNode>& rows)
{
    // The attached records are freed before clear() drops the items.
    list->FreeItemObjects();
    list->clear();
    int number = 1;
    for (const TDeviceNode& r : rows)
        SetDeviceLine(list, list->AddLine(QString::number(number++)), r);
}

// Rewrites column 0 as 1 to n in display order, for example after lines are removed.
void RenumberDeviceList(TUListview* list)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setText(0, QString::number(i + 1));
}

TDeviceNode* DeviceOf(const QTreeWidgetItem* item)
{
    return TUListview::ItemObject<TDeviceNode>(item);
}

bool MarkDeviceDeleted(int id)
{
    TQuery q;
    // Deletion only sets del, so the row stays in the table and every query here stops returning
    // it.
    return ExcuteQuery(
        q, SqlStatement(QStringLiteral("update Devicestation set del = 1 where id = ?"), {id}),
        false);
}

bool RoomIdByName(const QString& name, int& roomId)
{
    DataSet ds;
    if (!OpenDataSet(ds,
                     SqlStatement(QStringLiteral("select SubAreaId from nm_SubArea where del = 0 "
                                                 "and SubAreaName = ? order by SubAreaId"),
                                  {name.trimmed()}),
                     false) ||
        ds.Eof())
        return false;
    // When several live rooms share the name, the order by gives the lowest id.
    roomId = ds.Int(QStringLiteral("SubAreaId"));
    return true;
}

bool DeviceExists(const QString& ip, const QString& mac)
{
    SqlStatement s(QStringLiteral("select id from Devicestation where del = 0 and ip = ?"),
                   {ip.trimmed()});
    // Only a null mac skips the community check. An empty but non-null string still adds a
    // condition on an empty, upper-cased value.
    if (!mac.isNull()) {
        s.text += QStringLiteral(" and mac = ?");
        s.params << mac.trimmed().toUpper();
    }
    DataSet ds;
    return OpenDataSet(ds, s, false) && !ds.Eof();
}
