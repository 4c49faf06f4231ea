// Counts the rows of a history search in the background, one slice of its
// time range at a time, on the counting thread's own connection: the
// window's first screen never waits for it. The slices also tell where in
// the time range a row position lies, so a drag of the scroll bar can land
// near that row.
#pragma once

#include "core/alarm/historyquery.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

class TThreadReturn;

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

signals:
    void Counted(qint64 total);

private:
    void Finish(int generation, std::vector<Slice> slices);

    std::shared_ptr<TThreadReturn> Return;
    std::unique_ptr<QThread> Worker;
    std::shared_ptr<std::atomic<bool>> Stopping;
    int Generation = 0;
    bool Done = false;
    qint64 Count = 0;
    std::vector<Slice> Parts;
};
