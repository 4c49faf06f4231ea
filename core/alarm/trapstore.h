// The storing side of the trap receiver: takes the oldest waiting traps as
// one batch, stores them in one transaction and finishes them only once it
// has committed. A batch that cannot begin or commit (the database locked,
// busy, full, read-only or gone) stays in front and is tried again, at
// least RetryAfter apart, until it is stored; meanwhile the traps wait in
// memory. Such an outage is reported once when it starts and once when it
// ends, in the daily log and the run log, never per attempt.
#pragma once

#include "core/alarm/alarmclock.h"
#include "core/alarm/decodeahead.h"
#include "core/alarm/trapqueue.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class TTrapHandler;

class TTrapStore
{
public:
    // A batch ends after this many traps or this long, whichever is first:
    // it bounds how long the database's write lock is held. Batches are
    // long: each commit writes every index page the batch touched, and a
    // plant's traffic touches each index at a hundred places or more, so a
    // long batch writes each such page once for many rows. The queue also
    // hands over at most 1 MB of datagrams at a time, about 7,400 of a
    // plant's alarm traps, which keeps a batch's memory (its decoded traps,
    // notices and dirty pages) small. While another writer is about
    // (below), a batch ends where the lock has been held for SharedHold, so
    // the gap comes on time.
    static constexpr std::size_t MaxBatch = 16000;
    static constexpr std::chrono::milliseconds MaxBatchTime{250};
    static constexpr std::chrono::milliseconds MinSharedBatchTime{20};
    static constexpr std::chrono::seconds RetryAfter{1};
    // The write lock is left free this long after a batch while more wait
    // (other writers' turn; the station's look for it every millisecond).
    static constexpr std::chrono::milliseconds YieldBetweenBatches{2};
    // Once another connection has written during the last SharingFor, the
    // lock is left free for SharedGap after the batch that brings the time
    // it was held since the last such gap to SharedHold. A writer with the
    // engine's own busy handler (an operator's sqlite3 shell) looks again
    // after 1-25 ms at first and later only every 100 ms, so it would
    // seldom find a 2 ms gap, and gaps shorter than its looks' spacing are
    // missed by chance, again and again under load. A gap longer than that
    // spacing is never missed: such a writer waits at most about
    // SharedHold + SharedGap (0.4 s). The gap ends as soon as such a writer
    // has committed in it, so while one is about it costs the storing rate
    // about the half of a gap its looks take on average.
    static constexpr std::chrono::milliseconds SharedHold{300};
    static constexpr std::chrono::milliseconds SharedGap{110};
    static constexpr std::chrono::seconds SharingFor{5};
    // How often a long gap looks whether another process has written in it,
    // and how long it waits for a commit of the station's to be counted
    // before it takes a change for another process's.
    static constexpr std::chrono::milliseconds GapLook{2};
    static constexpr std::chrono::milliseconds OwnCommitCounted{1};

    // Writes a run-log line: the station gives WriteSystemLog (core/ui/runlog.h);
    // none when empty, the daily log has them all the same.
    using RunLog = std::function<void(const QString&)>;

    // The datagrams the system dropped on the receiving socket before they
    // were read, since it was opened (SO_RXQ_OVFL).
    using DropCount = std::function<quint64()>;

    TTrapStore(TTrapQueue& queue, TTrapHandler& handler,
               std::shared_ptr<IAlarmClock> clock = SystemAlarmClock(), RunLog runLog = {},
               DropCount systemDrops = {});

    enum class TPass {
        Idle,   // nothing waits
        Stored, // a batch was stored
        Failed, // the batch could not be stored; it waits in front
        Later,  // an outage, and the last attempt is less than RetryAfter ago
    };
    // One batch of the oldest waiting traps.
    TPass StoreBatch();

    // Frees what is kept from batch to batch (traps have stopped coming
    // for a while).
    void Release() { Decoder.Release(); }

    bool InOutage() const { return Outage; }
    // Traps whose handling has ended (stored or dropped by the handler).
    quint64 Handled() const { return HandledCount; }

private:
    bool Sharing(IAlarmClock::Monotonic now) const;
    std::chrono::milliseconds GapAfter(IAlarmClock::Monotonic started);
    void LeaveGap(std::chrono::milliseconds gap);
    void OutageBegins(const QString& why);
    void OutageEnds();
    QString SourceText(quint32 address);
    void ReportDrops();
    void ReportSystemDrops();

    TTrapQueue& Queue;
    TTrapHandler& Handler;
    std::shared_ptr<IAlarmClock> Clock;
    RunLog WriteRunLog;
    TTrapBatch Batch;
    TDecodeAhead Decoder;
    QHash<quint32, QString> Sources;
    std::atomic<quint64> HandledCount{0};

    // When another connection was last seen to have written, and how long
    // the lock was held since the last long gap.
    std::optional<IAlarmClock::Monotonic> OtherWriter;
    std::chrono::steady_clock::duration HeldSinceGap{};

    bool Outage = false;
    QDateTime OutageStart;
    IAlarmClock::Monotonic LastAttempt{};
    quint64 WaitingAtStart = 0;
    quint64 ReceivedAtStart = 0;
    quint64 DroppedAtStart = 0;
    quint64 DroppedReported = 0;
    IAlarmClock::Monotonic LastDropLine{};
    bool DropsLogged = false;
    DropCount SystemDrops;
    quint64 SystemDropsReported = 0;
    IAlarmClock::Monotonic LastSystemDropLine{};
    bool SystemDropsLogged = false;
};
