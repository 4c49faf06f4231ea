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

void InsertCurrentAlarmRow(TDbConnection& connection, const QString& columns, QVariantList values)
{
    std::lock_guard lock(CurrentAlarmIdLock());
    DataSet top =
        AlarmRows(connection, SqlStatement("select max(ID) as maxid from currentAlarmTb"));
    const qint64 id = top.IsNull("maxid") ? 1 : top.Int64("maxid") + 1;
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
