// The SNMP objects the station reads from every device family: the arcs of
// the two enterprise subtrees, each family table with the scalar that says
// which rows it has and the columns asked for per row, and the scalar groups
// the collectors read in one request.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace devices {

// Enterprise subtree of every family but one (common objects, property tables).
inline const QString kE = QStringLiteral("1.3.6.1.4.1.39652.1");
// Subtree of the transmitter family of kind -2.
inline const QString kE2 = QStringLiteral("1.3.6.1.4.1.72519.1");

// "6.2.0" -> "1.3.6.1.4.1.39652.1.6.2.0"
QString EOid(const QString& tail);
QString E2Oid(const QString& tail);

// Rows a table has: rows 1..count, the rows named by the binary digits of a
// slot mask (last digit = row 1), or always rows 1..16.
enum class RowSource { Count, Mask, Fixed16 };

struct TFamilyTable
{
    QString name;       // MIB table name
    QString oid;        // table OID (the entry is oid + ".1")
    RowSource source;   // where the row numbers come from
    QString sourceOid;  // the count or mask scalar instance, empty for Fixed16
    QList<int> columns; // requested per row, in request order

    // The cell of one column at one row: table + ".1." + column + "." + row.
    QString CellOid(int column, int row) const;
};

// Every family table, in the order of the family arcs.
const QList<TFamilyTable>& FamilyTables();
// The table of that name (exact match); nullptr when there is none.
const TFamilyTable* FindFamilyTable(const QString& name);

// The row numbers a slot mask names, ascending: 5 -> {1, 3}, 6 -> {2, 3}.
// A mask of 0 or less names no row.
QList<int> RowsFromMask(qint64 mask);
// Rows 1..count; none when count is 0 or less.
QList<int> RowsUpTo(int count);

// Count text as a device reports it -> rows to read: trimmed integer, -1 when
// it is not a number; a count above MaxDeviceRows reads MaxDeviceRows rows, so
// a corrupt count cannot turn one read into millions of requests.
int DeviceCountFromText(const QString& text);

// Scalar groups, each read in one request in this order.
QStringList OaScalarGroup();       // 3 values
QStringList OaExtraGroup();        // 2 values
QStringList FnScalarGroup();       // 9 values
QStringList AddScalarGroup();      // 4 values
QStringList AddRFSettingsGroup();  // 3 values
QStringList OcScalarGroup();       // 6 values
QStringList OpticalSwitchGroup();  // 10 values (E.15.3.0 second and tenth)
QStringList RFSwitchGroup();       // 10 values (E.16.3.0 second and tenth)
QStringList VandrelStatusGroup();  // 30 values under E2
QStringList VandrelControlGroup(); // 8 values under E2

// Single objects read before the tables.
QString InternalTemperatureOid(); // E.3.3.2.2.1.12.1
QString UporStatusOid();          // E.8.7.0
QString ModelOid();               // E.3.1.3.0
// The amplifier's output-power setting E.11.11.0 (tenths of dBm), read after
// its main scalars.
QString OaOutputPowerSettingOid();

} // namespace devices
