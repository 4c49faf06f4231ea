#include "notify/sheets/rowpipe.h"

namespace {

constexpr std::size_t BatchRows = 512;
constexpr std::size_t QueuedBatches = 8;

} // namespace

TRowPipe::TRowPipe(std::function<void(const QVariantList&)> write)
    : Write(std::move(write)), Thread([this] { Run(); })
{
    Filling.reserve(BatchRows);
}

TRowPipe::~TRowPipe()
{
    Close(true);
}

void TRowPipe::Add(QVariantList row)
{
    Filling.push_back(std::move(row));
    if (Filling.size() >= BatchRows)
        Send();
}

void TRowPipe::Send()
{
    std::unique_lock lock(Mutex);
    Room.wait(lock, [this] { return Queue.size() < QueuedBatches || Failure; });
    if (Failure) {
        lock.unlock();
        Rethrow();
    }
    Queue.push_back(std::move(Filling));
    Filling = Batch();
    Filling.reserve(BatchRows);
    Ready.notify_one();
}

void TRowPipe::Finish()
{
    if (!Filling.empty())
        Send();
    Close(false);
    Rethrow();
}

void TRowPipe::Rethrow()
{
    std::exception_ptr failure;
    {
        std::lock_guard lock(Mutex);
        failure = Failure;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TRowPipe::Close(bool drop)
{
    {
        std::lock_guard lock(Mutex);
        Closed = true;
        if (drop)
            Queue.clear();
    }
    Ready.notify_all();
    if (Thread.joinable())
        Thread.join();
}

void TRowPipe::Run()
{
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(Mutex);
            Ready.wait(lock, [this] { return !Queue.empty() || Closed; });
            if (Queue.empty())
                return;
            batch = std::move(Queue.front());
            Queue.pop_front();
        }
        Room.notify_one();
        try {
            for (const QVariantList& row : batch)
                Write(row);
        } catch (...) {
            std::lock_guard lock(Mutex);
            Failure = std::current_exception();
            Queue.clear();
            Room.notify_all();
            return;
        }
    }
}
