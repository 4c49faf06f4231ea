// A group of writes that stands or falls together on the station connection.
#pragma once

#include "core/db/queries.h"

#include <exception>

// Runs write(connection, query) in one transaction on the station
// connection: committed when write returns, rolled back when it throws (the
// query functions' raise flag on). False when there is no connection, the
// transaction cannot begin, a statement fails or the commit fails.
template <class Write> bool RunInTransaction(Write write)
{
    if (!DMConnect)
        return false;
    TDbConnection& conn = DMConnect->connHFC;
    if (!OpenHFCConnection(conn))
        return false;
    DbTransaction tx(conn);
    if (!tx.Active())
        return false;
    try {
        TQuery query;
        write(conn, query);
        return tx.Commit();
    } catch (const std::exception&) {
        tx.Rollback();
        return false;
    }
}
