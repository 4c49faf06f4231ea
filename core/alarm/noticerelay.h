// Composes the notices of stored traps on a thread of its own, so the
// storing thread goes on to the next batch instead of making texts and
// looking up recipients. A batch's notices are handed over in one step after
// its commit and passed on in the order the traps arrived; nothing of a
// rolled-back batch is ever handed over.
#pragma once

#include "core/alarm/alarmstate.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TNoticeRelay
{
public:
    // holds: the storing side knows the alarm's current row holds it.
    using Notify = std::function<void(const TAlarmEvent&, bool holds)>;
    struct TNotice
    {
        TAlarmEvent Event;
        bool Holds = false;
    };

    explicit TNoticeRelay(Notify notify);
    // Passes on everything handed over before it ends: the rows are stored,
    // their notices must not vanish.
    ~TNoticeRelay();
    TNoticeRelay(const TNoticeRelay&) = delete;
    TNoticeRelay& operator=(const TNoticeRelay&) = delete;

    // Queues a stored batch's notices in order; notices comes back empty,
    // with the room of a batch already passed on when there is one.
    void Post(std::vector<TNotice>& notices);
    // Frees the room kept for the next batch (once a burst is over).
    void Release();
    // Waits until everything handed over has been passed on (tests,
    // benchmarks); false at the time-out.
    bool WaitIdle(int timeoutMs);
    // Handed over and not yet passed on.
    std::size_t Waiting() const;

private:
    void Run(std::stop_token stop);

    Notify PassOn;
    mutable std::mutex Lock;
    std::condition_variable_any Wakeup;
    std::condition_variable Idle;
    std::deque<std::vector<TNotice>> Batches;
    // A passed-on batch's vector, emptied: the storing thread fills it next
    // instead of growing a new one for every batch.
    std::vector<TNotice> Spare;
    std::size_t Queued = 0;
    bool Busy = false;
    std::jthread Thread;
};
