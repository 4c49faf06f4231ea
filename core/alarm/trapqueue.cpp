#include "core/alarm/trapqueue.h"

#include <cstring>
#include <new>
#include <sys/mman.h>

namespace {

// Blocks are mapped from the system directly, so an emptied one is given
// back at once instead of staying in the allocator's heap.
constexpr std::size_t BlockSize = std::size_t(1) << 20;
// Emptied blocks kept for reuse while traps come (mapping and unmapping
// memory in the middle of a burst would stall the receiving thread's page
// faults); Release gives them back.
constexpr std::size_t SpareBlocks = 64;
// Datagrams the receiving thread holds back at most while the storing
// thread has the queue locked.
constexpr std::size_t MaxStaged = std::size_t(4) << 20;
// Octets a batch takes at most (at least one datagram) and keeps allocated.
// This, not the store's count, ends a flood's batches of a plant's alarm
// traps (about 7,400 of them): four times as much stored about a twentieth
// faster and took half as much memory again at the peak and after
// (docs/performance.md).
constexpr std::size_t MaxBatchBytes = std::size_t(1) << 20;
constexpr std::size_t MaxKeptBytes = std::size_t(4) << 20;

struct TRecordHead
{
    quint32 Source;
    std::uint32_t Length;
};

std::size_t RecordSize(std::size_t length)
{
    return (sizeof(TRecordHead) + length + 7) & ~std::size_t(7);
}

} // namespace

QByteArray TTrapBatch::Datagram(std::size_t i) const
{
    const TEntry& e = Entries[First + i];
    return QByteArray::fromRawData(Octets.data() + e.Offset, qsizetype(e.Length));
}

void TTrapBatch::Append(quint32 source, const char* data, std::size_t length)
{
    const std::size_t offset = Octets.size();
    Octets.insert(Octets.end(), data, data + length);
    Entries.push_back({source, std::uint32_t(offset), std::uint32_t(length)});
    LiveBytes += length;
}

void TTrapBatch::DropFront(std::size_t n)
{
    for (const std::size_t end = First + std::min(n, size()); First < end; ++First)
        LiveBytes -= Entries[First].Length;
    if (empty())
        Clear();
}

void TTrapBatch::Clear()
{
    Entries.clear();
    Octets.clear();
    First = 0;
    LiveBytes = 0;
    // A batch of unusually large datagrams does not keep its memory.
    if (Octets.capacity() > MaxKeptBytes)
        std::vector<char>().swap(Octets);
}

struct TTrapQueue::TBlock
{
    char* Base = nullptr;
    std::size_t Read = 0;
    std::size_t Write = 0;

    TBlock()
    {
        void* p =
            ::mmap(nullptr, BlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        Base = static_cast<char*>(p);
    }
    ~TBlock() { ::munmap(Base, BlockSize); }
    TBlock(const TBlock&) = delete;
    TBlock& operator=(const TBlock&) = delete;

    bool Fits(std::size_t length) const { return Write + RecordSize(length) <= BlockSize; }
    bool Empty() const { return Read == Write; }
    const TRecordHead& Head() const { return *reinterpret_cast<const TRecordHead*>(Base + Read); }
    const char* Data() const { return Base + Read + sizeof(TRecordHead); }
    void Pop() { Read += RecordSize(Head().Length); }
    void Put(quint32 source, const char* data, std::size_t length)
    {
        TRecordHead head{source, std::uint32_t(length)};
        std::memcpy(Base + Write, &head, sizeof head);
        std::memcpy(Base + Write + sizeof head, data, length);
        Write += RecordSize(length);
    }
};

TTrapQueue::TTrapQueue(std::size_t maxWaiting, std::size_t maxBytes)
    : MaxWaiting(std::max<std::size_t>(1, maxWaiting)), MaxBytes(maxBytes)
{
}

TTrapQueue::~TTrapQueue() = default;

void TTrapQueue::Append(const TIncoming& item)
{
    if (Blocks.empty() || !Blocks.back()->Fits(item.Length)) {
        if (!Spare.empty()) {
            Blocks.push_back(std::move(Spare.back()));
            Spare.pop_back();
            Blocks.back()->Read = Blocks.back()->Write = 0;
        } else {
            Blocks.push_back(std::make_unique<TBlock>());
        }
    }
    Blocks.back()->Put(item.Source, item.Data, item.Length);
    ++Queued;
    QueuedBytes += item.Length;
}

// The oldest waiting trap that no batch holds; false when there is none.
bool TTrapQueue::DropOldest()
{
    if (!Returned.empty()) {
        Returned.DropFront(1);
    } else if (Queued > 0) {
        PopQueued();
    } else {
        return false;
    }
    ++DroppedCount;
    return true;
}

// Takes the oldest queued trap off its block; an emptied block is kept
// as a spare or, when it is the last one, rewound.
void TTrapQueue::PopQueued()
{
    TBlock& front = *Blocks.front();
    QueuedBytes -= front.Head().Length;
    front.Pop();
    --Queued;
    if (front.Empty()) {
        if (Blocks.size() > 1) {
            if (Spare.size() < SpareBlocks)
                Spare.push_back(std::move(Blocks.front()));
            Blocks.pop_front();
        } else {
            front.Read = front.Write = 0;
        }
    }
}

void TTrapQueue::Push(const TIncoming* items, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const TRecordHead head{items[i].Source, std::uint32_t(items[i].Length)};
        const char* h = reinterpret_cast<const char*>(&head);
        Staged.insert(Staged.end(), h, h + sizeof head);
        Staged.insert(Staged.end(), items[i].Data, items[i].Data + items[i].Length);
    }
    // The receiving thread never waits for the storing thread while the
    // socket has datagrams: when the queue is busy they are handed over
    // with the next read, or before the thread waits for the socket.
    std::unique_lock lock(Lock, std::try_to_lock);
    if (!lock.owns_lock()) {
        if (Staged.size() < MaxStaged)
            return;
        lock.lock();
    }
    HandOver();
    lock.unlock();
    Wakeup.notify_one();
}

bool TTrapQueue::Flush()
{
    if (Staged.empty())
        return true;
    {
        std::unique_lock lock(Lock, std::try_to_lock);
        if (!lock.owns_lock())
            return false;
        HandOver();
    }
    Wakeup.notify_one();
    return true;
}

// Under Lock: the staged datagrams into the blocks, oldest first.
void TTrapQueue::HandOver()
{
    std::size_t at = 0;
    while (at < Staged.size()) {
        TRecordHead head;
        std::memcpy(&head, Staged.data() + at, sizeof head);
        const TIncoming item{head.Source, Staged.data() + at + sizeof head, head.Length};
        at += sizeof head + head.Length;
        ++ReceivedCount;
        // A datagram larger than a block is no trap; it is dropped as the
        // oldest would be.
        if (RecordSize(item.Length) > BlockSize) {
            ++DroppedCount;
            continue;
        }
        while (Returned.size() + Queued + InBatch >= MaxWaiting ||
               (QueuedBytes + Returned.Bytes() + item.Length > MaxBytes &&
                Returned.size() + Queued > 0)) {
            if (!DropOldest())
                break;
        }
        if (Returned.size() + Queued + InBatch >= MaxWaiting) {
            ++DroppedCount; // all that waits is being stored: the new one goes
            continue;
        }
        Append(item);
    }
    Staged.clear();
    if (Staged.capacity() > MaxStaged)
        std::vector<char>().swap(Staged);
}

void TTrapQueue::Release()
{
    std::lock_guard lock(Lock);
    Spare.clear();
    if (Queued == 0)
        Blocks.clear();
}

void TTrapQueue::Take(TTrapBatch& batch, std::size_t max)
{
    batch.Clear();
    std::lock_guard lock(Lock);
    // What went back in front is retried whole, in its order.
    std::swap(batch, Returned);
    while (batch.size() < max && Queued > 0 && (batch.empty() || batch.Bytes() < MaxBatchBytes)) {
        TBlock& front = *Blocks.front();
        batch.Append(front.Head().Source, front.Data(), front.Head().Length);
        PopQueued();
    }
    InBatch = batch.size();
}

void TTrapQueue::Finish(TTrapBatch& batch, std::size_t stored)
{
    batch.DropFront(stored);
    std::lock_guard lock(Lock);
    InBatch = 0;
    if (!batch.empty())
        std::swap(Returned, batch);
    batch.Clear();
}

bool TTrapQueue::WaitForTraps(std::stop_token stop, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(Lock);
    return Wakeup.wait_for(lock, stop, timeout, [this] { return Queued + Returned.size() > 0; });
}

void TTrapQueue::Wake()
{
    Wakeup.notify_all();
}

std::size_t TTrapQueue::Waiting() const
{
    std::lock_guard lock(Lock);
    return Returned.size() + Queued + InBatch;
}

quint64 TTrapQueue::Received() const
{
    std::lock_guard lock(Lock);
    return ReceivedCount;
}

quint64 TTrapQueue::Dropped() const
{
    std::lock_guard lock(Lock);
    return DroppedCount;
}

std::size_t TTrapQueue::BlockBytes() const
{
    std::lock_guard lock(Lock);
    return (Blocks.size() + Spare.size()) * BlockSize;
}
