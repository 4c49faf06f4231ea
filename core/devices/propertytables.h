// The device's alarm property tables: thresholds of measured values (analog,
// entry 1.3.6.1.4.1.39652.1.1.1.1) and alarming discrete states (discrete,
// entry 1.3.6.1.4.1.39652.1.1.2.1). Both are indexed by the OID of the
// parameter they describe, preceded by its length arc.
#pragma once

#include "core/snmp/devicebase.h"

#include <QString>
#include <QStringList>

namespace devices {

// Entries of the two tables.
QString AnalogPropertyEntry();   // E.1.1.1
QString DiscretePropertyEntry(); // E.1.2.1

// Length arc of a parameter OID in an index: the byte length of the OID's BER
// contents less one (the number of arcs for every OID under the subtree).
int PropertyIndexLength(const QString& parameterOid);

// Cell of column c for parameter P: entry.c.n.P (analog), entry.c.n.P.V (discrete).
QString AnalogPropertyCell(int column, const QString& parameterOid);
QString DiscretePropertyCell(int column, const QString& parameterOid, const QString& discreteValue);

// Analog columns: 1 parameter OID, 2 enable octet, 3 alarm state, 4 HIHI,
// 5 HI, 6 LO, 7 LOLO, 8 deadband. Discrete: 1 parameter OID, 2 value,
// 3 enable, 4 state.
constexpr int AnalogPropertyColumns = 8;
constexpr int DiscretePropertyColumns = 4;

// Enable octet value -> four characters "0"/"1" in the order LOLO (8), LO (4),
// HI (2), HIHI (1); and back.
QString EnableOctetToBits(int octet);
int EnableBitsToOctet(const QString& bits);

} // namespace devices

class TAnalogPropertyTable : public TDeviceBase
{
public:
    // Clears lines; eight lines per table row, rows in the device's order.
    // An empty table gives true and no line; a failed get-next false.
    bool ReadAll(const QString& community, const QString& host, QStringList& lines);
    // One request of the eight cells of the row of parameterOid.
    bool ReadRow(const QString& parameterOid, const QString& community, QStringList& lines,
                 const QString& host);
};

class TDiscretePropertyTable : public TDeviceBase
{
public:
    // Clears lines; four lines per table row.
    bool ReadAll(const QString& community, const QString& host, QStringList& lines);
    bool ReadRow(const QString& parameterOid, const QString& discreteValue, QStringList& lines,
                 const QString& host, const QString& community);
};
