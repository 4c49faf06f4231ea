/*
 * Counts a history query's rows on background threads, each on the connThread connection: Start
 * cuts the time range into slices, counts them, recounts crowded slices finer and posts the slices
 * back through TThreadReturn, where Finish keeps them only when their generation is still current.
 * StartValues counts the rows of each sort value the same way on a second thread. Stop and
 * StopValues raise the generation, flag the TCountStop and interrupt its statement without
 * waiting, so a late result is dropped. The lookups then turn a row position into a time, or a
 * value and time, and back by linear interpolation within a slice.
 */
#include "console/alarms/historycounter.h"

#include "console/alarms/threadreturn.h"
#include "core/base/convert.h"
#include "core/base/logfile.h"
#include "core/db/dmconnect.h"
#include "core/db/queries.h"
#include "core/db/statementbreaker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <algorithm>

namespace {

// Cuts an inclusive range of seconds into steps of span / parts rounded up, at least 1: 00:00:00
// to 00:01:39 is a span of 100, so with 64 parts the step is 2 and 50 slices result, the last
// being 00:01:38 to 00:01:39.
std::vector<THistoryCounter::Slice> Cut(const QString& from, const QString& to, int parts)
{
    std::vector<THistoryCounter::Slice> out;
    const QDateTime b = QDateTime::fromString(from, DateTimeFormat);
    const QDateTime e = QDateTime::fromString(to, DateTimeFormat);
    // Unreadable or reversed bounds give no slices, hence a count of zero.
    if (!b.isValid() || !e.isValid() || b > e)
        return out;
    const qint64 span = b.secsTo(e) + 1;
    const qint64 step = std::max<qint64>(1, (span + parts - 1) / parts);
    for (qint64 s = 0; s < span; s += step) {
        THistoryCounter::Slice slice;
        slice.From = b.addSecs(s).toString(DateTimeFormat);
        // min clips the last slice to the range's end when the step does not divide the span.
        slice.To = b.addSecs(std::min(span, s + step) - 1).toString(DateTimeFormat);
        out.push_back(slice);
    }
    return out;
}

} // namespace

THistoryCounter::THistoryCounter(QObject* parent)
    : QObject(parent), Return(std::make_shared<TThreadReturn>(this))
{
}

THistoryCounter::~THistoryCounter()
{
    Return->Cut();
    Stop();
    StopValues();
}

// How a count is stopped: asked to, and its statement interrupted.
struct TCountStop
{
    // Checked before each statement; Breaker interrupts the statement under way.
    std::atomic<bool> Stop = false;
    TStatementBreaker Breaker;
};

namespace {

// A count's statements run on its thread's connection, interruptible while
// it is attached (throws DbError when it cannot connect).
class TAttached
{
public:
    // Needs DMConnect set; callers check it before building this.
    explicit TAttached(TCountStop& stop) : S(stop) { S.Breaker.Attach(DMConnect->connThread); }
    // Detaches on leaving scope, so a later interrupt cannot reach the thread connection's next
    // user.
    ~TAttached() { S.Breaker.Detach(); }
    TAttached(const TAttached&) = delete;
    TAttached& operator=(const TAttached&) = delete;

private:
    TCountStop& S;
};

// Stops a count: its statement is interrupted, its thread ends on its own
// and then goes; at the application's end it is awaited, before the data
// module goes.
void Retire(std::unique_ptr<QThread>& worker, std::shared_ptr<TCountStop>& stopping)
{
    if (stopping) {
        stopping->Stop = true;
        stopping->Breaker.Interrupt();
    }
    // Drops only this side's share; the running thread holds its own copy until it ends.
    stopping.reset();
    if (!worker)
        return;
    LeaveToEnd(worker.release());
}

} // namespace

void THistoryCounter::Stop()
{
    // A result still posted by the old thread carries the old generation, and Finish drops it.
    ++Generation;
    Retire(Worker, Stopping);
}

void THistoryCounter::StopValues()
{
    // Cleared so that StartValues for the same column after a stop counts again.
    ValuesField.reset();
    ++ValuesGeneration;
    ValuesDone = false;
    Values.clear();
    ValuesBefore.clear();
    Retire(ValuesWorker, ValuesStopping);
}

void THistoryCounter::StartValues(const THistoryQuery& query)
{
    // The other direction of the same column has the same counts.
    if (ValuesField == query.OrderField())
        return;
    StopValues();
    ValuesField = query.OrderField();
    const int generation = ValuesGeneration;
    auto stopping = std::make_shared<TCountStop>();
    ValuesStopping = stopping;
    // The thread captures the stop state and return path by value, so both outlive Retire's reset
    // of the members.
    ValuesWorker.reset(QThread::create([this, back = Return, query, generation, stopping] {
        THistoryPager pager(query);
        std::vector<THistoryPager::TValueRows> counts;
        try {
            if (!DMConnect)
                return;
            const TAttached attached(*stopping);
            if (!pager.CountValues(DMConnect->connThread, counts, &stopping->Stop))
                return;
        } catch (const DbError& e) {
            // After a stop the interrupted statement's error is expected and not logged.
            if (!stopping->Stop)
                WriteLog(e.text(), QStringLiteral("OpenDataSet"));
            return;
        }
        // this is only reached on its own thread, through the return path.
        back->Post([this, generation, counts] {
            if (generation != ValuesGeneration)
                return;
            Values = counts;
            // Running sums: rows 5, 3 and 7 give ValuesBefore 0, 5 and 8.
            qint64 before = 0;
            for (const THistoryPager::TValueRows& v : Values) {
                ValuesBefore.push_back(before);
                before += v.Rows;
            }
            ValuesDone = true;
            // Sends the slice total, which stays 0 while the slice count is not yet known.
            emit Counted(Count);
        });
    }));
    ValuesWorker->start();
}

bool THistoryCounter::WaitValues(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!ValuesDone && ValuesWorker && !deadline.hasExpired()) {
        // Read before the events are handled, so a result posted by a thread that just finished is
        // still delivered once before the loop ends.
        const bool ended = ValuesWorker->isFinished();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (ended)
            break;
        QThread::msleep(1);
    }
    return ValuesDone;
}

int THistoryCounter::ValueIndex(const QVariant& value) const
{
    for (int i = 0; i < int(Values.size()); ++i) {
        const QVariant& v = Values[std::size_t(i)].Value;
        // A null matches only a null; other values match as text, ignoring case.
        const bool same = v.isNull() || value.isNull()
                              ? v.isNull() && value.isNull()
                              : v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0;
        if (same)
            return i;
    }
    return -1;
}

std::optional<std::pair<QVariant, QString>> THistoryCounter::PlaceOfRow(qint64 position) const
{
    if (!Done || !ValuesDone || Count <= 0 || Values.empty())
        return std::nullopt;
    std::size_t i = 0;
    // Finds the value whose rows contain position; positions past the end fall to the last value.
    while (i + 1 < Values.size() && position >= ValuesBefore[i] + Values[i].Rows)
        ++i;
    // At least 1, so a value with no rows cannot divide by zero.
    const qint64 rows = std::max<qint64>(1, Values[i].Rows);
    const double share = std::clamp(double(position - ValuesBefore[i]) / double(rows), 0.0, 1.0);
    // The share through the value's rows is placed at the same share of the whole result: values
    // of 40 and 60 rows, Count 100, position 70 gives i = 1, share 30 / 60 = 0.5, time of row 49.
    return std::pair{Values[i].Value, TimeOfRow(qint64(share * double(Count - 1)))};
}

qint64 THistoryCounter::RowOfPlace(const QVariant& value, const QString& time) const
{
    const int i = ValueIndex(value);
    if (!Done || !ValuesDone || i < 0 || Count <= 0)
        return -1;
    // The time's share of the whole result applied within the value's rows: row 25 of 100 is 0.25,
    // so a value with Before 40 and Rows 60 gives 40 + 15 = 55.
    const double share = double(RowOfTime(time)) / double(Count);
    return ValuesBefore[std::size_t(i)] + qint64(share * double(Values[std::size_t(i)].Rows));
}

void THistoryCounter::Start(const THistoryQuery& query)
{
    Stop();
    // Known and Total read false and 0 until the new result arrives.
    Done = false;
    Count = 0;
    Parts.clear();
    const int generation = Generation;
    auto stopping = std::make_shared<TCountStop>();
    Stopping = stopping;
    std::vector<Slice> slices = Cut(query.FromText(), query.ToText(), SliceCount);
    Worker.reset(
        QThread::create([this, back = Return, query, generation, stopping, slices]() mutable {
            // Attached on the first statement and kept for the thread's remaining counts,
            // detaching when the thread's work ends.
            std::optional<TAttached> attached;
            const auto count = [&](Slice& s) {
                if (stopping->Stop)
                    return false;
                DataSet ds;
                try {
                    if (!DMConnect)
                        return false;
                    if (!attached)
                        attached.emplace(*stopping);
                    // A failed open ends the thread without posting, so Done stays false.
                    if (!ReopenDataSet(DMConnect->connThread, ds, query.Count(s.From, s.To), true))
                        return false;
                } catch (const DbError& e) {
                    if (!stopping->Stop)
                        WriteLog(e.text(), QStringLiteral("OpenDataSet"));
                    return false;
                }
                ds.First();
                s.Rows = ds.Int64(QStringLiteral("rowsfound"));
                return true;
            };
            qint64 total = 0;
            for (Slice& s : slices) {
                // One failed slice abandons the whole count.
                if (!count(s))
                    return;
                total += s.Rows;
            }
            // Where the rows crowd in a few slices, those are cut finer, so a
            // row position maps to a time near its row.
            for (int round = 0; round < 3; ++round) {
                // A slice is crowded above twice the average slice's rows, at least 8: 6400 rows
                // over 64 slices gives 200, so a slice of 1500 rows is recounted in up to 16
                // parts; one-second slices cannot be cut.
                const qint64 crowded = std::max<qint64>(8, 2 * total / SliceCount);
                std::vector<Slice> finer;
                bool cut = false;
                for (const Slice& s : slices) {
                    if (s.Rows <= crowded || s.From == s.To) {
                        finer.push_back(s);
                        continue;
                    }
                    cut = true;
                    for (Slice& part : Cut(s.From, s.To, 16)) {
                        if (!count(part))
                            return;
                        finer.push_back(part);
                    }
                }
                slices = std::move(finer);
                // Stops before three rounds once no slice was cut.
                if (!cut)
                    break;
            }
            qint64 before = 0;
            for (Slice& s : slices) {
                // Running sums give each slice the rows before it, which the lookups need.
                s.Before = before;
                before += s.Rows;
            }
            // this is only reached on its own thread, through the return path.
            back->Post([this, generation, slices] { Finish(generation, slices); });
        }));
    Worker->start();
}

void THistoryCounter::Finish(int generation, std::vector<Slice> slices)
{
    // A result from a stopped count arrives with an older generation and is dropped.
    if (generation != Generation)
        return;
    Parts = std::move(slices);
    Count = Parts.empty() ? 0 : Parts.back().Before + Parts.back().Rows;
    Done = true;
    emit Counted(Count);
}

bool THistoryCounter::Wait(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!Done && Worker && !deadline.hasExpired()) {
        if (Worker->isFinished()) {
            // One more round of events delivers the result posted just before the thread finished;
            // still not Done means it ended stopped or failed, so false.
            QCoreApplication::processEvents(); // the result's hand-over
            if (!Done)
                return false;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return Done;
}

QString THistoryCounter::TimeOfRow(qint64 position) const
{
    if (!Done)
        return {};
    for (const Slice& s : Parts) {
        // Slices wholly before position are skipped, but the last slice takes any position past
        // the end.
        if (position >= s.Before + s.Rows && &s != &Parts.back())
            continue;
        // Within the slice the rows are taken as spread evenly over its time.
        const QDateTime b = QDateTime::fromString(s.From, DateTimeFormat);
        const qint64 span = b.secsTo(QDateTime::fromString(s.To, DateTimeFormat)) + 1;
        // An empty slice maps to its start; otherwise slice 10:00:00 to 10:00:59 (span 60) with
        // Before 100 and Rows 30 puts position 115 at share 0.5, 29 seconds in: 10:00:29.
        const double share =
            s.Rows > 0 ? std::clamp(double(position - s.Before) / double(s.Rows), 0.0, 1.0) : 0.0;
        return b.addSecs(qint64(share * double(span - 1))).toString(DateTimeFormat);
    }
    return {};
}

qint64 THistoryCounter::RowOfTime(const QString& time) const
{
    if (!Done)
        return -1;
    for (const Slice& s : Parts) {
        // Text comparison orders times correctly because the slices use the fixed-width,
        // year-first form of Slice.
        if (time > s.To)
            continue;
        // A time in a gap before this slice maps to its first row.
        if (time < s.From)
            return s.Before;
        const QDateTime b = QDateTime::fromString(s.From, DateTimeFormat);
        const qint64 span = b.secsTo(QDateTime::fromString(s.To, DateTimeFormat)) + 1;
        const qint64 into = b.secsTo(QDateTime::fromString(time, DateTimeFormat));
        // Same example slice: 10:00:30 is 30 of 60 seconds in, giving 100 + 30 * 30 / 60 = 115.
        return s.Before + qint64(double(s.Rows) * double(into) / double(span));
    }
    // A time after every slice lies past the last row.
    return Count;
}
