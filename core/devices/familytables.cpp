/*
 * Defines the OID catalogue the collectors use. EOid and E2Oid prefix a tail with one of the two
 * enterprise subtrees. BuildTables lists each family's tables with the scalar that gives its rows
 * and the columns to request, and the group functions return fixed scalar lists. FamilyTables
 * builds that list once and returns the same static list afterwards, so FindFamilyTable's pointers
 * stay valid. RowsFromMask, RowsUpTo and DeviceCountFromText turn a count or mask scalar into the
 * row numbers that a caller pairs with TFamilyTable::CellOid.
 */
#include "core/devices/familytables.h"

#include "core/base/convert.h"
#include "core/snmp/devicebase.h"

#include <algorithm>

namespace devices {

QString EOid(const QString& tail)
{
    return kE + QLatin1Char('.') + tail;
}

QString E2Oid(const QString& tail)
{
    return kE2 + QLatin1Char('.') + tail;
}

QString TFamilyTable::CellOid(int column, int row) const
{
    // For example, otdFansTable column 3 at row 2 is E.6.5.1.3.2.
    return oid + QStringLiteral(".1.") + QString::number(column) + QLatin1Char('.') +
           QString::number(row);
}

namespace {

// Counted and Masked differ only in RowSource; the fourth field is the instance of the count or
// mask scalar.
TFamilyTable Counted(const char* name, const char* tableTail, const char* countTail,
                     QList<int> columns)
{
    return {QString::fromLatin1(name), EOid(QString::fromLatin1(tableTail)), RowSource::Count,
            EOid(QString::fromLatin1(countTail)), std::move(columns)};
}

TFamilyTable Masked(const char* name, const char* tableTail, const char* maskTail,
                    QList<int> columns)
{
    return {QString::fromLatin1(name), EOid(QString::fromLatin1(tableTail)), RowSource::Mask,
            EOid(QString::fromLatin1(maskTail)), std::move(columns)};
}

QList<TFamilyTable> BuildTables()
{
    // FindFamilyTable returns the first entry with a given name; every name listed here is
    // distinct.
    QList<TFamilyTable> t;
    // Direct-modulation transmitter (kind 6). The transmitter platform reads
    // the module table under its own mask E.6.9.0, joined with the power set
    // values of E.6.10 (same mask).
    t << Masked("otdOptDeviceTable", "6.3", "6.2.0", {1, 5, 8, 9, 10, 11});
    t << Masked("OtdSetPowerTable", "6.10", "6.9.0", {2});
    t << Counted("otdFansTable", "6.5", "6.4.0", {2, 3, 4, 5});
    t << Counted("otdDCPowerTable", "6.8", "6.6.0", {2, 3, 4});
    // External-modulation transmitter (kind 7).
    t << Counted("otxModuleTable", "7.3", "7.2.0", {1, 8, 12, 14, 15, 16, 17, 3, 6, 18});
    t << Counted("otxFansTable", "7.5", "7.4.0", {1, 2, 3, 4, 5});
    t << Counted("otxDCPowerTable", "7.8", "7.6.0", {2, 3, 4});
    // Upstream receiver platform (kind 8): the device table is always rows 1..16.
    t << TFamilyTable{QStringLiteral("uporDeviceTable"),
                      EOid(QStringLiteral("8.3")),
                      RowSource::Fixed16,
                      QString(),
                      {1, 2, 3, 4, 5}};
    t << Counted("uporDCPowerTable", "8.6", "8.4.0", {2, 3, 4});
    // Downstream receiver (kind 9).
    t << Counted("opRxInputTable", "9.3", "9.2.0", {1, 2, 3, 4});
    t << Counted("opRxOutputTable", "9.5", "9.4.0", {1, 2, 3, 4, 5, 6, 7, 8});
    t << Counted("dorDCPowerTable", "9.8", "9.6.0", {2, 3, 4});
    t << Counted("opRxreturnTable", "9.10", "9.9.0", {1, 2, 3});
    // Optical node (kind 10).
    t << Counted("fnReturnLaserTable", "10.3", "10.2.0", {1, 2, 3, 4, 5, 6, 7, 8});
    t << Counted("fnOpticalReceiverTable", "10.5", "10.4.0", {1, 2, 3, 4});
    t << Counted("fnRFActiveTable", "10.8", "10.7.0", {1, 2, 3, 4, 5});
    t << Counted("fnRFPortTable", "10.11", "10.9.0", {1, 2, 4, 5, 6, 7});
    t << Counted("fnABSwitchTable", "10.13", "10.12.0", {1, 2, 3});
    t << Counted("fnDCPowerTable", "10.19", "10.17.0", {1, 2, 3, 4});
    // Optical amplifier (kind 11).
    t << Masked("OaPumpTable", "11.4", "11.8.0", {1, 2, 3, 4});
    t << Counted("OaDCPowerTable", "11.7", "11.5.0", {2, 3, 4});
    // Bidirectional amplifier (kind 12).
    t << Counted("addRFPortTable", "12.4", "12.2.0", {1, 2, 3, 4, 5, 6, 7});
    t << Counted("addDCPowerTable", "12.10", "12.8.0", {2, 3, 4});
    // Optical channel switch (kind 20).
    t << Counted("OcInputTable", "20.3", "20.2.0", {1, 2, 3, 4});
    t << Counted("OcOutputTable", "20.5", "20.4.0", {1, 2, 3});
    t << Counted("OcSwitchTable", "20.8", "20.7.0", {1, 2});
    t << Counted("OcDCPowerTable", "20.12", "20.10.0", {2, 3, 4});
    return t;
}

QStringList EList(std::initializer_list<const char*> tails)
{
    QStringList out;
    for (const char* tail : tails)
        out << EOid(QString::fromLatin1(tail));
    return out;
}

QStringList E2Range(int first, int last)
{
    QStringList out;
    for (int arc = first; arc <= last; ++arc)
        out << E2Oid(QStringLiteral("3.%1.0").arg(arc));
    return out;
}

} // namespace

const QList<TFamilyTable>& FamilyTables()
{
    // The list is built on the first call and kept for the program's life, so returned references
    // and table pointers stay valid.
    static const QList<TFamilyTable> tables = BuildTables();
    return tables;
}

const TFamilyTable* FindFamilyTable(const QString& name)
{
    const auto& tables = FamilyTables();
    auto it = std::find_if(tables.begin(), tables.end(),
                           [&](const TFamilyTable& t) { return t.name == name; });
    return it == tables.end() ? nullptr : &*it;
}

QList<int> RowsFromMask(qint64 mask)
{
    QList<int> rows;
    // Bit 0 is row 1: mask 12 (binary 1100) gives rows 3 and 4. The loop ends after the highest
    // set bit, and a negative mask fails mask > 0 at once.
    for (int row = 1; mask > 0; ++row, mask >>= 1) {
        if (mask & 1)
            rows << row;
    }
    return rows;
}

QList<int> RowsUpTo(int count)
{
    QList<int> rows;
    for (int row = 1; row <= count; ++row)
        rows << row;
    return rows;
}

int DeviceCountFromText(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // The 64-bit parse only decides the clamp. Text " 99999999999 " returns MaxDeviceRows, "abc"
    // falls through to -1, and a negative count is not clamped.
    if (ok && n > MaxDeviceRows)
        return MaxDeviceRows;
    return StrToIntDefTrim(text, -1);
}

QStringList OaScalarGroup()
{
    // The last entry is the shared internal temperature, the same instance InternalTemperatureOid
    // returns.
    return EList({"11.2.0", "11.3.0", "3.3.2.2.1.12.1"});
}

QString OaOutputPowerSettingOid()
{
    return EOid(QStringLiteral("11.11.0"));
}

QStringList OaExtraGroup()
{
    return EList({"11.9.0", "11.10.0"});
}

QStringList FnScalarGroup()
{
    // The nine instances go in one request, and their order fixes which line each value lands on.
    return EList({"3.1.13.0", "10.6.0", "10.10.0", "10.14.0", "10.18.0", "3.2.2.3.0", "10.20.1.0",
                  "10.20.2.0", "10.16.0"});
}

QStringList AddScalarGroup()
{
    return EList({"3.1.13.0", "12.3.0", "12.5.0", "12.9.0"});
}

QStringList AddRFSettingsGroup()
{
    return EList({"12.11.2.0", "12.11.3.0", "12.11.4.0"});
}

QStringList OcScalarGroup()
{
    return EList({"20.6.0", "20.9.0", "20.11.0", "3.3.2.2.1.12.1", "20.2.0", "20.4.0"});
}

QStringList OpticalSwitchGroup()
{
    // The ninth entry differs from the RF switch list, which has E.16.4.1.1.1 in that place.
    return EList({"15.2.0", "15.3.0", "15.7.1.2.1", "15.7.1.2.2", "15.4.1.2.1", "15.4.1.3.1",
                  "15.4.1.4.1", "15.4.1.5.1", "3.1.13.0", "15.3.0"});
}

QStringList RFSwitchGroup()
{
    return EList({"16.2.0", "16.3.0", "16.7.1.2.1", "16.7.1.2.2", "16.4.1.2.1", "16.4.1.3.1",
                  "16.4.1.4.1", "16.4.1.5.1", "16.4.1.1.1", "16.3.0"});
}

QStringList VandrelStatusGroup()
{
    QStringList out;
    out << E2Oid(QStringLiteral("3.43.0"));
    for (int arc = 3; arc <= 6; ++arc)
        out << E2Oid(QStringLiteral("10.%1.0").arg(arc));
    out << E2Range(8, 14) << E2Range(28, 34);
    out << E2Oid(QStringLiteral("3.7.0"));
    out << E2Range(35, 42);
    out << E2Oid(QStringLiteral("3.25.0")) << E2Oid(QStringLiteral("3.24.0"));
    return out;
}

QStringList VandrelControlGroup()
{
    return E2Range(15, 22);
}

QString InternalTemperatureOid()
{
    return EOid(QStringLiteral("3.3.2.2.1.12.1"));
}

QString UporStatusOid()
{
    return EOid(QStringLiteral("8.7.0"));
}

QString ModelOid()
{
    return EOid(QStringLiteral("3.1.3.0"));
}

} // namespace devices
