// The trap receiver: one thread listening for SNMPv1 traps on UDP port 162
// (HALVEX_TRAP_PORT when set) of the local address and decoding them, and one
// storing them through a TTrapHandler in batches bounded in size and time.
// The socket is emptied as fast as datagrams come, so a burst waits in
// memory rather than overflowing the socket's buffer.
#pragma once

#include "core/alarm/traphandler.h"

#include <QString>

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TSNMPRec;

// A queue of fixed room whose slots are made once: putting and taking
// allocate and free nothing (the two threads would wait for each other's
// allocator otherwise).
template <typename T> class TFixedQueue
{
public:
    explicit TFixedQueue(std::size_t room) : Slots(room) {}
    bool empty() const { return Count == 0; }
    std::size_t size() const { return Count; }
    // The caller checks the room first.
    void push_back(T value)
    {
        Slots[(Head + Count) % Slots.size()] = std::move(value);
        ++Count;
    }
    T take_front()
    {
        T value = std::move(Slots[Head]);
        Head = (Head + 1) % Slots.size();
        --Count;
        return value;
    }
    void clear()
    {
        while (!empty())
            take_front();
    }

private:
    std::vector<T> Slots;
    std::size_t Head = 0;
    std::size_t Count = 0;
};

class TTrapThread
{
public:
    // The port the receiver binds: HALVEX_TRAP_PORT, else 162.
    static quint16 ConfiguredPort();

    // handler is owned by the thread and used on it alone.
    explicit TTrapThread(std::unique_ptr<TTrapHandler> handler);
    ~TTrapThread(); // Stop
    TTrapThread(const TTrapThread&) = delete;
    TTrapThread& operator=(const TTrapThread&) = delete;

    // Binds LocalIP and port (ConfiguredPort() when 0) and starts receiving.
    // False when the port cannot be bound; that is logged once and no
    // thread runs.
    bool Start(quint16 port = 0);
    // Ends the receiver at once and waits for it; the batch being stored is
    // finished first, traps still waiting are dropped (not acknowledged, so
    // the devices send them again).
    void Stop();
    bool Running() const { return Thread.joinable(); }
    quint16 BoundPort() const { return Port; }
    // Datagrams taken from the socket so far, and of those the ones whose
    // handling has ended.
    quint64 Received() const { return Count; }
    quint64 Handled() const { return Done; }
    // Datagrams dropped because too many waited to be stored.
    quint64 Overflowed() const { return Lost; }

    // Traps waiting to be stored at most.
    static constexpr std::size_t MaxWaiting = 100000;
    // A batch ends after this many traps or this long, whichever is first:
    // it bounds how long the database's write lock is held.
    static constexpr std::size_t MaxBatch = 2000;
    static constexpr std::chrono::milliseconds MaxBatchTime{100};

private:
    struct TReceived;
    void Receive(std::stop_token stop);
    void Store(std::stop_token stop);

    std::unique_ptr<TTrapHandler> Handler;
    int Socket = -1;
    int WakePipe[2] = {-1, -1};
    quint16 Port = 0;
    std::atomic<quint64> Count{0};
    std::atomic<quint64> Done{0};
    std::atomic<quint64> Lost{0};
    std::mutex QueueLock;
    std::condition_variable_any QueueWake;
    TFixedQueue<std::unique_ptr<TReceived>> Waiting; // room for MaxWaiting
    // Traps stored, handed back to the socket thread to be filled again:
    // what it allocated is freed and reused there, not freed by the storing
    // thread, whose frees would wait for the allocator's lock of the other.
    std::vector<std::unique_ptr<TReceived>> Spent;
    std::jthread Storer;
    std::jthread Thread;
};
