/*
 * Notices are handed over in batches to one worker thread that passes each on through the given
 * callback, so the posting thread only moves a vector under the lock. Buffers are recycled: Post
 * swaps the caller's vector for the spare one, and the worker keeps an emptied batch as the spare
 * when it is larger. Queued and Busy let callers count and wait for pending work.
 */
#include "core/alarm/noticerelay.h"

#include "core/base/logfile.h"

#include <pthread.h>

TNoticeRelay::TNoticeRelay(Notify notify) : PassOn(std::move(notify))
{
    Thread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

TNoticeRelay::~TNoticeRelay()
{
    // The jthread member is joined after this body. Run first empties the queue, so notices
    // already posted are still passed on.
    Thread.request_stop();
    Wakeup.notify_all();
}

void TNoticeRelay::Post(std::vector<TNotice>& notices)
{
    if (notices.empty())
        return;
    {
        std::lock_guard lock(Lock);
        Queued += notices.size();
        Batches.push_back(std::move(notices));
        notices = std::move(Spare);
        Spare = {};
    }
    notices.clear();
    Wakeup.notify_one();
}

void TNoticeRelay::Release()
{
    std::lock_guard lock(Lock);
    Spare = {};
}

bool TNoticeRelay::WaitIdle(int timeoutMs)
{
    std::unique_lock lock(Lock);
    return Idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [this] { return Batches.empty() && !Busy; });
}

std::size_t TNoticeRelay::Waiting() const
{
    std::lock_guard lock(Lock);
    return Queued;
}

void TNoticeRelay::Run(std::stop_token stop)
{
    ::pthread_setname_np(::pthread_self(), "trap-notice");
    std::unique_lock lock(Lock);
    for (;;) {
        // Stopping still empties the queue first.
        Wakeup.wait(lock, stop, [this] { return !Batches.empty(); });
        if (Batches.empty()) {
            Idle.notify_all();
            return;
        }
        std::vector<TNotice> batch = std::move(Batches.front());
        Batches.pop_front();
        // Busy is set before the lock is released, so WaitIdle does not report idle while a batch
        // is being passed on.
        Busy = true;
        lock.unlock();
        for (const TNotice& n : batch) {
            try {
                PassOn(n.Event, n.Holds);
            } catch (const std::exception& e) {
                LogException(e, QStringLiteral("TNoticeRelay"));
            }
        }
        const std::size_t passed = batch.size();
        batch.clear();
        lock.lock();
        Queued -= passed;
        if (batch.capacity() > Spare.capacity())
            Spare = std::move(batch);
        Busy = false;
        if (Batches.empty())
            Idle.notify_all();
    }
}
