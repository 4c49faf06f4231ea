/*
 * Shared helpers for device screens and reports. DeviceInfoRows pairs nine localized captions with
 * the fields of a TDeviceBaseInfo, and both list entry points go through FillDeviceInfoList, so
 * the empty list and the filled list have the same rows. The other routines stand alone: a
 * type-name lookup by substring of a type OID, a parameterized mibp query builder, a combo filler
 * that attaches a TObjString to each item, 32-bit report arithmetic, a banded alarm test and a
 * four-threshold SNMP set.
 */
#include "core/devices/deviceinfo.h"

#include "core/base/convert.h"
#include "core/base/devicekinds.h"
#include "core/base/texts.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/devices/familytables.h"
#include "core/devices/propertytables.h"
#include "core/snmp/devicebase.h"
#include "core/ui/itemobject.h"

#include <QComboBox>
#include <QTreeWidget>

#include <cstdint>

using devices::EOid;

QList<TDeviceInfoRow> DeviceInfoRows(const TDeviceBaseInfo* info)
{
    struct Caption
    {
        const char* key;
        const char* text;
    };
    // Row i takes captions[i] and values.at(i), so this order must match the order the values are
    // appended below.
    static const Caption captions[] = {
        {"cs_initDeviceInfo_devicename", "设备名称"},
        {"cs_initDeviceInfo_type", "设备类型"},
        {"cs_initDeviceInfo_model", "型号规格"},
        {"cs_initDeviceInfo_ip", "IP地址"},
        {"cs_initDeviceInfo_mac", "MAC地址"},
        {"cs_initDeviceInfo_installaddress", "安装地址"},
        {"cs_initDeviceInfo_date", "安装日期"},
        {"cs_initDeviceInfo_room", "所属机房"},
        {"cs_initDeviceInfo_factory", "生产厂家"},
    };
    QStringList values;
    // With a null info, values stays empty and every row gets an empty value, which is how
    // InitDeviceInfoList shows bare captions.
    if (info) {
        values << info->Name << info->KindLabel << info->Model << info->IP << info->Mac
               << info->Address << DateToText(info->FixDate) << info->SubAreaName
               << info->Manufacturer;
    }
    QList<TDeviceInfoRow> rows;
    // The bound 9 must stay equal to the number of captions and to the number of values appended
    // above.
    for (int i = 0; i < 9; ++i) {
        rows << TDeviceInfoRow{GetUserMessage(QString::fromLatin1(captions[i].key),
                                              QString::fromUtf8(captions[i].text)),
                               info ? values.at(i) : QString()};
    }
    return rows;
}

namespace {

void FillDeviceInfoList(QTreeWidget* list, const TDeviceBaseInfo* info,
                        const std::function<void()>& relayout)
{
    if (!list)
        return;
    // Clearing first keeps repeated calls from stacking rows; clear() deletes the items the list
    // owns.
    list->clear();
    for (const TDeviceInfoRow& row : DeviceInfoRows(info))
        new QTreeWidgetItem(list, QStringList{row.Caption, row.Value}); // owned by the list
    if (relayout)
        relayout();
}

} // namespace

void InitDeviceInfoList(QTreeWidget* list, const std::function<void()>& relayout)
{
    FillDeviceInfoList(list, nullptr, relayout);
}

void ShowDeviceBaseInfo(QTreeWidget* list, const TDeviceBaseInfo& info,
                        const std::function<void()>& relayout)
{
    FillDeviceInfoList(list, &info, relayout);
}

void GetDeviceTypeName(const QString& oid, QString& name)
{
    struct Family
    {
        int arc;
        const char* key;
        const char* text;
    };
    static const Family families[] = {
        {6, "devtype_6", "直接调制光发"}, {7, "devtype_7", "外调制光发"},
        {8, "devtype_8", "上行光收"},     {9, "devtype_9", "下行光收"},
        {10, "devtype_10", "光工作站"},   {11, "devtype_11", "光放大器"},
        {12, "devtype_12", "双向放大器"}, {20, "devtype_20", "光关开"},
        {16, "devtype_16", "射频开关"},
    };
    // Every matching test sets the name, so the last match wins (E.1 is also
    // contained in E.10 to E.16).
    for (const Family& f : families) {
        // This is a plain substring test. For example, oid 1.3.6.1.4.1.39652.1.10.1 contains only
        // arc 10's prefix among these entries, giving devtype_10's text.
        if (oid.contains(EOid(QString::number(f.arc))))
            name = GetUserMessage(QString::fromLatin1(f.key), QString::fromUtf8(f.text));
    }
}

void BuildCommonParamSql(int deviceClass, const TMainNode& node, SqlStatement& query)
{
    QStringList oids;
    QString column;
    // Both classes share the filter SORT_INDEX=3 and ACCESS=2. Class 2 picks single objects by
    // OID, while class 1 picks whole groups by their parent OID.
    if (deviceClass == 2) {
        column = QStringLiteral("OID");
        for (const char* tail :
             {"3.1.1", "3.1.7", "3.1.8", "3.1.10", "3.1.11", "3.1.14", "3.3.1.2"})
            oids << EOid(QString::fromLatin1(tail));
    } else if (deviceClass == 1) {
        column = QStringLiteral("PARENTOID");
        for (const char* tail : {"3.1", "3.2.1.1", "3.2.1.2", "3.2.1.1.3.1", "3.2.1.3", "3.2.2"})
            oids << EOid(QString::fromLatin1(tail));
        // For these models only the first four parents, up to E.3.2.1.1.3.1, stay; E.3.2.1.3 and
        // E.3.2.2 are dropped.
        if (IsFnModelA(node.Model) || IsFnModelB(node.Model) ||
            IsAddDevice(node.SortIndex, node.Model))
            oids = oids.mid(0, 4);
    } else {
        return;
    }
    QStringList marks;
    QVariantList params;
    // Each OID is bound as a parameter behind its own "?", so class 2's seven OIDs produce "in
    // (?,?,?,?,?,?,?)".
    for (const QString& oid : oids) {
        marks << QStringLiteral("?");
        params << oid;
    }
    query = SqlStatement(QStringLiteral("select * from mibp where SORT_INDEX=3 and ACCESS=2 and ") +
                             column + QStringLiteral(" in (") + marks.join(QLatin1Char(',')) +
                             QLatin1Char(')'),
                         params);
}

bool FillComboFromQuery(QComboBox* combo, DataSet& dataSet, const SqlStatement& query,
                        const QString& valueToSelect, const QString& captionField,
                        const QString& valueField)
{
    if (!combo)
        return false;
    combo->clear(); // the items own their objects
    combo->setCurrentIndex(-1);
    if (!ReopenDataSet(dataSet, query, false))
        return false;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        combo->addItem(dataSet.Text(captionField),
                       MakeItemObject(std::make_unique<TObjString>(dataSet.Text(valueField))));
    }
    // Reset after filling, because adding to an empty QComboBox makes the first item current.
    // Without this, the first row would look selected when nothing matches.
    combo->setCurrentIndex(-1);
    if (!valueToSelect.isEmpty()) {
        // The scan does not stop at a match, so with duplicate values the last match stays
        // current. An empty valueToSelect leaves no item selected.
        for (int i = 0; i < combo->count(); ++i) {
            const TObjString* value = ItemObjectAs<TObjString>(combo->itemData(i));
            if (value && value->Text == valueToSelect)
                combo->setCurrentIndex(i);
        }
    }
    return true;
}

double CalcValue(int a, int b, int operation)
{
    // The unsigned copies make multiply, subtract and add wrap modulo 2^32, and the result is then
    // read back as signed: 2147483647 + 1 gives -2147483648.
    const auto ua = std::uint32_t(a);
    const auto ub = std::uint32_t(b);
    switch (operation) {
    case 1:
        // The division uses doubles, so 7 and 2 give 3.5; -99.99 marks a zero divisor.
        return b == 0 ? -99.99 : double(a) / double(b);
    case 2:
        return double(std::int32_t(ua * ub));
    case 3:
        return double(std::int32_t(ua - ub));
    case 4:
        return double(std::int32_t(ua + ub));
    default:
        return double(a);
    }
}

int CheckAlarmLevel(const QString& hihi, const QString& hi, const QString& lo, const QString& lolo,
                    const QString& value)
{
    const int vHihi = StrToIntDefTrim(hihi, -1);
    const int vHi = StrToIntDefTrim(hi, -1);
    const int vLo = StrToIntDefTrim(lo, -1);
    const int vLolo = StrToIntDefTrim(lolo, -1);
    const int v = StrToIntDefTrim(value, -1);
    // All bounds are strict. With LOLO 10, LO 20, HI 80 and HIHI 90, value 50 gives 0, 80 gives 10
    // and 90 gives 100.
    if (vLo < v && v < vHi)
        return 0;
    if (vLolo < v && v < vHihi)
        return 10;
    return 100;
}

bool SetOtdModuleThresholds(const QString& community, const QString& host, int moduleIndex,
                            const QString& baseValue)
{
    // The base 5 gives 80, 70, 30 and 20 for HIHI, HI, LO and LOLO. A base that is not a number
    // counts as -1 and gives 20, 10, -30 and -40.
    const qint64 base = StrToIntDefTrim(baseValue, -1);
    const QString parameter = EOid(QStringLiteral("6.3.1.10.%1").arg(moduleIndex));
    const struct
    {
        int column;
        qint64 offset;
    } limits[] = {{4, 30}, {5, 20}, {6, -20}, {7, -30}}; // HIHI, HI, LO, LOLO
    for (const auto& limit : limits) {
        const QString cell = devices::AnalogPropertyCell(limit.column, parameter);
        // The sets go out in HIHI, HI, LO, LOLO order, so a failure leaves the earlier thresholds
        // already written on the device.
        if (!SetOidValue(cell, community, host, QString::number(base * 10 + limit.offset), 0x02)) {
            ShowUserMessage(GetUserMessage(QStringLiteral("NETWORK_ERROR"),
                                           QStringLiteral("网络通信不畅,请稍后再试")),
                            ProgramTitle, MB_OK);
            return false;
        }
    }
    return true;
}
