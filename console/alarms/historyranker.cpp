/*
 * Splits a history query's time range into spans and runs the query's ranked-key statement over
 * each span on worker threads, merging the row keys found. TimeParts cuts the range and Threads
 * picks the worker count. Candidates hands spans out through a shared atomic counter, so a worker
 * that finishes early takes the next span. Each worker collects its keys locally and appends them
 * under a mutex once it is done. The merged keys are then sorted and duplicates dropped, since
 * neighbouring spans share an end.
 */
#include "console/alarms/historyranker.h"

#include "core/base/logfile.h"
#include "core/db/dmconnect.h"
#include "core/db/queries.h"

#include <QDateTime>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace HistoryRanker {

namespace {

// Both ends of a range must have this form; text that does not parse leaves the range whole.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// More threads than this gain little: the parts then wait on the disk and
// on each other's page reads.
constexpr int MaxThreads = 8;

} // namespace

std::vector<std::pair<QString, QString>> TimeParts(const QString& from, const QString& to,
                                                   int parts)
{
    const QDateTime b = QDateTime::fromString(from, TimeFormat);
    const QDateTime e = QDateTime::fromString(to, TimeFormat);
    if (!b.isValid() || !e.isValid() || b >= e || parts <= 1)
        return {{from, to}};
    const qint64 span = b.secsTo(e);
    // There are never more parts than seconds in the span, so each part is at least one second
    // wide: asking for 10 parts over 4 seconds gives 4.
    const qint64 n = std::min<qint64>(parts, span);
    std::vector<std::pair<QString, QString>> out;
    QString start = from;
    for (qint64 i = 1; i <= n; ++i) {
        // The last end is to itself rather than a computed time, so the final part keeps any
        // fraction of a second. For example, a span of 100 s with n 3 ends at +33 s, then +66 s,
        // then to.
        const QString end = i == n ? to : b.addSecs(span * i / n).toString(TimeFormat);
        out.emplace_back(start, end);
        start = end;
    }
    return out;
}

int Threads()
{
    return std::clamp(QThread::idealThreadCount(), 1, MaxThreads);
}

bool Candidates(const THistoryQuery& query, const QVariantList& key, bool backward, int count,
                int threads, QList<qint64>& rows)
{
    rows.clear();
    threads = std::max(1, threads);
    // Twice as many parts as threads: a thread done early takes another part
    // where the rows crowd in some of the range.
    const auto parts = TimeParts(query.FromText(), query.ToText(), 2 * threads);
    // next hands out part indexes to every worker. Once one part cannot be read, failed stops each
    // worker before its next part.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex lock;
    const auto work = [&] {
        QList<qint64> found;
        for (std::size_t i = next++; i < parts.size() && !failed; i = next++) {
            const SqlStatement st =
                query.RankedKeys(key, backward, count, parts[i].first, parts[i].second);
            DataSet ds;
            try {
                if (!DMConnect || !ReopenDataSet(DMConnect->connThread, ds, st, true)) {
                    failed = true;
                    break;
                }
            } catch (const DbError& e) {
                WriteLog(e.text(), QStringLiteral("OpenDataSet"));
                failed = true;
                break;
            }
            for (ds.First(); !ds.Eof(); ds.Next())
                found << ds.Int64(QStringLiteral("rowkey"));
        }
        const std::lock_guard guard(lock);
        rows << found;
    };
    std::vector<std::unique_ptr<QThread>> workers;
    // Never more workers than parts, so no thread starts with nothing to take.
    const int n = std::min<int>(threads, int(parts.size()));
    for (int i = 0; i < n; ++i) {
        workers.emplace_back(QThread::create(work));
        workers.back()->start();
    }
    for (auto& w : workers)
        w->wait();
    // Sorting and then removing equal neighbours drops any key found in two parts that share an
    // end.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return !failed;
}

} // namespace HistoryRanker
