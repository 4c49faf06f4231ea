// Reachability test by ICMP echo, behind an interface so tests can answer it.
#pragma once

#include <QString>

#include <memory>
#include <stop_token>

class IPinger
{
public:
    virtual ~IPinger() = default;
    // True when host answered one echo request within timeoutMs.
    virtual bool Ping(const QString& host, int timeoutMs) = 0;
    // The same, but a stop request ends the wait at once with false. The
    // default suits a pinger that answers without waiting.
    virtual bool StoppablePing(const QString& host, int timeoutMs, std::stop_token stop)
    {
        return !stop.stop_requested() && Ping(host, timeoutMs);
    }
};

// One echo request with 32 data bytes on a raw ICMP socket (needs
// CAP_NET_RAW), else on an unprivileged ICMP datagram socket. Any ICMP error
// for the request, or no reply, is a failure.
class TIcmpPinger : public IPinger
{
public:
    // Stopped by the thread's TSnmpStopScope token, if any.
    bool Ping(const QString& host, int timeoutMs) override;
    bool StoppablePing(const QString& host, int timeoutMs, std::stop_token stop) override;
};

// The pinger GetOidValue uses: TIcmpPinger unless one was installed.
std::shared_ptr<IPinger> CurrentPinger();
// Installs pinger (nullptr: back to TIcmpPinger); returns the one it replaces.
std::shared_ptr<IPinger> SetPinger(std::shared_ptr<IPinger> pinger);

// Installs a pinger for the lifetime of the object (tests).
class TScopedPinger
{
public:
    explicit TScopedPinger(std::shared_ptr<IPinger> pinger) : Previous(SetPinger(std::move(pinger)))
    {
    }
    ~TScopedPinger() { SetPinger(Previous); }
    TScopedPinger(const TScopedPinger&) = delete;
    TScopedPinger& operator=(const TScopedPinger&) = delete;

private:
    std::shared_ptr<IPinger> Previous;
};
