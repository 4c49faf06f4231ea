#include "core/db/sqlitedirect.h"

#include <QSqlResult>

#include <sqlite3.h>

#include <vector>

namespace {

// The engine's statement under a prepared driver statement, or null.
sqlite3_stmt* EngineStatement(const QSqlQuery& prepared)
{
    const QSqlResult* result = prepared.result();
    if (!result)
        return nullptr;
    const QVariant handle = result->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

bool Bindable(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

// ascii: room for the values' texts that are plain ASCII, which are bound as
// the database stores them (UTF-8, the same octets), sparing the engine a
// conversion and an allocation per value; any other text goes as UTF-16.
int Bind(sqlite3_stmt* st, int index, const QVariant& v, std::vector<char>& ascii)
{
    switch (v.typeId()) {
    case QMetaType::Int:
        return sqlite3_bind_int(st, index, v.toInt());
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, index, v.toLongLong());
    case QMetaType::QString: {
        const QString* text = static_cast<const QString*>(v.constData());
        if (text->isNull())
            return sqlite3_bind_null(st, index);
        // Copied and checked in one pass, within the room reserved.
        const std::size_t start = ascii.size();
        ascii.resize(start + std::size_t(text->size()));
        char* out = ascii.data() + start;
        const ushort* in = text->utf16();
        for (qsizetype i = 0; i < text->size(); ++i) {
            if (in[i] >= 0x80) {
                ascii.resize(start);
                // The value outlives the step: no copy is needed.
                return sqlite3_bind_text16(st, index, in, int(text->size() * sizeof(QChar)),
                                           SQLITE_STATIC);
            }
            out[i] = char(in[i]);
        }
        return sqlite3_bind_text(st, index, out, int(text->size()), SQLITE_STATIC);
    }
    default:
        return sqlite3_bind_null(st, index);
    }
}

QSqlError EngineError(sqlite3_stmt* st, const QString& what, int code)
{
    const auto* text = static_cast<const QChar*>(sqlite3_errmsg16(sqlite3_db_handle(st)));
    return QSqlError(what, QString(text), QSqlError::ConnectionError, QString::number(code));
}

} // namespace

TDirectRun RunOnSqlite(QSqlQuery& prepared, const QVariantList& values, int& rows, QSqlError& error)
{
    sqlite3_stmt* st = EngineStatement(prepared);
    if (!st || sqlite3_bind_parameter_count(st) != values.size())
        return TDirectRun::NotDirect;
    for (const QVariant& v : values)
        if (!Bindable(v))
            return TDirectRun::NotDirect;
    // Reserved whole before binding: the engine keeps pointers into it.
    thread_local std::vector<char> ascii;
    std::size_t room = 0;
    for (const QVariant& v : values)
        if (v.typeId() == QMetaType::QString)
            room += std::size_t(static_cast<const QString*>(v.constData())->size());
    ascii.clear();
    ascii.reserve(room + 1); // never null: an empty text is '', not NULL
    sqlite3_reset(st);
    for (int i = 0; i < values.size(); ++i) {
        if (const int rc = Bind(st, i + 1, values.at(i), ascii); rc != SQLITE_OK) {
            error = EngineError(st, QStringLiteral("Unable to bind parameters"), rc);
            sqlite3_clear_bindings(st);
            return TDirectRun::Failed;
        }
    }
    const int step = sqlite3_step(st);
    // Reset at once: the texts bound are the caller's, and a statement left
    // running would hold its read of the database.
    const int reset = sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (step != SQLITE_DONE && step != SQLITE_ROW) {
        error = EngineError(st, QStringLiteral("Unable to fetch row"), reset);
        return TDirectRun::Failed;
    }
    rows = sqlite3_changes(sqlite3_db_handle(st));
    return TDirectRun::Done;
}
