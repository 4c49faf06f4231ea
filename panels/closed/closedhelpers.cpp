#include "panels/closed/closedhelpers.h"

#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "panels/common/moduletextfrm.h"

namespace panels {

QString ModuleNote(int stationId, int moduleIndex, const QString& table, const QString& column)
{
    // The column name is one of our own constants, never outside input.
    DataSet rows;
    if (!OpenDataSet(rows,
                     SqlStatement(QStringLiteral("select %1 from moduleinfo where mdINDEX = ? and "
                                                 "tablename = ? and StationID = ?")
                                      .arg(column),
                                  {moduleIndex, table, stationId}),
                     false) ||
        rows.IsEmpty())
        return {};
    return rows.Text(column);
}

QLineEdit* PlacedEdit(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setGeometry(left, top, width, height);
    return e;
}

QLabel* PlacedCaption(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(left, top);
    l->adjustSize();
    return l;
}

void OpenNoteEditor(QWidget* row, const TMainNode& node, const QString& title, int moduleIndex,
                    int noteKind)
{
    TFrmModuleText editor(row->window(), row, noteKind);
    editor.SetTitle(title);
    editor.SetDeviceIP(node.IP);
    editor.SetMac(node.Mac);
    editor.SetModel(node.Model);
    editor.SetSortIndex(node.SortIndex);
    editor.SetModuleIndex(moduleIndex);
    editor.exec();
}

std::optional<int> FirstDiscreteAlarmValue(int stationId, int row, const QString& table)
{
    DataSet rows;
    const QString joined =
        SqlDialect::JoinTexts({QStringLiteral("mibnote.oid"), QStringLiteral("?")});
    if (!OpenDataSet(rows,
                     SqlStatement(QStringLiteral("select discreteAlarmValue from "
                                                 "discretePropertyTb,mibnote where "
                                                 "discretePropertyTb.StationID=? and "
                                                 "discreteParameterOID=") +
                                      joined +
                                      QStringLiteral(" and tablename=? order by "
                                                     "discretePropertyTb.id"),
                                  {stationId, QStringLiteral(".%1").arg(row), table}),
                     false) ||
        rows.IsEmpty())
        return std::nullopt;
    return rows.Int(QStringLiteral("discreteAlarmValue"), -1);
}

void TranslateThenAppendUnits(TbFrame& frame, const QList<QPair<QLabel*, QString>>& units)
{
    frame.TranslateFrame();
    // Translated captions have other lengths than the designed ones.
    for (QLabel* label : frame.findChildren<QLabel*>())
        label->adjustSize();
    for (const auto& [label, unit] : units) {
        label->setText(label->text() + u'\n' + unit);
        label->adjustSize();
    }
}

int StateOfClassSum(int sum)
{
    return sum >= 100 ? 3 : sum > 0 ? 2 : 1;
}

} // namespace panels
