/*
 * Runs every query for the station through a single path. Each call resolves a connection, opens
 * it if needed, then runs the work inside Guarded. Guarded either rethrows a DbError or turns it
 * into a prompt box plus a log line and returns false. The overloads without a connection go
 * through MainConnection, and their log source carries the statement text. Insert ids are read per
 * dialect, and DbTransaction wraps BeginTrans, CommitTrans and RollbackTrans around a scope.
 */
#include "core/db/queries.h"

#include "core/base/logfile.h"
#include "core/base/texts.h"
#include "core/db/dbexec.h"
#include "core/db/sqldialect.h"

namespace {

// These log sources are the public function names written to the log.
const QString SourceConnect = QStringLiteral("OpenHFCConnection");
const QString SourceOpen = QStringLiteral("OpenDataSet");
const QString SourceExec = QStringLiteral("ExcuteQuery");

// The failure path of a query function with the raise flag off: one box and
// one line under the function's own source. The box goes straight to the
// prompter (posted without waiting on a worker thread), since the failure
// is logged here already.
bool Report(const QString& text, const QString& source)
{
    // Only the first 255 characters go into the box; the log receives the full text.
    PromptBox(text.left(255), ProgramTitle, MB_OK);
    WriteLog(text, source);
    return false;
}

// Runs work; its DbError reaches the caller with raise, else it is reported
// under logSource and the result is false.
template <typename Work> bool Guarded(bool raise, const QString& logSource, Work&& work)
{
    // Only DbError is caught here; any other exception passes through whatever raise says.
    try {
        work();
        return true;
    } catch (const DbError& e) {
        if (raise)
            throw;
        return Report(e.text(), logSource);
    }
}

TDbConnection* MainConnection()
{
    // When the data module is absent, the failure is only logged, never boxed, and every caller
    // returns false.
    if (DMConnect)
        return &DMConnect->connHFC;
    WriteLog(QStringLiteral("the data module is not created"), SourceConnect);
    return nullptr;
}

bool Execute(TDbConnection& connection, TQuery& query, const SqlStatement& statement, bool raise,
             const QString& logSource)
{
    // A connection failure returns false before Guarded runs, so raise has no effect on it.
    if (!OpenHFCConnection(connection))
        return false;
    // An empty statement reruns the query's previous Statement.
    if (!statement.isEmpty())
        query.Statement = statement;
    return Guarded(raise, logSource, [&] {
        QSqlQuery q = ExecStatement(connection.Database(), query.Statement);
        query.SetRowsAffected(q.numRowsAffected());
    });
}

QString NoNewIdText()
{
    return GetUserMessage(QStringLiteral("db_no_new_id"), QStringLiteral("无法读取新记录的编号"));
}

qint64 ReadInsertedId(TDbConnection& connection, const SqlStatement& insert, int* affected)
{
    const QSqlDatabase db = connection.Database();
    if (SqlDialect::IsSqlServer()) {
        // SCOPE_IDENTITY() only sees the insert of its own batch. The insert's
        // row count is suppressed so the id is the batch's first result; the
        // session's counting is back on before the id is selected.
        SqlStatement batch = insert;
        // Here *affected is never set, so it keeps the caller's initial 1.
        batch.text = QStringLiteral("SET NOCOUNT ON; ") + insert.text +
                     QStringLiteral("; SET NOCOUNT OFF; ") + SqlDialect::LastInsertIdSql();
        QSqlQuery q = ExecStatement(db, batch);
        // The batch's non-select results are skipped. The first select must give a non-null value,
        // otherwise the loop breaks and the code throws.
        do {
            if (q.isSelect()) {
                if (q.next() && !q.value(0).isNull())
                    return q.value(0).toLongLong();
                break;
            }
        } while (q.nextResult());
        throw DbError(NoNewIdText());
    }
    QSqlQuery q = ExecStatement(db, insert);
    *affected = q.numRowsAffected();
    // Finishes the insert before the id is selected on the same connection.
    q.finish();
    QSqlQuery id = ExecStatement(db, SqlDialect::LastInsertIdSql());
    if (!id.next())
        throw DbError(NoNewIdText());
    return id.value(0).toLongLong();
}

} // namespace

bool OpenHFCConnection()
{
    TDbConnection* connection = MainConnection();
    return connection && OpenHFCConnection(*connection);
}

bool OpenHFCConnection(TDbConnection& connection)
{
    // A connection that reports itself connected is returned as open without any further check.
    if (connection.Connected())
        return true;
    try {
        connection.Connect();
        return true;
    } catch (const std::exception& e) {
        LogException(e, SourceConnect);
        return false;
    }
}

bool OpenDataSet(DataSet& dataSet, const SqlStatement& statement, bool raise)
{
    TDbConnection* connection = MainConnection();
    return connection && OpenDataSet(*connection, dataSet, statement, raise);
}

bool OpenDataSet(TDbConnection& connection, DataSet& dataSet, const SqlStatement& statement,
                 bool raise)
{
    if (!OpenHFCConnection(connection))
        return false;
    return Guarded(raise, SourceOpen, [&] {
        // A data set that is already open keeps its rows, and the statement argument is ignored.
        if (!dataSet.Active()) {
            if (!statement.isEmpty())
                dataSet.Statement = statement;
            if (dataSet.Statement.isEmpty())
                throw DbError(GetUserMessage(QStringLiteral("db_no_statement"),
                                             QStringLiteral("数据集没有可打开的查询语句")));
            QSqlQuery q = ExecStatement(connection.Database(), dataSet.Statement);
            dataSet.Load(q);
        }
        // Moves to the first row even when the set was already open.
        dataSet.First();
    });
}

bool ReopenDataSet(DataSet& dataSet, const SqlStatement& statement, bool raise)
{
    // Closing first makes OpenDataSet load the set again.
    dataSet.Close();
    return OpenDataSet(dataSet, statement, raise);
}

bool ReopenDataSet(TDbConnection& connection, DataSet& dataSet, const SqlStatement& statement,
                   bool raise)
{
    dataSet.Close();
    return OpenDataSet(connection, dataSet, statement, raise);
}

bool RecreateAndOpenDataSet(TDbConnection& connection, DataSet& dataSet,
                            const SqlStatement& statement, bool raise)
{
    // A closed data set keeps its Statement, so an empty argument reopens it on its old text.
    if (dataSet.Active())
        dataSet = DataSet{};
    return OpenDataSet(connection, dataSet, statement, raise);
}

bool ExcuteQuery(TQuery& query, const SqlStatement& statement, bool raise)
{
    TDbConnection* connection = MainConnection();
    if (!connection)
        return false;
    // Chooses the text the same way Execute does, so the log source names the statement that
    // actually ran.
    const QString text = statement.isEmpty() ? query.Statement.text : statement.text;
    return Execute(*connection, query, statement, raise, SourceExec + text);
}

bool ExcuteQuery(TDbConnection& connection, TQuery& query, const SqlStatement& statement,
                 bool raise)
{
    return Execute(connection, query, statement, raise, SourceExec);
}

namespace {
bool Insert(TDbConnection& connection, TQuery& query, const SqlStatement& insert, qint64& newId,
            bool raise, const QString& logSource)
{
    if (!OpenHFCConnection(connection))
        return false;
    // Unlike Execute, the query's Statement is replaced even when the insert text is empty.
    query.Statement = insert;
    return Guarded(raise, logSource, [&] {
        // On SQL Server, ReadInsertedId does not write this value, so the row count reported there
        // is 1.
        int affected = 1;
        newId = ReadInsertedId(connection, insert, &affected);
        query.SetRowsAffected(affected);
    });
}
} // namespace

bool InsertAndGetId(TQuery& query, const SqlStatement& insert, qint64& newId, bool raise)
{
    TDbConnection* connection = MainConnection();
    return connection && Insert(*connection, query, insert, newId, raise, SourceExec + insert.text);
}

bool InsertAndGetId(TDbConnection& connection, TQuery& query, const SqlStatement& insert,
                    qint64& newId, bool raise)
{
    return Insert(connection, query, insert, newId, raise, SourceExec);
}

// ---------------------------------------------------------------- DbTransaction

DbTransaction::DbTransaction(TDbConnection& connection) : Connection(connection)
{
    // When Running is false, Commit returns false and the destructor does nothing.
    Running = OpenHFCConnection(connection) && connection.BeginTrans();
}

DbTransaction::~DbTransaction()
{
    if (Running)
        Rollback();
}

bool DbTransaction::Commit()
{
    if (!Running)
        return false;
    // On failure Running stays true, so a later Rollback or the destructor rolls the transaction
    // back.
    if (!Connection.CommitTrans())
        return false; // still running: the destructor rolls it back
    Running = false;
    return true;
}

void DbTransaction::Rollback()
{
    if (!Running)
        return;
    // The result of RollbackTrans is ignored; Running is cleared either way.
    Connection.RollbackTrans();
    Running = false;
}
