#include "core/devices/moduleregistry.h"

#include "core/base/convert.h"
#include "core/base/devicekinds.h"
#include "core/devices/commongroups.h"
#include "core/devices/familytables.h"
#include "core/snmp/devicebase.h"

namespace devices {

namespace {

struct TModuleRow
{
    int kind;
    const char* countTail; // nullptr: no count
    const char* tableTail;
    const char* tableName;
    const char* label;
    const char* labelE;
};

// clang-format off
const TModuleRow kModuleRows[] = {
    {6, "6.2.0", "6.3", "otdOptDeviceTable", "光发模块", "otdOptDeviceTable"},
    {6, "6.4.0", "6.5", "otdFansTable", "散热风扇", "otdFansTable"},
    {6, "6.6.0", "6.8", "otdDCPowerTable", "直流电源", "otdDCPowerTable"},
    {7, "7.2.0", "7.3", "otxModuleTable", "光发模块", "Module"},
    {7, "7.4.0", "7.5", "otxFansTable", "散热风扇", "Fans"},
    {7, "7.6.0", "7.8", "otxDCPowerTable", "直流电源", "DCPower"},
    {8, "8.2.0", "8.3", "uporDeviceTable", "上行光收模块", "uporDeviceTable"},
    {8, "8.4.0", "8.6", "uporDCPowerTable", "直流电源", "uporDCPowerTable"},
    {9, "9.2.0", "9.3", "opRxInputTable", "下行光收模块", "opRxInputTable"},
    {9, "9.6.0", "9.8", "dorDCPowerTable", "直流电源", "dorDCPowerTable"},
    {9, "9.4.0", "9.5", "opRxOutputTable", "RF电平输出模块", "opRxOutputTable"},
    {9, "9.9.0", "9.10", "opRxreturnTable", "回传模块", "opRxreturnTable"},
    {10, "10.2.0", "10.3", "fnReturnLaserTable", "光站上行光发模块", "fnReturnLaserTable"},
    {10, "10.4.0", "10.5", "fnOpticalReceiverTable", "光站下行光收模块", "fnOpticalReceiverTable"},
    {10, "10.7.0", "10.8", "fnRFActiveTable", "光站RF工作通道", "fnRFActiveTable"},
    {10, "10.9.0", "10.11", "fnRFPortTable", "光站RF端口", "fnRFPortTable"},
    {10, "10.12.0", "10.13", "fnABSwitchTable", "光站AB开关", "fnABSwitchTable"},
    {10, "10.17.0", "10.19", "fnDCPowerTable", "直流电源", "fnDCPowerTable"},
    {11, "11.8.0", "11.4", "OaPumpTable", "激光泵模块", "Pump"},
    {11, "11.5.0", "11.7", "OaDCPowerTable", "直流电源", "DCPower"},
    {12, "12.2.0", "12.4", "addRFPortTable", "RF端口", "addRFPortTable"},
    {12, "12.8.0", "12.10", "addDCPowerTable", "直流电源", "addDCPowerTable"},
    {15, nullptr, "15.4", "oswChannelTable", "通道", "oswChannelTable"},
    {15, nullptr, "15.7", "oswDCPowerTable", "光开关电源", "oswDCPowerTable"},
    // The RF switch keeps the optical switch's table names with labels of its own.
    {16, nullptr, "16.4", "oswChannelTable", "通道", "RFswChannelTable"},
    {16, nullptr, "16.7", "oswDCPowerTable", "射频开关电源", "RFswDCPowerTable"},
    {20, "20.2.0", "20.3", "OcInputTable", "光接收通道", "OcInputTable"},
    {20, "20.4.0", "20.5", "OcOutputTable", "光发射通道", "OcOutputTable"},
    {20, "20.7.0", "20.8", "OcSwitchTable", "光通道开关", "OcSwitchTable"},
    {20, "20.10.0", "20.12", "OcDCPowerTable", "光开关电源", "OcDCPowerTable"},
};
// clang-format on

} // namespace

QList<TModuleTable> ModuleTablesOf(int kind)
{
    QList<TModuleTable> out;
    for (const TModuleRow& row : kModuleRows) {
        if (row.kind != kind)
            continue;
        out << TModuleTable{row.kind,
                            row.countTail ? EOid(QString::fromLatin1(row.countTail)) : QString(),
                            EOid(QString::fromLatin1(row.tableTail)),
                            QString::fromLatin1(row.tableName),
                            QString::fromUtf8(row.label),
                            QString::fromLatin1(row.labelE)};
    }
    return out;
}

QString ModuleRegistryLine(const QString& index, const QString& label, const QString& labelE,
                           const QString& tableName)
{
    return index + QLatin1Char(',') + label + index + QLatin1Char(';') + labelE + index +
           QLatin1Char(',') + tableName;
}

namespace {

// The count of a table as an integer; -1 when it is not a number (the table
// is then skipped). text is the one count text of the whole registry run: a
// read that fails after its ping empties it, a read whose ping fails leaves
// the previous count in it, so a device that stops answering to pings has its
// table walked (and the walk, without ping, tells whether it still answers)
// rather than its modules silently left out.
// pingFirst is false for the families whose counts are read without a ping.
int ReadModuleCount(bool pingFirst, const TModuleTable& table, const QString& community,
                    const QString& host, QString& text)
{
    if (pingFirst)
        GetOidValue(table.countOid, community, host, text);
    else
        TDeviceBase().GetWithRetry(table.countOid, community, host, text);
    return StrToIntDefTrim(text, -1);
}

bool Walk(const TModuleTable& table, const QString& community, const QString& host,
          QStringList& list)
{
    return WalkModuleTable(table.tableOid, table.tableName, table.label, table.labelE, community,
                           host, list);
}

// The downstream receiver's model rule: a "9924" model has one supply whatever
// it reports, no RF output modules, and its return modules walked when counted.
bool ReadDorRegistry(const QList<TModuleTable>& tables, const QString& community,
                     const QString& host, QStringList& list)
{
    auto modelIs9924 = [&](bool* ok) {
        QString model;
        *ok = GetOidValue(ModelOid(), community, host, model);
        return *ok && model.contains(QStringLiteral("9924"));
    };
    const TModuleTable& inputs = tables.at(0);
    const TModuleTable& power = tables.at(1);
    const TModuleTable& outputs = tables.at(2);
    const TModuleTable& returns = tables.at(3);
    QString countText;

    if (ReadModuleCount(true, inputs, community, host, countText) > 0 &&
        !Walk(inputs, community, host, list))
        return false;

    int count = ReadModuleCount(true, power, community, host, countText);
    bool ok = false;
    if (modelIs9924(&ok))
        count = 1;
    if (!ok)
        return false;
    if (count > 0 && !Walk(power, community, host, list))
        return false;

    count = ReadModuleCount(true, outputs, community, host, countText);
    if (modelIs9924(&ok))
        count = 0;
    if (count > 0 && !Walk(outputs, community, host, list))
        return false;

    if (modelIs9924(&ok) && ReadModuleCount(true, returns, community, host, countText) > 0)
        Walk(returns, community, host, list);
    return true;
}

} // namespace

} // namespace devices

using namespace devices;

bool WalkModuleTable(const QString& tableOid, const QString& tableName, const QString& label,
                     const QString& labelE, const QString& community, const QString& host,
                     QStringList& list)
{
    return WalkFirstColumn(tableOid, community, host, [&](const QString& index) {
        // The registry names a row by its last arc.
        list.append(ModuleRegistryLine(index.mid(index.lastIndexOf(QLatin1Char('.')) + 1), label,
                                       labelE, tableName));
        return true;
    });
}

bool ReadModuleRegistry(int kind, const QString& community, const QString& model, int mode,
                        const QString& host, QStringList& list)
{
    Q_UNUSED(mode);
    const QList<TModuleTable> tables = ModuleTablesOf(kind);
    if (tables.isEmpty())
        return true;
    if (IsDorDevice(kind, model))
        return ReadDorRegistry(tables, community, host, list);
    if (kind == 15 || kind == 16) {
        for (const TModuleTable& table : tables) {
            if (!Walk(table, community, host, list))
                return false;
        }
        return true;
    }
    // The transmitter's counts are read without a ping (TFrmOtdIdent).
    const bool pingFirst = !IsOtdDevice(kind, model);
    QString countText;
    for (const TModuleTable& table : tables) {
        int count = ReadModuleCount(pingFirst, table, community, host, countText);
        if (kind == 8 && table.tableName == QStringLiteral("uporDeviceTable") &&
            IsUporPlatform(kind, model))
            count *= 2;
        if (count > 0 && !Walk(table, community, host, list))
            return false;
    }
    return true;
}
