/*
 * Builds the family collectors in two shapes: table collectors driven by a TTableCollector spec
 * naming a family table and how its count is read, and scalar-group collectors that pass one OID
 * list to ReadScalarList. A table collector reads the count or mask, turns it into row numbers,
 * reads those rows into a list of its own and copies the lines over, stopping at the first empty
 * one. Devices needing a second read or a fixed row count have hand-written collectors after the
 * generated ones.
 */
#include "core/devices/collectors.h"

#include "core/base/convert.h"
#include "core/devices/commongroups.h"
#include "core/devices/familytables.h"
#include "core/devices/rowreaders.h"
#include "core/snmp/devicebase.h"

using namespace devices;

namespace {

// Chooses the call that reads a table's count scalar.
enum class CountRead {
    Ping,  // GetOidValue: a ping first
    Retry, // GetWithRetry: no ping (the transmitter's collectors)
};

struct TTableCollector
{
    // Name passed to FindFamilyTable; an unknown name fails the collector.
    const char* table;
    // Result when the count (or mask) is 0, negative or not a number.
    bool noRowsResult;
    // A device answering a count of exactly 0 has none of these parts (fans,
    // power supplies): that is its state, not a failed read.
    bool zeroIsNone;
    CountRead read;
};

bool ReadScalar(const QString& oid, CountRead how, const QString& community, const QString& host,
                QString& value)
{
    // Retry goes through a fresh TDeviceBase, Ping through the free GetOidValue.
    if (how == CountRead::Retry) {
        TDeviceBase device;
        return device.GetWithRetry(oid, community, host, value);
    }
    return GetOidValue(oid, community, host, value);
}

// Reads rows into a list of its own and copies the lines; an empty line
// (a row without values) fails the collector after the lines before it.
bool ReadAndCopy(const TFamilyTable& table, const QList<int>& rows, const QString& community,
                 const QString& host, QStringList& result)
{
    QStringList lines;
    // A failed row read leaves result as it was, since the lines stay local until checked.
    if (!ReadRows(table, rows, community, host, lines))
        return false;
    for (const QString& line : lines) {
        if (line.isEmpty())
            return false;
        result.append(line);
    }
    return true;
}

// Rows named by the source text; empty when it names none.
QList<int> RowsFromSource(const TFamilyTable& table, const QString& text, int* count)
{
    if (table.source == RowSource::Mask) {
        // A text that is not a number gives -1, which CollectTable treats as no rows.
        const int mask = StrToIntDefTrim(text, -1);
        *count = mask;
        return RowsFromMask(mask);
    }
    *count = DeviceCountFromText(text);
    return RowsUpTo(*count);
}

bool CollectTable(const TTableCollector& c, const QString& community, const QString& host,
                  QStringList& result)
{
    result.clear();
    const TFamilyTable* table = FindFamilyTable(QString::fromLatin1(c.table));
    if (!table)
        return false;
    QString text;
    if (!ReadScalar(table->sourceOid, c.read, community, host, text))
        return false;
    int count = 0;
    const QList<int> rows = RowsFromSource(*table, text, &count);
    // Worked cases: OtdFans with count 0 gives true and an empty list; OtdDCPower with -1 gives
    // false, since zeroIsNone holds for exactly 0 only; OtdModules with -1 gives true through
    // noRowsResult; OtxModules with 0 gives false.
    if (count <= 0)
        return (c.zeroIsNone && count == 0) || c.noRowsResult;
    return ReadAndCopy(*table, rows, community, host, result);
}

// Fields in order: family table, result for no rows, whether 0 means none, count read. Only the
// fan and DC power specs set zeroIsNone; only the Otd specs read with Retry.
constexpr TTableCollector kOtdModules{"otdOptDeviceTable", true, false, CountRead::Retry};
constexpr TTableCollector kOtdFans{"otdFansTable", true, true, CountRead::Retry};
constexpr TTableCollector kOtdDCPower{"otdDCPowerTable", false, true, CountRead::Retry};
constexpr TTableCollector kOtxModules{"otxModuleTable", false, false, CountRead::Ping};
constexpr TTableCollector kOtxFans{"otxFansTable", false, true, CountRead::Ping};
constexpr TTableCollector kOtxDCPower{"otxDCPowerTable", false, true, CountRead::Ping};
constexpr TTableCollector kUporDCPower{"uporDCPowerTable", false, true, CountRead::Ping};
constexpr TTableCollector kDorInputs{"opRxInputTable", true, false, CountRead::Ping};
constexpr TTableCollector kDorOutputs{"opRxOutputTable", true, false, CountRead::Ping};
constexpr TTableCollector kDorReturns{"opRxreturnTable", true, false, CountRead::Ping};
constexpr TTableCollector kOaPumps{"OaPumpTable", true, false, CountRead::Ping};
constexpr TTableCollector kOaDCPower{"OaDCPowerTable", false, true, CountRead::Ping};
constexpr TTableCollector kFnReturnLasers{"fnReturnLaserTable", true, false, CountRead::Ping};
constexpr TTableCollector kFnOpticalReceivers{"fnOpticalReceiverTable", true, false,
                                              CountRead::Ping};
constexpr TTableCollector kFnRFActive{"fnRFActiveTable", true, false, CountRead::Ping};
constexpr TTableCollector kFnRFPorts{"fnRFPortTable", true, false, CountRead::Ping};
constexpr TTableCollector kFnABSwitches{"fnABSwitchTable", true, false, CountRead::Ping};
constexpr TTableCollector kFnDCPower{"fnDCPowerTable", false, true, CountRead::Ping};
constexpr TTableCollector kAddRFPorts{"addRFPortTable", true, false, CountRead::Ping};
constexpr TTableCollector kAddDCPower{"addDCPowerTable", false, true, CountRead::Ping};
constexpr TTableCollector kOcInputs{"OcInputTable", false, false, CountRead::Ping};
constexpr TTableCollector kOcOutputs{"OcOutputTable", false, false, CountRead::Ping};
constexpr TTableCollector kOcSwitches{"OcSwitchTable", false, false, CountRead::Ping};
constexpr TTableCollector kOcDCPower{"OcDCPowerTable", false, true, CountRead::Ping};

} // namespace

bool CollectScalarGroup(const QStringList& group, const QString& community, const QString& host,
                        QStringList& result)
{
    // Cleared before the read, so lines from an earlier call never mix in.
    result.clear();
    return ReadScalarList(group, community, host, result);
}

// Each use defines one public collector with the header's signature that runs CollectTable on its
// spec.
#define HALVEX_TABLE_COLLECTOR(function, spec)                                                     \
    bool function(const QString& community, const QString& host, QStringList& result)              \
    {                                                                                              \
        return CollectTable(spec, community, host, result);                                        \
    }

HALVEX_TABLE_COLLECTOR(CollectOtdModules, kOtdModules)
HALVEX_TABLE_COLLECTOR(CollectOtdFans, kOtdFans)
HALVEX_TABLE_COLLECTOR(CollectOtdDCPower, kOtdDCPower)
HALVEX_TABLE_COLLECTOR(CollectOtxModules, kOtxModules)
HALVEX_TABLE_COLLECTOR(CollectOtxFans, kOtxFans)
HALVEX_TABLE_COLLECTOR(CollectOtxDCPower, kOtxDCPower)
HALVEX_TABLE_COLLECTOR(CollectUporDCPower, kUporDCPower)
HALVEX_TABLE_COLLECTOR(CollectDorInputs, kDorInputs)
HALVEX_TABLE_COLLECTOR(CollectDorOutputs, kDorOutputs)
HALVEX_TABLE_COLLECTOR(CollectDorReturns, kDorReturns)
HALVEX_TABLE_COLLECTOR(CollectOaPumps, kOaPumps)
HALVEX_TABLE_COLLECTOR(CollectOaDCPower, kOaDCPower)
HALVEX_TABLE_COLLECTOR(CollectFnReturnLasers, kFnReturnLasers)
HALVEX_TABLE_COLLECTOR(CollectFnOpticalReceivers, kFnOpticalReceivers)
HALVEX_TABLE_COLLECTOR(CollectFnRFActive, kFnRFActive)
HALVEX_TABLE_COLLECTOR(CollectFnRFPorts, kFnRFPorts)
HALVEX_TABLE_COLLECTOR(CollectFnABSwitches, kFnABSwitches)
HALVEX_TABLE_COLLECTOR(CollectFnDCPower, kFnDCPower)
HALVEX_TABLE_COLLECTOR(CollectAddRFPorts, kAddRFPorts)
HALVEX_TABLE_COLLECTOR(CollectAddDCPower, kAddDCPower)
HALVEX_TABLE_COLLECTOR(CollectOcInputs, kOcInputs)
HALVEX_TABLE_COLLECTOR(CollectOcOutputs, kOcOutputs)
HALVEX_TABLE_COLLECTOR(CollectOcSwitches, kOcSwitches)
HALVEX_TABLE_COLLECTOR(CollectOcDCPower, kOcDCPower)

#undef HALVEX_TABLE_COLLECTOR

bool CollectOtdPlatformModules(const QString& community, const QString& host, QStringList& result)
{
    result.clear();
    TOtd_JBM_2400 otd;
    QString text;
    // The mask scalar is read with retries; text that is not a number gives -1, and a mask of 0 or
    // below succeeds with an empty list.
    if (!otd.GetWithRetry(EOid(QStringLiteral("6.9.0")), community, host, text))
        return false;
    const int mask = StrToIntDefTrim(text, -1);
    if (mask <= 0)
        return true;
    QStringList modules;
    QStringList powers;
    // Both row reads take the same mask, so module line i pairs with power value i; a missing
    // power leaves the line ending in a bare comma.
    if (!otd.ReadOptDeviceRows(mask, community, host, modules))
        return false;
    if (!otd.ReadPowerSetValues(mask, community, host, powers))
        return false;
    for (int i = 0; i < modules.size(); ++i) {
        const QString power = i < powers.size() ? powers.at(i) : QString();
        // An empty module line fails the collector with the lines before it already in result.
        if (modules.at(i).isEmpty())
            return false;
        result.append(modules.at(i) + QLatin1Char(',') + power);
    }
    return true;
}

bool CollectUporModules(const QString& community, const QString& host, QStringList& result)
{
    result.clear();
    const TFamilyTable* table = FindFamilyTable(QStringLiteral("uporDeviceTable"));
    // A fixed RowsUpTo(16), with no count read first.
    return table && ReadAndCopy(*table, RowsUpTo(16), community, host, result);
}

bool CollectDorDCPower(const QString& community, const QString& host, QStringList& result)
{
    result.clear();
    const TFamilyTable* table = FindFamilyTable(QStringLiteral("dorDCPowerTable"));
    QString text;
    if (!table || !GetOidValue(table->sourceOid, community, host, text))
        return false;
    int count = DeviceCountFromText(text);
    if (count <= 0) {
        // A count of 0 or below triggers a model read; a model containing "9924" gets one row, any
        // other keeps its count.
        QString model;
        if (!GetOidValue(ModelOid(), community, host, model))
            return false;
        if (model.contains(QStringLiteral("9924")))
            count = 1;
    }
    // Exactly 0 succeeds with an empty list; a negative count fails.
    if (count <= 0)
        return count == 0; // a receiver without supplies of its own
    return ReadAndCopy(*table, RowsUpTo(count), community, host, result);
}

bool CollectOaScalars(const QString& community, const QString& host, QStringList& result)
{
    if (!CollectScalarGroup(OaScalarGroup(), community, host, result))
        return false;
    // The output-power setting, read on its own: an amplifier without it
    // would fail a request that carried it (noSuchName) and lose its three
    // main values with it. When it answers, it is the fourth line.
    QStringList setting;
    // A failed or blank read of the setting still returns true with the group's lines; only a
    // single nonblank value is appended.
    if (ReadScalarList({OaOutputPowerSettingOid()}, community, host, setting) &&
        setting.size() == 1 && !setting.first().trimmed().isEmpty())
        result << setting.first();
    return true;
}

bool CollectOaExtra(const QString& community, const QString& host, QStringList& result)
{
    return CollectScalarGroup(OaExtraGroup(), community, host, result);
}

// These wrappers differ only in the OID group they pass; the group's order sets the order of the
// lines.
bool CollectFnScalars(const QString& community, const QString& host, QStringList& result)
{
    return CollectScalarGroup(FnScalarGroup(), community, host, result);
}

bool CollectAddScalars(const QString& community, const QString& host, QStringList& result)
{
    return CollectScalarGroup(AddScalarGroup(), community, host, result);
}

bool CollectAddRFSettings(const QString& community, const QString& host, QStringList& result)
{
    return CollectScalarGroup(AddRFSettingsGroup(), community, host, result);
}

bool CollectOcScalars(const QString& community, const QString& host, QStringList& result)
{
    return CollectScalarGroup(OcScalarGroup(), community, host, result);
}

bool CollectOpticalSwitch(const QString& community, const QString& host, QStringList& result)
{
    return CollectScalarGroup(OpticalSwitchGroup(), community, host, result);
}

bool CollectRFSwitch(const QString& community, const QString& host, QStringList& result)
{
    return CollectScalarGroup(RFSwitchGroup(), community, host, result);
}

// Status and controls are two separate requests, so one can fail while the other succeeds.
bool CollectVandrelStatus(const QString& community, const QString& host, QStringList& result)
{
    return CollectScalarGroup(VandrelStatusGroup(), community, host, result);
}

bool CollectVandrelControls(const QString& community, const QString& host, QStringList& result)
{
    return CollectScalarGroup(VandrelControlGroup(), community, host, result);
}
