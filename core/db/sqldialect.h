// The two SQL dialects of the station. DatabaseType "Sql" selects SQL Server
// (T-SQL); any other value the embedded database, where the station's old
// Access texts are written in their SQLite form. Values always travel as
// parameters; these helpers give the pieces of text that differ.
#pragma once

#include "core/db/sqlstatement.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace SqlDialect {

// True when DatabaseType is exactly "Sql".
bool IsSqlServer();

// The statement that reads the server clock into a column "sysdate".
QString ServerTimeSql();

// The server's current date-time as an expression (getdate() /
// datetime('now','localtime')).
QString NowExpression();

// "column contains the text bound to the next ?": CharIndex(?, column) > 0 /
// instr(column, ?) > 0. Bind the value after the preceding parameters.
QString ContainsCondition(const QString& column);

// Texts joined: a + b (SQL Server) / a || b.
QString JoinTexts(const QStringList& expressions);

// expression, or fallback when it is null: isnull(...) / ifnull(...).
QString IfNull(const QString& expression, const QString& fallback);

// A date-time value to bind: a datetime on SQL Server, the text
// "yyyy-mm-dd hh:mm:ss" on the embedded database (where date-times are text).
QVariant DateTimeParam(const QDateTime& value);

// A text date-time column's value ("yyyy-mm-dd hh:mm:ss" on both engines).
QVariant DateTimeTextParam(const QDateTime& value);

// Bounds of a date range, both included: the day at 00:00:00, or at 23:59:59
// for an end bound. For datetime columns; text columns take DateBoundText.
QVariant DateBoundParam(const QDate& day, bool endBound);
QVariant DateBoundText(const QDate& day, bool endBound);

// The statement that reads the id of the row just inserted: on SQL Server it
// runs in the insert's own batch ("SET NOCOUNT ON; <insert>; SET NOCOUNT OFF;
// SELECT CAST(SCOPE_IDENTITY() AS bigint)"), on the embedded database after
// it on the same connection (InsertAndGetId does either).
QString LastInsertIdSql();

// Limits an ordered statement to count rows from offset (0-based): LIMIT on
// the embedded database, OFFSET ... FETCH on SQL Server; both bound.
SqlStatement PageOf(const SqlStatement& ordered, int offset, int count);

} // namespace SqlDialect

// Reads a date-time as the station stores it: "yyyy-mm-dd hh:mm:ss", the ISO
// form with "T", a date alone, or the old two-digit-year rows
// "yy-mm-dd hh:mm:ss" (taken as 20yy). Invalid when none fits.
QDateTime ParseDbDateTime(const QVariant& value);
