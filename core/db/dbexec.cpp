/*
 * Runs one statement with its values bound by position on a given connection, turning a failed
 * prepare or execute into a DbError that carries the engine's text.
 */
#include "core/db/dbexec.h"

QString SqlErrorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("database error");
    return text;
}

QSqlQuery ExecStatement(const QSqlDatabase& db, const SqlStatement& st)
{
    QSqlQuery q(db);
    // Rows are only ever read forward with next(), so no scrolling back is kept.
    q.setForwardOnly(true);
    if (!q.prepare(st.text))
        throw DbError(SqlErrorText(q.lastError()));
    for (const QVariant& value : st.params)
        q.addBindValue(value);
    if (!q.exec())
        throw DbError(SqlErrorText(q.lastError()));
    return q;
}
