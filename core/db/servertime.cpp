#include "core/db/servertime.h"

#include "core/db/dataset.h"
#include "core/db/dbexec.h"
#include "core/db/dmconnect.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"

QDateTime GetServerTime()
{
    if (DMConnect) {
        try {
            // Connected here rather than by the query functions, which would
            // log the failure: the server time falls back to the local clock
            // without a word, however often it is asked for while the
            // database is down.
            if (!DMConnect->connHFC.Connected())
                DMConnect->connHFC.Connect();
            DataSet ds;
            if (ReopenDataSet(DMConnect->connHFC, ds, SqlDialect::ServerTimeSql(), true) &&
                !ds.Eof()) {
                const QDateTime dt = ParseDbDateTime(ds.Value(QStringLiteral("sysdate")));
                if (dt.isValid())
                    return dt;
            }
        } catch (const std::exception&) {
            // the local clock below
        }
    }
    return QDateTime::currentDateTime();
}

std::optional<QDateTime> QueryServerTime(const QSqlDatabase& db)
{
    try {
        QSqlQuery q = ExecStatement(db, SqlDialect::ServerTimeSql());
        if (q.next()) {
            const QDateTime dt = ParseDbDateTime(q.value(0));
            if (dt.isValid())
                return dt;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}
