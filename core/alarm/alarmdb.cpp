#include "core/alarm/alarmdb.h"

#include "core/db/queries.h"

TDbConnection& AlarmConnection(TDbConnection TDMConnect::*role)
{
    if (!DMConnect)
        throw DbError(QStringLiteral("the data module is not created"));
    return DMConnect->*role;
}

DataSet AlarmRows(TDbConnection& connection, const SqlStatement& statement)
{
    DataSet rows;
    if (!RecreateAndOpenDataSet(connection, rows, statement, true))
        throw DbError(QStringLiteral("no connection: ") + connection.Name());
    return rows;
}

int AlarmExec(TDbConnection& connection, const SqlStatement& statement)
{
    TQuery query;
    if (!ExcuteQuery(connection, query, statement, true))
        throw DbError(QStringLiteral("no connection: ") + connection.Name());
    return query.RowsAffected();
}

std::recursive_mutex& CurrentAlarmIdLock()
{
    static std::recursive_mutex lock;
    return lock;
}

namespace {

// The largest ID handed out, per data module (a test's fresh database
// starts again from its own rows).
struct TIssued
{
    std::uint64_t Instance = 0;
    qint64 Last = 0;
};
TIssued Issued;

} // namespace

qint64 NewCurrentAlarmId(TDbConnection& connection)
{
    // Read before the lock is taken: on a database with locking reads the
    // read waits for another writer's uncommitted rows, and that writer may
    // be waiting for this lock. The ids handed out in this process cover
    // what the read cannot see yet.
    DataSet top =
        AlarmRows(connection, SqlStatement("select max(ID) as maxid from currentAlarmTb"));
    const qint64 stored = top.IsNull("maxid") ? 0 : top.Int64("maxid");
    std::lock_guard lock(CurrentAlarmIdLock());
    const std::uint64_t instance = DMConnect ? DMConnect->InstanceId() : 0;
    if (Issued.Instance != instance)
        Issued = TIssued{instance, 0};
    Issued.Last = qMax(stored, Issued.Last) + 1;
    return Issued.Last;
}

void InsertCurrentAlarmRow(TDbConnection& connection, const QString& columns, QVariantList values)
{
    const qint64 id = NewCurrentAlarmId(connection);
    QString marks;
    for (qsizetype i = 0; i <= values.size(); ++i)
        marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
    values << id;
    AlarmExec(
        connection,
        SqlStatement(
            QStringLiteral("insert into currentAlarmTb (%1, ID) values (%2)").arg(columns, marks),
            values));
}
