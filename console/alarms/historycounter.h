// Counts the rows of a history search in the background, one slice of its
// time range at a time, on the counting thread's own connection: the
// window's first screen never waits for it. The slices also tell where in
// the time range a row position lies, so a drag of the scroll bar can land
// near that row.
#pragma once

#include "core/alarm/historypager.h"
#include "core/alarm/historyquery.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TThreadReturn;
struct TCountStop;

class THistoryCounter : public QObject
{
    Q_OBJECT
public:
    struct Slice
    {
        QString From;      // "yyyy-mm-dd hh:mm:ss", included
        QString To;        // included
        qint64 Before = 0; // rows of the slices before this one
        qint64 Rows = 0;
    };

    explicit THistoryCounter(QObject* parent = nullptr);
    ~THistoryCounter() override;

    // Counts query's rows; a count still running is stopped first.
    void Start(const THistoryQuery& query);
    // Stops the count; its thread ends at the end of its slice, unwaited,
    // and frees itself (also when the counter goes).
    void Stop();
    // Waits until the count has ended and its result arrived (tests, benchmarks).
    bool Wait(int milliseconds);

    bool Known() const { return Done; }
    qint64 Total() const { return Count; }
    const std::vector<Slice>& Slices() const { return Parts; }
    // The time at which row position lies, by the slices (empty when not known).
    QString TimeOfRow(qint64 position) const;
    // The row position of a time, by the slices (-1 when not known).
    qint64 RowOfTime(const QString& time) const;

    // The time range cut into this many slices.
    static constexpr int SliceCount = 64;

    // Counts the rows of each sort value of query (ordered by a column of few
    // values or the alarm value), on a thread of its own beside the count of
    // the slices; a count of another column's values is stopped first, the
    // same column's kept. A new search stops it (StopValues).
    void StartValues(const THistoryQuery& query);
    void StopValues();
    bool ValuesKnown() const { return ValuesDone; }
    // Waits until the count of values has ended and arrived (tests, benchmarks).
    bool WaitValues(int milliseconds);
    // Where a row position (in ascending order) lies when sorted by the
    // values: the value and the time within its rows, the value's rows taken
    // as spread over the time range like the whole result's. Empty when the
    // counts are not known.
    std::optional<std::pair<QVariant, QString>> PlaceOfRow(qint64 position) const;
    // The row position (ascending) of the first row of value at time; -1
    // when not known.
    qint64 RowOfPlace(const QVariant& value, const QString& time) const;

signals:
    void Counted(qint64 total);

private:
    void Finish(int generation, std::vector<Slice> slices);
    // The index of value among the counted values, -1 when none.
    int ValueIndex(const QVariant& value) const;

    std::shared_ptr<TThreadReturn> Return;
    std::unique_ptr<QThread> Worker;
    std::shared_ptr<TCountStop> Stopping;
    std::unique_ptr<QThread> ValuesWorker;
    std::shared_ptr<TCountStop> ValuesStopping;
    int ValuesGeneration = 0;
    std::optional<HistoryField> ValuesField; // the column counted or being counted
    bool ValuesDone = false;
    std::vector<THistoryPager::TValueRows> Values; // ascending
    std::vector<qint64> ValuesBefore;              // rows of the values before each
    int Generation = 0;
    bool Done = false;
    qint64 Count = 0;
    std::vector<Slice> Parts;
};
