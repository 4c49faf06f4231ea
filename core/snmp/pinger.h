// Reachability test by ICMP echo, behind an interface so tests can answer it.
#pragma once

#include <QString>

#include <memory>

class IPinger
{
public:
    virtual ~IPinger() = default;
    // True when host answered one echo request within timeoutMs.
    virtual bool Ping(const QString& host, int timeoutMs) = 0;
};

// One echo request with 32 data bytes on a raw ICMP socket (needs
// CAP_NET_RAW), else on an unprivileged ICMP datagram socket. Any ICMP error
// for the request, or no reply, is a failure.
class TIcmpPinger : public IPinger
{
public:
    bool Ping(const QString& host, int timeoutMs) override;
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
