// The reads of the alarm-history window, one after another on a thread of
// their own with that thread's own connection: the window thread never waits
// for one. A read's result comes back to the window thread. Cancelling drops
// the results of every read queued or under way and interrupts the statement
// that runs, so the next read starts at once. When the reads object goes,
// its thread is cancelled and left to end on its own (closing the window
// never waits for a statement to stop); it frees itself and its connection.
#pragma once

#include "core/db/dataset.h"
#include "core/db/statementbreaker.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class TDbConnection;
class TThreadReturn;

class THistoryReads : public QObject
{
    Q_OBJECT
public:
    // A read into rows on connection; stop is set when it is cancelled.
    // False: failed, already reported; a DbError: failed with that text.
    using Job = std::function<bool(TDbConnection& connection, const std::atomic<bool>& stop,
                                   DataSet& rows)>;
    // Its result on the window thread; error empty when it was reported.
    using Done = std::function<void(bool ok, const DataSet& rows, const QString& error)>;

    explicit THistoryReads(QObject* parent = nullptr);
    ~THistoryReads() override;

    void Run(Job job, Done done);
    // Drops every read queued or under way; none of their results arrive.
    void Cancel();
    // A read whose result is still to arrive.
    bool Busy() const { return Pending > 0; }
    // Turns the event loop until no read is left (tests, benchmarks).
    bool Wait(int milliseconds);

signals:
    void BusyChanged(bool busy);

private:
    void Deliver(int generation, const Done& done, bool ok, const DataSet& rows,
                 const QString& error);

    // What the thread uses, kept by the thread while it ends after this object.
    struct Shared
    {
        explicit Shared(QObject* owner);
        TStatementBreaker Breaker;
        std::unique_ptr<TThreadReturn> Return;
    };
    std::shared_ptr<Shared> State;
    // Runs until this object goes, then deletes itself once ended.
    std::unique_ptr<QThread> Thread;
    std::unique_ptr<QObject> Context; // lives on Thread
    std::shared_ptr<std::atomic<bool>> Stop;
    int Generation = 0;
    int Pending = 0;
};
