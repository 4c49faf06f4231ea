/*
 * Builds the SQL text pieces that differ between SQL Server and the embedded engine, choosing by
 * IsSqlServer on each call, so the dialect follows DatabaseType as it stands when a statement is
 * built. ParseDbDateTime reads date-times back in whichever form the engine returns them.
 */
#include "core/db/sqldialect.h"

#include "core/base/convert.h"
#include "core/base/globals.h"

namespace SqlDialect {

bool IsSqlServer()
{
    // Case-sensitive and exact: "sql" or "Sql " selects the embedded dialect.
    return DatabaseType == QLatin1String("Sql");
}

QString ServerTimeSql()
{
    return IsSqlServer() ? QStringLiteral("select getdate() sysdate")
                         : QStringLiteral("select datetime('now','localtime') AS sysdate");
}

QString NowExpression()
{
    return IsSqlServer() ? QStringLiteral("getdate()")
                         : QStringLiteral("datetime('now','localtime')");
}

QString ContainsCondition(const QString& column)
{
    // The column is spliced in as SQL text, while the searched value stays the single placeholder
    // on both engines.
    return IsSqlServer() ? QStringLiteral("CharIndex(?, %1) > 0").arg(column)
                         : QStringLiteral("instr(%1, ?) > 0").arg(column);
}

QString JoinTexts(const QStringList& expressions)
{
    return expressions.join(IsSqlServer() ? QStringLiteral(" + ") : QStringLiteral(" || "));
}

QString IfNull(const QString& expression, const QString& fallback)
{
    return QStringLiteral("%1(%2, %3)")
        .arg(IsSqlServer() ? QStringLiteral("isnull") : QStringLiteral("ifnull"), expression,
             fallback);
}

QVariant DateTimeParam(const QDateTime& value)
{
    // On the embedded engine date-times are stored as text, so the value is bound in that same
    // text form to match them.
    if (IsSqlServer())
        return value;
    return value.toString(DateTimeFormat);
}

QVariant DateTimeTextParam(const QDateTime& value)
{
    return value.toString(DateTimeFormat);
}

QVariant DateBoundParam(const QDate& day, bool endBound)
{
    // The end bound stops at 23:59:59, so a one-day range runs from 00:00:00 to 23:59:59 of that
    // day, both ends included.
    return DateTimeParam(QDateTime(day, endBound ? QTime(23, 59, 59) : QTime(0, 0, 0)));
}

QVariant DateBoundText(const QDate& day, bool endBound)
{
    return DateTimeTextParam(QDateTime(day, endBound ? QTime(23, 59, 59) : QTime(0, 0, 0)));
}

QString LastInsertIdSql()
{
    return IsSqlServer() ? QStringLiteral("SELECT CAST(SCOPE_IDENTITY() AS bigint)")
                         : QStringLiteral("select last_insert_rowid()");
}

SqlStatement PageOf(const SqlStatement& ordered, int offset, int count)
{
    SqlStatement page = ordered;
    // Parameters follow the order each clause names them: for offset 20 and count 10, SQL Server
    // binds 20, 10 and the embedded engine binds 10, 20, both after the statement's own
    // parameters.
    if (IsSqlServer()) {
        page.text += QStringLiteral(" OFFSET ? ROWS FETCH NEXT ? ROWS ONLY");
        page.params << offset << count;
    } else {
        page.text += QStringLiteral(" LIMIT ? OFFSET ?");
        page.params << count << offset;
    }
    return page;
}

} // namespace SqlDialect

QDateTime ParseDbDateTime(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString().trimmed();
    // Old rows: a two-digit year, as the background threads used to write them.
    const bool shortYear =
        text.size() >= 3 && text[0].isDigit() && text[1].isDigit() && text[2] == u'-';
    if (shortYear) {
        for (const char* f : {"yy-MM-dd hh:mm:ss", "yy-MM-dd"}) {
            QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
            if (dt.isValid()) {
                // Qt reads two-digit years as 19yy; the station wrote them from 2000 on.
                if (dt.date().year() < 2000)
                    dt = dt.addYears(100);
                return dt;
            }
        }
        return {};
    }
    static const char* const formats[] = {"yyyy-MM-dd hh:mm:ss",     "yyyy-MM-ddThh:mm:ss",
                                          "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss.zzz",
                                          "yyyy-MM-dd hh:mm",        "yyyy-MM-dd"};
    // Each format must match the whole text, so the forms with milliseconds and without seconds
    // are listed apart.
    for (const char* f : formats) {
        QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}
