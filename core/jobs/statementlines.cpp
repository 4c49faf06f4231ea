#include "core/jobs/statementlines.h"

#include "core/base/texts.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

namespace {

// A version mark in front of the encoded statement, so a line of another
// origin is refused rather than misread.
constexpr quint32 LineMark = 0x48565331; // "HVS1"

QString NotConnectedText()
{
    return GetUserMessage(QStringLiteral("jobs_not_connected"), QStringLiteral("无法连接数据库"));
}

} // namespace

QString StatementToLine(const SqlStatement& statement)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << LineMark << statement.text << statement.params;
    return QString::fromLatin1(bytes.toBase64());
}

QStringList StatementsToLines(const SqlStatementList& statements)
{
    QStringList lines;
    for (const SqlStatement& s : statements)
        lines << StatementToLine(s);
    return lines;
}

SqlStatement StatementFromLine(const QString& line)
{
    const QByteArray bytes = QByteArray::fromBase64(line.toLatin1());
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 mark = 0;
    SqlStatement statement;
    in >> mark >> statement.text >> statement.params;
    if (in.status() != QDataStream::Ok || mark != LineMark || statement.isEmpty() || !in.atEnd())
        throw DbError(GetUserMessage(QStringLiteral("jobs_bad_statement_line"),
                                     QStringLiteral("语句列表中有无效的语句")));
    return statement;
}

void ExecuteStatements(TDbConnection& connection, const SqlStatementList& statements)
{
    for (const SqlStatement& s : statements) {
        TQuery query;
        // raise: a failed statement throws; only a failed connect returns false.
        if (!ExcuteQuery(connection, query, s, true))
            throw DbError(NotConnectedText());
    }
}

void ExecuteStatementLines(TDbConnection& connection, const QStringList& lines)
{
    SqlStatementList statements;
    for (const QString& line : lines)
        statements << StatementFromLine(line);
    ExecuteStatements(connection, statements);
}
