// Whether this process may open an ICMP socket (raw, or the unprivileged
// datagram kind). A process holding CAP_NET_RAW (root, as under CI) may always
// open a raw one, so there a missing socket is a fault, not a reason to pass
// over the test; only a process without the capability, on a machine whose
// ping group range leaves it out, skips.
#pragma once

#include <QFile>
#include <QtGlobal>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

inline bool IcmpSocketAvailable()
{
    for (int type : {SOCK_RAW, SOCK_DGRAM}) {
        const int fd = ::socket(AF_INET, type, IPPROTO_ICMP);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

// True when this process's effective capabilities include CAP_NET_RAW.
inline bool HasNetRawCapability()
{
    constexpr int capNetRaw = 13;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("CapEff:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> capNetRaw) & 1U;
    return false;
}

// Ends the calling test when no ICMP socket opens: a failure under CI or where
// the process may open raw sockets, a skip only elsewhere.
#define HALVEX_REQUIRE_ICMP()                                                                      \
    do {                                                                                           \
        if (!IcmpSocketAvailable()) {                                                              \
            if (qEnvironmentVariableIsSet("CI") || HasNetRawCapability())                          \
                FAIL() << "no ICMP socket could be opened, though this process may open one";      \
            GTEST_SKIP() << "neither a raw nor a datagram ICMP socket may be opened here";         \
        }                                                                                          \
    } while (false)
