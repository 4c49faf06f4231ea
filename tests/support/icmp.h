// Whether this process may open an ICMP socket (raw, or the unprivileged
// datagram kind). CI runs as root, where a raw socket is always allowed, so
// there a missing socket is a fault of the machine's set-up, not a reason to
// pass over the test.
#pragma once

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

// Ends the calling test: a failure under CI, a skip elsewhere.
#define HALVEX_REQUIRE_ICMP()                                                                      \
    do {                                                                                           \
        if (!IcmpSocketAvailable()) {                                                              \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                FAIL() << "no ICMP socket can be opened under CI";                                 \
            GTEST_SKIP() << "neither a raw nor a datagram ICMP socket may be opened here";         \
        }                                                                                          \
    } while (false)
