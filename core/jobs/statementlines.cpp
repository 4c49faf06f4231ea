/*
 * Turns SQL statements with bound values into one-line compact JSON texts and back, and runs lists
 * of them on a connection. StatementToLine writes each value through EncodeValue as a small object
 * with a type tag "t" and a value "v". StatementFromLine parses a line and rebuilds each value
 * with DecodeValue, throwing DbError through BadLine for anything it cannot read.
 * ExecuteStatementLines decodes every line before ExecuteStatements runs the first one.
 */
#include "core/jobs/statementlines.h"

#include "core/base/texts.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

// A line is a small JSON object: the statement's text and its values, each
// with its type, so an integer stays an integer and a date-time a date-time.
const QString KeyText = QStringLiteral("sql");
const QString KeyParams = QStringLiteral("params");

// User message for a failed connect, looked up by key with a built-in fallback text.
QString NotConnectedText()
{
    return GetUserMessage(QStringLiteral("jobs_not_connected"), QStringLiteral("无法连接数据库"));
}

// Every decoding failure ends here; being noreturn lets DecodeValue end on a call to it without a
// return.
[[noreturn]] void BadLine()
{
    throw DbError(GetUserMessage(QStringLiteral("jobs_bad_statement_line"),
                                 QStringLiteral("语句列表中有无效的语句")));
}

QJsonObject EncodeValue(const QVariant& value)
{
    QJsonObject o;
    if (value.isNull() || !value.isValid()) {
        o[QStringLiteral("t")] = QStringLiteral("n");
        return o;
    }
    // Integer widths up to 64 bits share tag "i"; types not listed, such as ULongLong, fall to the
    // text case below.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
        o[QStringLiteral("t")] = QStringLiteral("i");
        // Written as decimal text, not a JSON number, because QJsonValue holds numbers as double
        // and would round integers past 2^53.
        o[QStringLiteral("v")] = QString::number(value.toLongLong());
        break;
    case QMetaType::Bool:
        o[QStringLiteral("t")] = QStringLiteral("b");
        o[QStringLiteral("v")] = value.toBool();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        o[QStringLiteral("t")] = QStringLiteral("f");
        o[QStringLiteral("v")] = value.toDouble();
        break;
    case QMetaType::QDateTime:
        o[QStringLiteral("t")] = QStringLiteral("d");
        // ISO text with milliseconds, so the time survives the round trip to that precision.
        o[QStringLiteral("v")] = value.toDateTime().toString(Qt::ISODateWithMs);
        break;
    case QMetaType::QByteArray:
        o[QStringLiteral("t")] = QStringLiteral("x");
        // Raw bytes go as Base64 so the JSON text stays valid.
        o[QStringLiteral("v")] = QString::fromLatin1(value.toByteArray().toBase64());
        break;
    default:
        o[QStringLiteral("t")] = QStringLiteral("s");
        o[QStringLiteral("v")] = value.toString();
        break;
    }
    return o;
}

QVariant DecodeValue(const QJsonValue& item)
{
    if (!item.isObject())
        BadLine();
    const QJsonObject o = item.toObject();
    const QString type = o.value(QStringLiteral("t")).toString();
    const QJsonValue v = o.value(QStringLiteral("v"));
    if (type == QLatin1String("n"))
        return QVariant();
    // Integers come back as int when they fit, else as qlonglong: 5 gives int 5, 3000000000 gives
    // qlonglong.
    if (type == QLatin1String("i")) {
        bool ok = false;
        const qlonglong n = v.toString().toLongLong(&ok);
        if (!ok)
            BadLine();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return n;
    }
    // Each tag also needs a value of the matching JSON kind; a mismatch or an unknown tag reaches
    // BadLine at the end.
    if (type == QLatin1String("b") && v.isBool())
        return v.toBool();
    if (type == QLatin1String("f") && v.isDouble())
        return v.toDouble();
    if (type == QLatin1String("d") && v.isString()) {
        const QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        if (!d.isValid())
            BadLine();
        return d;
    }
    if (type == QLatin1String("x") && v.isString())
        return QByteArray::fromBase64(v.toString().toLatin1());
    if (type == QLatin1String("s") && v.isString())
        return v.toString();
    BadLine();
}

} // namespace

QString StatementToLine(const SqlStatement& statement)
{
    QJsonArray params;
    for (const QVariant& value : statement.params)
        params.append(EncodeValue(value));
    QJsonObject o;
    o[KeyText] = statement.text;
    o[KeyParams] = params;
    // Compact output keeps the whole statement on one line of the list.
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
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
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        BadLine();
    const QJsonObject o = doc.object();
    // Both keys must exist with the right JSON kinds before anything is read.
    if (!o.value(KeyText).isString() || !o.value(KeyParams).isArray())
        BadLine();
    SqlStatement statement;
    statement.text = o.value(KeyText).toString();
    if (statement.isEmpty())
        BadLine();
    // Values are appended in the order they were written.
    for (const QJsonValue& item : o.value(KeyParams).toArray())
        statement.params << DecodeValue(item);
    return statement;
}

void ExecuteStatements(TDbConnection& connection, const SqlStatementList& statements)
{
    for (const SqlStatement& s : statements) {
        // Each statement runs on its own query object.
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
