// The trap receiver: one thread listening for SNMPv1 traps on UDP port 162
// (HALVEX_TRAP_PORT when set) of the local address, and one storing them
// through a TTrapHandler in batches (TTrapStore). The listening thread only
// moves datagrams from the socket into memory, many per system call, so a
// burst waits in memory rather than overflowing the socket's buffer; the
// storing thread decodes and stores them, and a third composes the notices
// of each stored batch (TNoticeRelay). A port that cannot be bound is
// shown to the operator once and tried again every BindRetry.
#pragma once

#include "core/alarm/alarmclock.h"
#include "core/alarm/noticerelay.h"
#include "core/alarm/traphandler.h"
#include "core/alarm/trapqueue.h"
#include "core/alarm/trapstore.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// What tests and the benchmark change; the defaults are the station's.
struct TTrapThreadOptions
{
    std::shared_ptr<IAlarmClock> Clock; // waits between attempts; the system's when empty
    // The socket's receive buffer asked for; the system grants at most
    // net.core.rmem_max (twice that, by its own count).
    int ReceiveBuffer = 16 * 1024 * 1024;
    std::size_t MaxWaiting = TTrapQueue::DefaultMaxWaiting;
    TTrapStore::RunLog RunLog; // the run log (WriteSystemLog for the station); none when empty
};

class TTrapThread
{
public:
    // The port the receiver binds: HALVEX_TRAP_PORT, else 162.
    static quint16 ConfiguredPort();

    static constexpr std::chrono::seconds BindRetry{10};
    static constexpr std::size_t MaxBatch = TTrapStore::MaxBatch;

    // handler is owned by the thread and used on it alone.
    explicit TTrapThread(std::unique_ptr<TTrapHandler> handler, TTrapThreadOptions options = {});
    ~TTrapThread(); // Stop
    TTrapThread(const TTrapThread&) = delete;
    TTrapThread& operator=(const TTrapThread&) = delete;

    // Binds LocalIP and port (ConfiguredPort() when 0) and starts receiving.
    // False when the port cannot be bound now: that is logged, one box
    // tells the operator, and the bind is tried again every BindRetry until
    // it succeeds (then a run-log line says so) or Stop.
    bool Start(quint16 port = 0);
    // Ends the receiver and waits for it; the batch being stored is
    // finished first, traps still waiting are dropped (not acknowledged, so
    // the devices send them again).
    void Stop();
    // Bound and receiving.
    bool Running() const { return Listening; }
    quint16 BoundPort() const { return Port; }
    // Datagrams taken from the socket so far, and of those the ones whose
    // handling has ended (stored, refused by the handler, or dropped).
    quint64 Received() const { return Queue.Received(); }
    quint64 Handled() const { return Storer.Handled() + Queue.Dropped(); }
    // Datagrams dropped because too many waited to be stored.
    quint64 Overflowed() const { return Queue.Dropped(); }
    std::size_t Waiting() const { return Queue.Waiting(); }
    // Datagrams the system dropped on the socket before they were read
    // (its buffer was full), as the socket last told.
    quint64 SystemDropped() const { return SocketDrops; }
    // Notices of stored traps not yet passed on (made on a thread of their
    // own), and a wait until there are none (tests, benchmarks).
    std::size_t NoticesWaiting() const { return Relay.Waiting(); }
    bool WaitNotices(int timeoutMs) { return Relay.WaitIdle(timeoutMs); }

private:
    // why: the error number of a failure, or -1 for a local address that is
    // not an IPv4 address.
    int OpenSocket(quint16 port, int& why);
    bool BindLater(std::stop_token stop, quint16 port, int why);
    void Receive(std::stop_token stop, quint16 port, int why);
    void Store(std::stop_token stop);

    std::unique_ptr<TTrapHandler> Handler;
    TNoticeRelay Relay;
    TTrapThreadOptions Options;
    std::shared_ptr<IAlarmClock> Clock;
    TTrapQueue Queue;
    TTrapStore Storer;
    QString Address;
    int Socket = -1;
    int WakePipe[2] = {-1, -1};
    std::atomic<quint16> Port{0};
    std::atomic<bool> Listening{false};
    std::atomic<quint64> SocketDrops{0};
    bool BufferLogged = false;
    std::jthread StoreThread;
    std::jthread Thread;
};
