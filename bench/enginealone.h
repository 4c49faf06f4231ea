// The ceiling under storing alone: the history rows a drain stored, written
// again into a fresh database of the same schema through the engine and
// nothing else (no decoding, look-ups, current rows, notices or
// acknowledgements), with the trap connection's page cache and log bound,
// in batches of the drain's mean size. Run in the same minutes as the
// drain, it tells what share of the engine's own rate the station reaches;
// on a machine whose speed drifts, that share moves less than either rate
// does.
#pragma once

#include <QString>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace enginealone {

constexpr int HistoryColumns = 11;

// Frees a handle of the engine with its own function.
template <auto Free> struct TFree
{
    template <class T> void operator()(T* handle) const { Free(handle); }
};
using TEngine = std::unique_ptr<sqlite3, TFree<sqlite3_close_v2>>;
using TStatement = std::unique_ptr<sqlite3_stmt, TFree<sqlite3_finalize>>;
using TValue = std::unique_ptr<sqlite3_value, TFree<sqlite3_value_free>>;

inline TEngine Open(const QString& file, int flags)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, flags, nullptr);
    TEngine engine(db);
    return rc == SQLITE_OK ? std::move(engine) : TEngine();
}

inline TStatement Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return TStatement(s);
}

// The history table's columns as the trap handler writes them.
constexpr const char* Columns =
    "StationID, currentAlarmOID, MIBPOID, commonPhysAddress, commonNELogicalID, alarmText, "
    "currentAlarmState, currentAlarmValue, AlarmTIME, happenDate, MODULEID";

// Rows per second writing the rows of stored (in their order) into fresh,
// an empty database of the schema; cacheKiB and checkpointPages as the trap
// connection has them. Each batch is read before its transaction begins
// and only the transactions are timed, so one batch is held at a time. 0
// with a line on stderr when either file fails.
inline double Rate(const QString& stored, const QString& fresh, int batch, int cacheKiB,
                   int checkpointPages)
{
    const TEngine source = Open(stored, SQLITE_OPEN_READONLY);
    const TStatement read = source ? Prepare(source.get(), (std::string("select ") + Columns +
                                                            " from trapAlarmRecord order by rowid")
                                                               .c_str())
                                   : TStatement();
    const TEngine target = read ? Open(fresh, SQLITE_OPEN_READWRITE) : TEngine();
    if (!target) {
        std::fprintf(stderr, "engine alone: cannot read %s or open %s\n", qPrintable(stored),
                     qPrintable(fresh));
        return 0;
    }
    sqlite3* db = target.get();
    const std::string pragmas = "PRAGMA journal_mode=WAL; PRAGMA cache_size=-" +
                                std::to_string(cacheKiB) +
                                "; PRAGMA wal_autocheckpoint=" + std::to_string(checkpointPages);
    sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
    const TStatement insert = Prepare(db, (std::string("insert into trapAlarmRecord (") + Columns +
                                           ") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                              .c_str());
    if (!insert) {
        std::fprintf(stderr, "engine alone: %s\n", sqlite3_errmsg(db));
        return 0;
    }
    std::vector<TValue> values;
    std::chrono::steady_clock::duration timed{};
    std::size_t rows = 0;
    bool more = true;
    while (more) {
        values.clear();
        while (values.size() < std::size_t(batch) * HistoryColumns &&
               (more = sqlite3_step(read.get()) == SQLITE_ROW))
            for (int c = 0; c < HistoryColumns; ++c)
                values.emplace_back(sqlite3_value_dup(sqlite3_column_value(read.get(), c)));
        if (values.empty())
            break;
        const auto begun = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (std::size_t v = 0; v < values.size(); v += HistoryColumns) {
            for (int c = 0; c < HistoryColumns; ++c)
                sqlite3_bind_value(insert.get(), c + 1, values[v + c].get());
            if (sqlite3_step(insert.get()) != SQLITE_DONE) {
                std::fprintf(stderr, "engine alone: %s\n", sqlite3_errmsg(db));
                return 0;
            }
            sqlite3_reset(insert.get());
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "engine alone: %s\n", sqlite3_errmsg(db));
            return 0;
        }
        timed += std::chrono::steady_clock::now() - begun;
        rows += values.size() / HistoryColumns;
    }
    const double seconds = std::chrono::duration<double>(timed).count();
    return seconds > 0 ? double(rows) / seconds : 0;
}

} // namespace enginealone
