// Statements carried in a text list. The registration job hands the renewal
// statements to its caller in RegisterSqlList, a list of texts; each line
// holds one statement with its bound values, so nothing is ever spliced into
// SQL text on the way.
#pragma once

#include "core/jobs/regsql.h"

class TDbConnection;

// One line per statement: its text and its typed values, as compact JSON.
QString StatementToLine(const SqlStatement& statement);
QStringList StatementsToLines(const SqlStatementList& statements);

// The statement of a line; throws DbError for a line that holds none.
SqlStatement StatementFromLine(const QString& line);

// Runs the statements in order on this thread's connection of the role;
// throws DbError at the first that fails (the caller rolls back).
void ExecuteStatements(TDbConnection& connection, const SqlStatementList& statements);
// The same for lines of StatementToLine; a bad line fails before any runs.
void ExecuteStatementLines(TDbConnection& connection, const QStringList& lines);
