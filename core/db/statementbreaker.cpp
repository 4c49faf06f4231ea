/*
 * Keeps one connection's raw SQLite handle under a mutex, so Interrupt on another thread sees
 * either a live handle or null.
 */
#include "core/db/statementbreaker.h"

#include "core/db/dmconnect.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

void TStatementBreaker::Attach(TDbConnection& connection)
{
    if (!connection.Connected())
        connection.Connect();
    const QVariant handle = connection.Database().driver()->handle();
    const std::lock_guard guard(Lock);
    // Cleared first: with any other driver the handle is no sqlite3*, and Interrupt then does
    // nothing.
    Sqlite = nullptr;
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        Sqlite = *static_cast<sqlite3* const*>(handle.constData());
}

void TStatementBreaker::Detach()
{
    const std::lock_guard guard(Lock);
    Sqlite = nullptr;
}

void TStatementBreaker::Interrupt()
{
    const std::lock_guard guard(Lock);
    if (Sqlite)
        sqlite3_interrupt(Sqlite);
}
