/*
 * Batches rows on the reader's thread and hands each full batch to a writer thread through a queue
 * at most Depth long. Written batches come back through Written, to be freed and reused by the
 * reader. One mutex and one condition variable guard the queue, the flags and the first failure.
 * That failure ends the writer and is rethrown on the reader's side.
 */
#include "notify/sheets/rowpipe.h"

#include <algorithm>

TRowPipe::TRowPipe(std::function<void(const QVariantList&)> write, std::size_t batchRows,
                   std::size_t batches)
    : Write(std::move(write)), BatchRows(std::max<std::size_t>(1, batchRows)),
      Depth(std::max<std::size_t>(1, batches))
{
    Filling.reserve(BatchRows);
    Writer = std::jthread([this](std::stop_token stop) { Run(stop); });
}

TRowPipe::~TRowPipe()
{
    // Run's wait watches Closed, not the stop token, so Closed is set to wake it; the jthread
    // member then joins.
    Writer.request_stop();
    {
        std::lock_guard lock(Mutex);
        Closed = true;
    }
    Changed.notify_all();
}

void TRowPipe::Push(QVariantList&& row)
{
    Filling.push_back(std::move(row));
    if (Filling.size() >= BatchRows)
        Send();
}

void TRowPipe::Send()
{
    {
        std::unique_lock lock(Mutex);
        // After a failure the batch is dropped instead of queued, and the wait ends at once, so
        // the reader is not blocked.
        Changed.wait(lock, [this] { return Queue.size() < Depth || Failure; });
        if (!Failure)
            Queue.push_back(std::move(Filling));
        Filling = Batch();
        if (!Written.empty()) {
            Filling = std::move(Written.back());
            Written.pop_back();
        }
    }
    Changed.notify_all();
    // The rows written are freed here, on the thread that made them: cheaper
    // for the allocator than freeing them on the writer's thread.
    Filling.clear();
    Filling.reserve(BatchRows);
    RethrowFailure();
}

void TRowPipe::Finish()
{
    if (!Filling.empty())
        Send();
    {
        std::unique_lock lock(Mutex);
        Closed = true;
        Changed.notify_all();
        // Ended is also set when Run breaks on a failure, so this wait returns then too.
        Changed.wait(lock, [this] { return Ended; });
    }
    RethrowFailure();
}

void TRowPipe::RethrowFailure()
{
    std::exception_ptr failure;
    {
        std::lock_guard lock(Mutex);
        failure = Failure;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TRowPipe::Run(std::stop_token stop)
{
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(Mutex);
            Changed.wait(lock, [this] { return !Queue.empty() || Closed; });
            // An empty queue here means closed and drained; a stop request leaves queued batches
            // unwritten.
            if (Queue.empty() || stop.stop_requested())
                break;
            batch = std::move(Queue.front());
            Queue.pop_front();
        }
        // Wakes a reader waiting in Send for room in the queue.
        Changed.notify_all();
        try {
            for (const QVariantList& row : batch)
                Write(row);
            std::lock_guard lock(Mutex);
            Written.push_back(std::move(batch));
        } catch (...) {
            std::lock_guard lock(Mutex);
            Failure = std::current_exception();
            break;
        }
    }
    {
        std::lock_guard lock(Mutex);
        Ended = true;
    }
    Changed.notify_all();
}
