// One UDP socket that talks to many agents at once: requests go out to any
// address, every datagram that comes back is read with its source, and one
// wait covers the socket, a deadline and a wake-up from another thread.
// The presence poller runs all its probes over one such link; tests give it
// one of their own.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// An IPv4 address and UDP port, both in host order.
struct TDatagramPeer
{
    quint32 Address = 0;
    quint16 Port = 0;
    bool operator==(const TDatagramPeer&) const = default;
};

// host: dotted IPv4 or a name, optionally ":port" (else defaultPort, a
// decimal text). False when it names no IPv4 address or no valid port.
bool ResolveDatagramPeer(const QString& host, const QString& defaultPort, TDatagramPeer& peer);

class IDatagramLink
{
public:
    using Monotonic = std::chrono::steady_clock::time_point;
    virtual ~IDatagramLink() = default;
    // One datagram out; false when it could not be sent.
    virtual bool Send(const TDatagramPeer& to, const QByteArray& datagram) = 0;
    // The next datagram that has come, without waiting; false when none.
    virtual bool Receive(TDatagramPeer& from, QByteArray& datagram) = 0;
    // Returns when a datagram may have come, deadline has passed or Wake
    // was called (since the last Wait returned). The real link spins
    // through waits shorter than a thread's wake-up, and then returns at
    // the deadline only.
    virtual void Wait(Monotonic deadline) = 0;
    // Ends the current or next Wait at once; from any thread.
    virtual void Wake() = 0;
};

// The real link: a socket bound to bindAddress (empty or not an address:
// any) and a free port. A socket that cannot be made or bound is logged;
// every send on it then fails.
class TUdpDatagramLink : public IDatagramLink
{
public:
    explicit TUdpDatagramLink(const QString& bindAddress);
    ~TUdpDatagramLink() override;
    TUdpDatagramLink(const TUdpDatagramLink&) = delete;
    TUdpDatagramLink& operator=(const TUdpDatagramLink&) = delete;

    bool Send(const TDatagramPeer& to, const QByteArray& datagram) override;
    bool Receive(TDatagramPeer& from, QByteArray& datagram) override;
    void Wait(Monotonic deadline) override;
    void Wake() override;
    // The bound port (0 when the socket is missing).
    quint16 LocalPort() const;

private:
    int Socket = -1;
    int WakeFd = -1; // eventfd
    QByteArray Buffer;
};
