/*
 * Start hands a batch to the decoding thread, which decodes each datagram in order into reused
 * records, reads the alarm traps and counts its progress in Done. Message waits on Done, so entry
 * i is taken as soon as it is ready. Finish sets Cancel and waits for Working to clear, so the
 * thread has left the batch. Start, Release and the destructor call it first.
 */
#include "core/alarm/decodeahead.h"

#include "core/alarm/trapqueue.h"

#include <pthread.h>

TDecodeAhead::TDecodeAhead()
{
    Thread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

TDecodeAhead::~TDecodeAhead()
{
    Finish();
    Thread.request_stop();
    Wakeup.notify_all();
}

void TDecodeAhead::Start(const TTrapBatch& batch)
{
    Finish();
    const std::size_t n = batch.size();
    // The records are kept from batch to batch: decoding reuses them.
    if (Messages.size() < n) {
        // The vectors only grow, so a shorter batch reuses the first n records, and Message must
        // only be asked for an i below the batch's count.
        Messages.resize(n);
        Reads.resize(n);
        Decoded.resize(n);
    }
    Done.store(0, std::memory_order_relaxed);
    Cancel.store(false, std::memory_order_relaxed);
    {
        std::lock_guard lock(Lock);
        Batch = &batch;
        Count = n;
        Working.store(true, std::memory_order_relaxed);
    }
    Wakeup.notify_one();
}

const TSNMPRec* TDecodeAhead::Message(std::size_t i)
{
    for (unsigned done = Done.load(std::memory_order_acquire); done <= i;
         done = Done.load(std::memory_order_acquire))
        Done.wait(done, std::memory_order_acquire);
    return Decoded[i] ? &Messages[i] : nullptr;
}

void TDecodeAhead::Finish()
{
    Cancel.store(true, std::memory_order_relaxed);
    while (Working.load(std::memory_order_acquire))
        Working.wait(true, std::memory_order_acquire);
}

void TDecodeAhead::Release()
{
    Finish();
    std::vector<TSNMPRec>().swap(Messages);
    std::vector<TAlarmRead>().swap(Reads);
    std::vector<char>().swap(Decoded);
}

void TDecodeAhead::Run(std::stop_token stop)
{
    ::pthread_setname_np(::pthread_self(), "trap-decode");
    for (;;) {
        const TTrapBatch* batch = nullptr;
        std::size_t count = 0;
        {
            std::unique_lock lock(Lock);
            // Returns false only when stop is requested, which the destructor does after Finish,
            // so the thread exits between batches.
            if (!Wakeup.wait(lock, stop, [this] { return Batch != nullptr; }))
                return;
            batch = std::exchange(Batch, nullptr);
            count = Count;
        }
        for (std::size_t i = 0; i < count && !Cancel.load(std::memory_order_relaxed); ++i) {
            Decoded[i] = Messages[i].Decode(batch->Datagram(i)) ? 1 : 0;
            if (Decoded[i])
                ReadAlarmTrap(Messages[i], Reads[i]);
            // The release pairs with the acquire in Message, so entry i's record and read are
            // visible once Done exceeds i.
            Done.store(unsigned(i + 1), std::memory_order_release);
            Done.notify_one();
        }
        Working.store(false, std::memory_order_release);
        Working.notify_all();
    }
}
