/*
 * Builds the parameterised statements of a registration and the look-ups they need. The property
 * builders share ForEachPropertyRow, which cuts a flat list into whole rows and resolves each
 * row's module through LookupModuleId on the given or main connection. A per-table lambda then
 * appends the statement; trap, multicast and device rows need no query. Values read from the
 * device are bound through NumberOrText, so numeric text becomes an integer value.
 */
#include "core/jobs/regsql.h"

#include "core/base/convert.h"
#include "core/base/devicekinds.h"
#include "core/base/globals.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "core/devices/propertytables.h"
#include "core/ui/stationutils.h"

namespace {

// Device-level analog rows carry NoModuleId on first registration and on
// renewal alike: the panels find a device's own thresholds (the internal
// temperature among them) by "ModuleId=-99", so a renewal must not turn them
// into 0.
constexpr int AnalogBelowOne = NoModuleId;
// Discrete rows of device-level values keep 0.
constexpr int DiscreteBelowOne = 0;

// The given connection wins; otherwise the main connection of DMConnect is used, or null when
// DMConnect is not set, which makes the look-up builders return false.
TDbConnection* MainConnectionOr(TDbConnection* connection)
{
    if (connection)
        return connection;
    return DMConnect ? &DMConnect->connHFC : nullptr;
}

// Whole rows of a list; lines beyond the last whole row are ignored.
int WholeRows(const QStringList& rows, int linesPerRow)
{
    // Integer division: 10 lines at 4 per row give 2 rows, and the last 2 lines are dropped.
    return int(rows.size()) / linesPerRow;
}

// The four-character bit text of the enable octet as the device sent it (one
// raw octet).
QString EnableBits(const QString& octetText)
{
    // Only the low eight bits of the first character count, since each character carries one raw
    // octet; an empty line is taken as octet 0.
    const int octet = octetText.isEmpty() ? 0 : int(octetText.at(0).unicode() & 0xFF);
    return devices::EnableOctetToBits(octet);
}

// Walks the whole rows of a property list. Each row starts with its parameter
// OID, which must be dotted, and whose module is looked up (belowOne for a
// device-level value); addRow(at, oid, moduleId) then appends the row's
// statement. False at the first bad OID or failed look-up.
template <class AddRow>
bool ForEachPropertyRow(int deviceId, const QStringList& rows, int linesPerRow, int belowOne,
                        TDbConnection* connection, AddRow addRow)
{
    TDbConnection* conn = MainConnectionOr(connection);
    const int count = WholeRows(rows, linesPerRow);
    for (int r = 0; r < count; ++r) {
        const int at = r * linesPerRow;
        const QString oid = rows.at(at);
        // The connection is checked per row, so an empty list succeeds even without one. A failure
        // returns with the statements of earlier rows already appended.
        if (!oid.contains(QLatin1Char('.')) || !conn)
            return false;
        int moduleId = NoModuleId;
        if (!regsql::LookupModuleId(*conn, deviceId, oid, belowOne, moduleId))
            return false;
        addRow(at, oid, moduleId);
    }
    return true;
}

} // namespace

namespace regsql {

// Maps the kind code to its Devtype. Every kind maps to a fixed value except 6, which gives 1 on
// the OTD platform and 2 otherwise; for example, kind 7 gives 8 and kind 8 gives 7.
int DevtypeOfKind(int kind, const QString& model)
{
    switch (kind) {
    case 6:
        return IsOtdPlatform(kind, model) ? 1 : 2;
    case 7:
        return 8;
    case 8:
        return 7;
    case 9:
        return 3;
    case 10:
        return 4;
    case 11:
        return 6;
    case 12:
        return 5;
    case 15:
        return 9;
    case 16:
        return 10;
    case -2:
        return 11;
    default:
        return 255;
    }
}

int PropertyModuleIndex(const QString& parameterOid)
{
    return StrToIntDefTrim(parameterOid.mid(parameterOid.lastIndexOf(QLatin1Char('.')) + 1), -1);
}

QString PropertyTableOid(const QString& parameterOid)
{
    QStringList arcs = parameterOid.split(QLatin1Char('.'));
    if (arcs.size() <= 3)
        return QString();
    arcs.resize(arcs.size() - 3);
    return arcs.join(QLatin1Char('.'));
}

bool LookupModuleId(TDbConnection& connection, int deviceId, const QString& parameterOid,
                    int belowOne, int& moduleId)
{
    // Index 0 and the -1 of a non-numeric ending both count as device-level, so analog rows get
    // NoModuleId and discrete rows get 0 without a query.
    const int index = PropertyModuleIndex(parameterOid);
    if (index < 1) {
        moduleId = belowOne;
        return true;
    }
    DataSet ds;
    const SqlStatement lookup(
        QStringLiteral("select m.ID from moduleinfo m, mibp p where m.StationID = ? and "
                       "m.mdINDEX = ? and p.OID = ? and m.tablename = p.NAME order by m.ID"),
        {deviceId, index, PropertyTableOid(parameterOid)});
    if (!OpenDataSet(connection, ds, lookup, false))
        return false;
    // No matching module gives NoModuleId; with several matches, the order by m.ID puts the lowest
    // id first.
    moduleId = ds.IsEmpty() ? NoModuleId : ds.Int(QStringLiteral("ID"), NoModuleId);
    return true;
}

QVariant NumberOrText(const QString& text)
{
    bool ok = false;
    // " 12 " binds the integer 12, while "1a" or an empty line binds the trimmed text.
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        return value;
    return text.trimmed();
}

} // namespace regsql

bool BuildTrapTableSql(int deviceId, const QStringList& rows, SqlStatementList& statements)
{
    // Each row's four lines are index, IP address, community and status; the IP and community are
    // bound trimmed, and this builder cannot fail.
    const int count = WholeRows(rows, TrapTableLinesPerRow);
    for (int r = 0; r < count; ++r) {
        const int at = r * TrapTableLinesPerRow;
        statements << SqlStatement(
            QStringLiteral("insert into commonAgentTrapTable (stationid, commonAgentTrapIndex, "
                           "commonAgentTrapIP, commonAgentTrapCommunity, commonAgentTrapStatus) "
                           "values (?, ?, ?, ?, ?)"),
            {deviceId, regsql::NumberOrText(rows.at(at)), rows.at(at + 1).trimmed(),
             rows.at(at + 2).trimmed(), regsql::NumberOrText(rows.at(at + 3))});
    }
    return true;
}

bool BuildMulticastSql(int deviceId, int mode, const QStringList& rows,
                       SqlStatementList& statements)
{
    // Mode 2 appends nothing. Any other mode writes the rows, all stamped with the one moment
    // taken before the loop, and an index that is not a number is stored as -1.
    if (mode == 2)
        return true;
    const int count = WholeRows(rows, MulticastLinesPerRow);
    const QVariant now = SqlDialect::DateTimeTextParam(QDateTime::currentDateTime());
    for (int r = 0; r < count; ++r) {
        const int at = r * MulticastLinesPerRow;
        statements << SqlStatement(
            QStringLiteral("insert into commonMulticastAddressTb (stationid, "
                           "commonMulticastAddressIndex, commonMulticastAddressNumber, "
                           "happendate) values (?, ?, ?, ?)"),
            {deviceId, StrToIntDefTrim(rows.at(at), -1),
             OctetsToHexText(rows.at(at + 1).toLatin1()), now});
    }
    return true;
}

bool BuildAnalogPropertySql(int deviceId, QStringList& rows, SqlStatementList& statements,
                            TDbConnection* connection)
{
    return ForEachPropertyRow(
        deviceId, rows, AnalogLinesPerRow, AnalogBelowOne, connection,
        [&](int at, const QString& oid, int moduleId) {
            // The enable line is rewritten in the caller's list before binding, so the caller sees
            // the bit text afterwards.
            rows[at + 1] = EnableBits(rows.at(at + 1));
            QVariantList values{deviceId, oid, rows.at(at + 1)};
            for (int i = 2; i < AnalogLinesPerRow; ++i)
                values << StrToIntDefTrim(rows.at(at + i), 0);
            values << moduleId;
            statements << SqlStatement(
                QStringLiteral("insert into analogPropertyTb (StationID, analogParameterOID, "
                               "alarmEnable, analogAlarmState, analogAlarmHIHI, analogAlarmHI, "
                               "analogAlarmLO, analogAlarmLOLO, analogAlarmDeadband, MODULEID) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                values);
        });
}

bool RebuildAnalogPropertySql(int deviceId, QStringList& rows, SqlStatementList& statements,
                              TDbConnection* connection)
{
    // The delete goes first in the list so it runs before the inserts, and it stays appended even
    // when the build then fails.
    statements << SqlStatement(QStringLiteral("delete from analogPropertyTb where Stationid = ?"),
                               {deviceId});
    return BuildAnalogPropertySql(deviceId, rows, statements, connection);
}

bool BuildDiscretePropertySql(int deviceId, const QStringList& rows, SqlStatementList& statements,
                              TDbConnection* connection)
{
    return ForEachPropertyRow(
        deviceId, rows, DiscreteLinesPerRow, DiscreteBelowOne, connection,
        [&](int at, const QString& oid, int moduleId) {
            statements << SqlStatement(
                QStringLiteral("insert into discretePropertyTb (StationID, discreteParameterOID, "
                               "discreteAlarmValue, discreAlarmEnable, discreteAlarmState, "
                               "MODULEID) values (?, ?, ?, ?, ?, ?)"),
                {deviceId, oid, regsql::NumberOrText(rows.at(at + 1)),
                 regsql::NumberOrText(rows.at(at + 2)), regsql::NumberOrText(rows.at(at + 3)),
                 moduleId});
        });
}

bool UpdateDiscretePropertySql(int deviceId, const QStringList& rows, SqlStatementList& statements,
                               TDbConnection* connection)
{
    return ForEachPropertyRow(
        deviceId, rows, DiscreteLinesPerRow, DiscreteBelowOne, connection,
        [&](int at, const QString& oid, int moduleId) {
            // The row is matched on its OID and alarm value together, so a value the table does
            // not hold updates nothing; the OID is set to itself.
            const QVariant value = regsql::NumberOrText(rows.at(at + 1));
            statements << SqlStatement(
                QStringLiteral("update discretePropertyTb set discreteParameterOID = ?, "
                               "discreteAlarmValue = ?, discreAlarmEnable = ?, "
                               "discreteAlarmState = ?, MODULEID = ? where StationID = ? and "
                               "discreteParameterOID = ? and discreteAlarmValue = ?"),
                {oid, value, regsql::NumberOrText(rows.at(at + 2)),
                 regsql::NumberOrText(rows.at(at + 3)), moduleId, deviceId, oid, value});
        });
}

bool BuildHEInsertSql(const QString& ip, const QString& name, const QString& address,
                      SqlStatementList& statements, TDbConnection* connection)
{
    TDbConnection* conn = MainConnectionOr(connection);
    if (!conn)
        return false;
    DataSet ds;
    if (!OpenDataSet(
            *conn, ds,
            SqlStatement(QStringLiteral("select id from HEBase where del = 0 and IP = ?"), {ip}),
            false))
        return false;
    // A live head-end with this IP already present returns true with nothing appended.
    if (!ds.IsEmpty())
        return true;
    // fixdate and happenDate get the same moment, one as a date-time parameter and one as text.
    const QDateTime now = QDateTime::currentDateTime();
    statements << SqlStatement(
        QStringLiteral("insert into HEBase (name, IP, fixdate, address, DEL, happenDate) "
                       "values (?, ?, ?, ?, 0, ?)"),
        {name, ip, SqlDialect::DateTimeParam(now), address, SqlDialect::DateTimeTextParam(now)});
    return true;
}

void BuildDeviceInsertSql(const QString& address, int subAreaId, int mode,
                          SqlStatementList& statements)
{
    // The identity text is stored on both engines: the alarm paths and the
    // device lists read devidstr whatever the database.
    const QDateTime now = QDateTime::currentDateTime();
    // Exactly one statement is appended. RegDevice.SortIndex fills SORT_INDEX and also picks
    // Devtype, and del is written as 0.
    statements << SqlStatement(
        QStringLiteral("insert into Devicestation (parentid, SORT_INDEX, Devtype, ip, mac, "
                       "address, name, model, fixdate, Manufacturer, del, mode, devidstr) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
        {subAreaId, int(RegDevice.SortIndex),
         regsql::DevtypeOfKind(RegDevice.SortIndex, RegDevice.Model), RegDevice.IP, RegDevice.Mac,
         address, RegDevice.Name.trimmed(), RegDevice.Model.trimmed(),
         SqlDialect::DateTimeParam(now), RegDevice.Manufacturer.trimmed(), mode,
         RegDevice.DevIdStr.trimmed()});
}
