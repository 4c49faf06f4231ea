// The traps waiting to be stored: datagrams as the socket gave them, oldest
// first, packed into large blocks of memory that are given back to the system
// once emptied, so a burst or a database outage costs memory only while it
// lasts. The socket thread appends, the storing thread takes batches; a batch
// that could not be stored goes back in front and is taken first again.
#pragma once

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

// Datagrams taken together, their octets in one buffer.
class TTrapBatch
{
public:
    struct TEntry
    {
        quint32 Source = 0; // IPv4, network order
        std::uint32_t Offset = 0;
        std::uint32_t Length = 0;
    };

    std::size_t size() const { return Entries.size() - First; }
    bool empty() const { return size() == 0; }
    quint32 Source(std::size_t i) const { return Entries[First + i].Source; }
    // The octets of entry i, valid while the batch is unchanged.
    QByteArray Datagram(std::size_t i) const;
    void Append(quint32 source, const char* data, std::size_t length);
    void DropFront(std::size_t n);
    void Clear();
    // Octets of the entries still in the batch (not of those dropped from
    // its front, whose octets stay in the buffer until it is cleared).
    std::size_t Bytes() const { return LiveBytes; }

private:
    std::vector<TEntry> Entries;
    std::vector<char> Octets;
    std::size_t First = 0; // entries before it are gone
    std::size_t LiveBytes = 0;
};

class TTrapQueue
{
public:
    // Waiting traps at most, and their octets at most (a flood of large
    // datagrams must not take the machine's memory either).
    static constexpr std::size_t DefaultMaxWaiting = 1000000;
    static constexpr std::size_t DefaultMaxBytes = std::size_t(256) << 20;

    explicit TTrapQueue(std::size_t maxWaiting = DefaultMaxWaiting,
                        std::size_t maxBytes = DefaultMaxBytes);
    ~TTrapQueue();
    TTrapQueue(const TTrapQueue&) = delete;
    TTrapQueue& operator=(const TTrapQueue&) = delete;

    // One datagram of a read, as the socket thread hands it over.
    struct TIncoming
    {
        quint32 Source = 0; // network order
        const char* Data = nullptr;
        std::size_t Length = 0;
    };
    // Appends, oldest first (one thread only). Past a bound the oldest
    // waiting traps are dropped (never the ones of a batch being stored)
    // and counted. While the storing thread holds the queue, the datagrams
    // are held back until the next Push or Flush.
    void Push(const TIncoming* items, std::size_t count);
    // Hands over what Push held back (the pushing thread, before it
    // waits); false when the queue is busy and nothing was handed over.
    bool Flush();
    // Gives the memory of emptied blocks back to the system (when traps
    // have stopped coming for a while).
    void Release();

    // Moves up to max of the oldest traps into batch (emptied first); what
    // went back in front is taken whole. They still count as waiting until
    // Finish.
    void Take(TTrapBatch& batch, std::size_t max);
    // The first stored entries of the batch are done; the rest go back in
    // front, to be taken first again.
    void Finish(TTrapBatch& batch, std::size_t stored);

    // Waits until a trap waits, up to timeout or stop; true when one does.
    bool WaitForTraps(std::stop_token stop, std::chrono::milliseconds timeout);
    // Wakes WaitForTraps (stopping).
    void Wake();

    // Traps waiting (in a batch being stored too).
    std::size_t Waiting() const;
    // Traps pushed and dropped since the start.
    quint64 Received() const;
    quint64 Dropped() const;
    // Memory held by the blocks, empty spare ones included (tests).
    std::size_t BlockBytes() const;

private:
    struct TBlock;
    bool DropOldest();
    void PopQueued();
    void Append(const TIncoming& item);
    void HandOver();

    const std::size_t MaxWaiting;
    const std::size_t MaxBytes;
    mutable std::mutex Lock;
    std::condition_variable_any Wakeup;
    std::deque<std::unique_ptr<TBlock>> Blocks;
    std::vector<std::unique_ptr<TBlock>> Spare;
    TTrapBatch Returned;      // back from a batch that was not stored
    std::vector<char> Staged; // pushed, not handed over yet (pushing thread only)
    std::size_t Queued = 0;   // in the blocks
    std::size_t QueuedBytes = 0;
    std::size_t InBatch = 0; // taken, not finished
    quint64 ReceivedCount = 0;
    quint64 DroppedCount = 0;
};
