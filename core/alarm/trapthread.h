// The trap receiver: one thread listening for SNMPv1 traps on UDP port 162
// (HALVEX_TRAP_PORT when set) of the local address, handing each datagram to
// a TTrapHandler.
#pragma once

#include "core/alarm/traphandler.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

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
    // Ends the receiver at once and waits for it; a datagram being handled
    // is finished first.
    void Stop();
    bool Running() const { return Thread.joinable(); }
    quint16 BoundPort() const { return Port; }
    // Datagrams taken from the socket so far, and of those the ones whose
    // handling has ended.
    quint64 Received() const { return Count; }
    quint64 Handled() const { return Done; }

private:
    void Run(std::stop_token stop);

    std::unique_ptr<TTrapHandler> Handler;
    int Socket = -1;
    int WakePipe[2] = {-1, -1};
    quint16 Port = 0;
    std::atomic<quint64> Count{0};
    std::atomic<quint64> Done{0};
    std::jthread Thread;
};
