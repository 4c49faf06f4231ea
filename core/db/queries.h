// The query functions every database access of the station goes through.
//
// Without a connection argument they use DMConnect->connHFC, with one the
// connection given; either way the calling thread's own connection of that
// role, opened first when it is closed. The raise flag: off, a failure is
// shown in a box with the engine's text (caption ProgramTitle; posted without
// waiting on a worker thread) and logged, and the function returns false; on,
// the failure is thrown as DbError for the caller to handle (typically by
// rolling back). A failure to connect is only logged ("OpenHFCConnection")
// and gives false, whatever the flag.
#pragma once

#include "core/db/dataset.h"
#include "core/db/dmconnect.h"
#include "core/db/sqlstatement.h"

bool OpenHFCConnection();
bool OpenHFCConnection(TDbConnection& connection);

// Opens the data set when it is not open (on the statement given, or on its
// own when the text is empty); an open data set keeps its rows. Then moves to
// the first row. Log source "OpenDataSet".
bool OpenDataSet(DataSet& dataSet, const SqlStatement& statement, bool raise);
bool OpenDataSet(TDbConnection& connection, DataSet& dataSet, const SqlStatement& statement,
                 bool raise);

// Closes the data set, then OpenDataSet.
bool ReopenDataSet(DataSet& dataSet, const SqlStatement& statement, bool raise);
bool ReopenDataSet(TDbConnection& connection, DataSet& dataSet, const SqlStatement& statement,
                   bool raise);

// An open data set is replaced by a new, empty one (its old statement is
// gone); a closed one is reused. Then OpenDataSet.
bool RecreateAndOpenDataSet(TDbConnection& connection, DataSet& dataSet,
                            const SqlStatement& statement, bool raise);

// Executes one statement (the query's previous one when the text is empty).
// Log source "ExcuteQuery" + the statement text on connHFC, "ExcuteQuery"
// alone for the form with a connection.
bool ExcuteQuery(TQuery& query, const SqlStatement& statement, bool raise);
bool ExcuteQuery(TDbConnection& connection, TQuery& query, const SqlStatement& statement,
                 bool raise);

// Executes an insert and reads the new row's id on the same connection
// (SCOPE_IDENTITY() in the same batch on SQL Server, last_insert_rowid() on
// the embedded database). Failures as ExcuteQuery.
bool InsertAndGetId(TQuery& query, const SqlStatement& insert, qint64& newId, bool raise);
bool InsertAndGetId(TDbConnection& connection, TQuery& query, const SqlStatement& insert,
                    qint64& newId, bool raise);

// A transaction on a connection of the calling thread: rolled back when it
// goes out of scope without Commit.
class DbTransaction
{
public:
    explicit DbTransaction(TDbConnection& connection);
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    // False when the transaction could not begin (no connection, or one
    // already running on this connection).
    bool Active() const { return Running; }
    bool Commit();
    void Rollback();

private:
    TDbConnection& Connection;
    bool Running = false;
};
