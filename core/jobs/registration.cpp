/*
 * Turns module registry lines into moduleinfo rows and writes a whole registration through one
 * DbTransaction. WriteRegistration inserts the Devicestation row, reads back its id and executes
 * the module rows at once. The regsql builders then append the trap, multicast, property and
 * head-end rows, and their module look-ups query the same connection. Those statements run, and
 * the transaction commits, only after every builder has succeeded; each failure returns early
 * through Failed, before Commit.
 */
#include "core/jobs/registration.h"

#include "core/base/texts.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/jobs/regsql.h"
#include "core/jobs/statementlines.h"

#include <exception>

// Splits at the first and last comma, so commas inside the labels survive, and splits the labels
// at their last semicolon: "3,Pump;Pump E,pumptable" gives Index "3", Name "Pump", NameE "Pump E",
// TableName "pumptable". Without a semicolon NameE is empty.
bool ParseModuleLine(const QString& line, TModuleRow& row)
{
    const qsizetype first = line.indexOf(QLatin1Char(','));
    const qsizetype last = line.lastIndexOf(QLatin1Char(','));
    if (first < 0 || last == first)
        return false;
    row.Index = line.left(first);
    row.TableName = line.mid(last + 1);
    const QString names = line.mid(first + 1, last - first - 1);
    const qsizetype semicolon = names.lastIndexOf(QLatin1Char(';'));
    row.Name = semicolon < 0 ? names : names.left(semicolon);
    row.NameE = semicolon < 0 ? QString() : names.mid(semicolon + 1);
    return true;
}

namespace {

TRegistrationResult Failed(TRegistrationStep step, const QString& error = QString())
{
    TRegistrationResult result;
    result.FailedStep = step;
    result.Error = error;
    return result;
}

// A malformed line throws instead of being skipped; the whole list is built before anything runs,
// so no module row is executed when any line is bad.
SqlStatementList ModuleStatements(qint64 deviceId, const QStringList& lines)
{
    SqlStatementList statements;
    for (const QString& line : lines) {
        TModuleRow row;
        if (!ParseModuleLine(line, row))
            throw DbError(GetUserMessage(QStringLiteral("jobs_bad_module_line"),
                                         QStringLiteral("模块信息行格式无效：%s"), {line}));
        statements << SqlStatement(
            QStringLiteral("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, "
                           "tablename) values (?, ?, ?, ?, ?)"),
            {deviceId, regsql::NumberOrText(row.Index), row.Name, row.NameE, row.TableName});
    }
    return statements;
}

} // namespace

TRegistrationResult WriteRegistration(TDbConnection& connection, TRegistrationRows rows)
{
    DbTransaction transaction(connection);
    if (!transaction.Active())
        return Failed(TRegistrationStep::Write, connection.LastError());
    try {
        SqlStatementList device;
        BuildDeviceInsertSql(rows.Address, rows.SubAreaId, rows.Mode, device);
        TQuery query;
        qint64 id = 0;
        // device holds exactly the one statement BuildDeviceInsertSql appends.
        if (!InsertAndGetId(connection, query, device.first(), id, true))
            return Failed(TRegistrationStep::Write, connection.LastError());
        ExecuteStatements(connection, ModuleStatements(id, rows.ModuleLines));

        // Built after the module rows are in, on the same connection.
        SqlStatementList statements;
        const int deviceId = int(id);
        // A builder failure names its step and leaves Error empty; the statements it had appended
        // are never executed.
        if (!BuildTrapTableSql(deviceId, rows.TrapLines, statements))
            return Failed(TRegistrationStep::TrapTable);
        if (!BuildMulticastSql(deviceId, rows.Mode, rows.MulticastLines, statements))
            return Failed(TRegistrationStep::Multicast);
        if (!BuildAnalogPropertySql(deviceId, rows.AnalogLines, statements, &connection))
            return Failed(TRegistrationStep::Analog);
        if (!BuildDiscretePropertySql(deviceId, rows.DiscreteLines, statements, &connection))
            return Failed(TRegistrationStep::Discrete);
        if (rows.HeadEnd && !BuildHEInsertSql(rows.HeadEndIP, rows.HeadEndName, rows.HeadEndAddress,
                                              statements, &connection))
            return Failed(TRegistrationStep::HeadEnd);
        ExecuteStatements(connection, statements);
        if (!transaction.Commit())
            return Failed(TRegistrationStep::Write, connection.LastError());
        TRegistrationResult result;
        result.Ok = true;
        result.DeviceId = id;
        return result;
    } catch (const std::exception& e) {
        return Failed(TRegistrationStep::Write, QString::fromStdString(e.what()));
    }
}
