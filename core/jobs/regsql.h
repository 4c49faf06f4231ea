// The statements that register a device: its Devicestation row and the rows
// derived from what the registration job read from it (trap receivers,
// multicast addresses, analog thresholds, discrete alarm values) and, for a
// class-one device, its head-end row. Each builder appends parameterised
// statements to the caller's list and never empties it; the caller runs the
// list inside one transaction.
//
// The builders that look something up (module ids, an existing head-end)
// query the connection they are given, by default this thread's main
// connection. Give them the connection of the registration's transaction so
// the look-ups see the rows written earlier in it.
#pragma once

#include "core/db/sqlstatement.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDbConnection;

using SqlStatementList = QList<SqlStatement>;

// Lines per row of the lists the registration job fills.
constexpr int TrapTableLinesPerRow = 4;
constexpr int MulticastLinesPerRow = 2;
constexpr int AnalogLinesPerRow = 8;
constexpr int DiscreteLinesPerRow = 4;

// Module id of a property row that belongs to no module (device-level
// values, and modules the station does not know).
constexpr int NoModuleId = -99;

namespace regsql {

// Devicestation.Devtype (the DevType row) of a kind code; 255 for a kind
// without a row.
int DevtypeOfKind(int kind, const QString& model);

// The text after the last "." of a parameter OID as an integer; -1 when it is
// not a number.
int PropertyModuleIndex(const QString& parameterOid);

// The parameter OID without its last three arcs (index, column, entry):
// E.9.3.1.5.2 -> E.9.3.
QString PropertyTableOid(const QString& parameterOid);

// The id of the moduleinfo row of the device whose mdINDEX is the OID's
// module index and whose tablename is the mibp NAME of the OID's table;
// NoModuleId when there is none. A module index below 1 gives belowOne
// without a query. False only when the query failed (shown and logged by the
// query functions).
bool LookupModuleId(TDbConnection& connection, int deviceId, const QString& parameterOid,
                    int belowOne, int& moduleId);

// A value read from a device, bound as an integer when it is one, else as
// its trimmed text.
QVariant NumberOrText(const QString& text);

} // namespace regsql

// Trap receivers: one commonAgentTrapTable row per four lines.
bool BuildTrapTableSql(int deviceId, const QStringList& rows, SqlStatementList& statements);

// Multicast addresses of a class-one device (mode 2 appends nothing): index
// and the address octets as upper-case hexadecimal text.
bool BuildMulticastSql(int deviceId, int mode, const QStringList& rows,
                       SqlStatementList& statements);

// Analog thresholds: one analogPropertyTb row per eight lines. The enable
// line of each row in rows is replaced by its four-character bit text. False
// when a parameter OID holds no "." or a module look-up fails; the
// statements of the rows before stay.
bool BuildAnalogPropertySql(int deviceId, QStringList& rows, SqlStatementList& statements,
                            TDbConnection* connection = nullptr);
// The same after a delete of every analog row of the device (renewal).
bool RebuildAnalogPropertySql(int deviceId, QStringList& rows, SqlStatementList& statements,
                              TDbConnection* connection = nullptr);

// Discrete alarm values: one discretePropertyTb row per four lines.
bool BuildDiscretePropertySql(int deviceId, const QStringList& rows, SqlStatementList& statements,
                              TDbConnection* connection = nullptr);
// Renewal: updates the device's row of each parameter OID and alarm value;
// rows the table lacks are not added, rows the device no longer has stay.
bool UpdateDiscretePropertySql(int deviceId, const QStringList& rows, SqlStatementList& statements,
                               TDbConnection* connection = nullptr);

// A head-end row, unless a live one with that IP address exists. False only
// when the existence query failed.
bool BuildHEInsertSql(const QString& ip, const QString& name, const QString& address,
                      SqlStatementList& statements, TDbConnection* connection = nullptr);

// The Devicestation row of RegDevice with the installation address, the
// head-end room and the class.
void BuildDeviceInsertSql(const QString& address, int subAreaId, int mode,
                          SqlStatementList& statements);
