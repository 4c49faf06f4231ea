// Low-level helpers shared by the query functions: run one statement with its
// bound values on a connection and turn engine failures into DbError.
#pragma once

#include "core/db/sqlstatement.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// The engine's own text of a failure.
QString SqlErrorText(const QSqlError& error);

// Prepares st on db, binds its values in order and executes it; throws
// DbError on failure. The query is forward-only.
QSqlQuery ExecStatement(const QSqlDatabase& db, const SqlStatement& st);
