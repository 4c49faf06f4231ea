/*
 * Implements the UDP link with an IPv4 socket read without blocking plus an eventfd. Send and
 * Receive exchange single datagrams with peers given in host byte order. Wait blocks in ppoll on
 * both descriptors until data, a wake-up or the deadline, and Wake writes to the eventfd from any
 * thread. ResolveDatagramPeer turns host text into a TDatagramPeer by literal parsing first and
 * name lookup second.
 */
#include "core/snmp/datagramlink.h"

#include "core/base/logfile.h"
#include "core/base/syserror.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString LogSource = QStringLiteral("TUdpDatagramLink");

constexpr std::chrono::microseconds SpinBelow{250};

// CPU hint used inside the spin loop of Wait; on other architectures it compiles to nothing.
inline void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

bool ResolveDatagramPeer(const QString& host, const QString& defaultPort, TDatagramPeer& peer)
{
    QString name = host.trimmed();
    QString portText = defaultPort;
    const qsizetype colon = name.indexOf(u':');
    if (colon >= 0) {
        portText = name.mid(colon + 1);
        name = name.left(colon).trimmed();
    }
    bool ok = false;
    const uint port = portText.trimmed().toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        return false;
    const QByteArray text = name.toLatin1();
    if (text.isEmpty())
        return false;
    in_addr a{};
    // A dotted literal is taken as is; anything else is looked up as an IPv4 name and the first
    // result used.
    if (::inet_pton(AF_INET, text.constData(), &a) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(text.constData(), nullptr, &hints, &found) != 0 || !found)
            return false;
        a = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }
    peer.Address = ntohl(a.s_addr);
    peer.Port = quint16(port);
    return true;
}

// Buffer holds 64 KiB, enough for any UDP datagram over IPv4, and is reused by every Receive.
TUdpDatagramLink::TUdpDatagramLink(const QString& bindAddress) : Buffer(65536, Qt::Uninitialized)
{
    // Nonblocking eventfd, so Wait can drain it with a read that never blocks.
    WakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (Socket < 0) {
        WriteLog(QStringLiteral("socket: %1").arg(SystemErrorLogText(errno)), LogSource);
        return;
    }
    // Answers of a thousand agents may come together while the thread is
    // not looking; the system caps what is asked here at its own limit.
    const int size = 4 << 20;
    ::setsockopt(Socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    const int on = 1;
    ::setsockopt(Socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Port zero, from value-initialisation, makes bind pick a free port; LocalPort reports it.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    const QByteArray bind = bindAddress.trimmed().toLatin1();
    if (bind.isEmpty() || ::inet_pton(AF_INET, bind.constData(), &local.sin_addr) != 1)
        local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(Socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        WriteLog(QStringLiteral("bind to %1: %2").arg(bindAddress, SystemErrorLogText(errno)),
                 LogSource);
        ::close(Socket);
        // Socket -1 makes Send, Receive and LocalPort return early.
        Socket = -1;
    }
}

TUdpDatagramLink::~TUdpDatagramLink()
{
    if (Socket >= 0)
        ::close(Socket);
    if (WakeFd >= 0)
        ::close(WakeFd);
}

quint16 TUdpDatagramLink::LocalPort() const
{
    if (Socket < 0)
        return 0;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(Socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

bool TUdpDatagramLink::Send(const TDatagramPeer& to, const QByteArray& datagram)
{
    if (Socket < 0)
        return false;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(to.Address);
    target.sin_port = htons(to.Port);
    ssize_t sent;
    do {
        sent = ::sendto(Socket, datagram.constData(), size_t(datagram.size()), 0,
                        reinterpret_cast<const sockaddr*>(&target), sizeof target);
    } while (sent < 0 && errno == EINTR);
    return sent == datagram.size();
}

bool TUdpDatagramLink::Receive(TDatagramPeer& from, QByteArray& datagram)
{
    if (Socket < 0)
        return false;
    for (;;) {
        sockaddr_in source{};
        socklen_t length = sizeof source;
        // MSG_DONTWAIT keeps Receive from blocking; waiting belongs to Wait.
        const ssize_t got = ::recvfrom(Socket, Buffer.data(), size_t(Buffer.size()), MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&source), &length);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // EAGAIN: nothing more; an ICMP error for an earlier datagram is
            // not an answer either, and the agent's time-out stands.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return false;
            // Other errors are skipped and the next datagram is tried.
            continue;
        }
        from.Address = ntohl(source.sin_addr.s_addr);
        from.Port = ntohs(source.sin_port);
        // Copied out so Buffer can be reused for the next datagram.
        datagram = QByteArray(Buffer.constData(), qsizetype(got));
        return true;
    }
}

void TUdpDatagramLink::Wait(Monotonic deadline)
{
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= Monotonic::duration::zero())
        return;
    // Going to sleep and being woken costs a thread tens of microseconds,
    // hundreds on a busy machine: a paced start of 100,000 devices 50 us
    // apart took three times its schedule. So short waits are spun. An
    // answer or a wake-up then waits at most this long.
    if (left < SpinBelow) {
        while (std::chrono::steady_clock::now() < deadline)
            SpinPause();
        return;
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    // The remaining time split into seconds and nanoseconds for ppoll.
    timespec timeout{time_t(ns / 1000000000), long(ns % 1000000000)};
    pollfd fds[2] = {{Socket, POLLIN, 0}, {WakeFd, POLLIN, 0}};
    // ppoll: the sub-millisecond deadlines of a paced start are kept.
    if (::ppoll(fds, 2, &timeout, nullptr) > 0 && (fds[1].revents & POLLIN)) {
        std::uint64_t count = 0;
        [[maybe_unused]] auto n = ::read(WakeFd, &count, sizeof count);
    }
}

void TUdpDatagramLink::Wake()
{
    // eventfd adds the value to its counter, so several Wakes before a Wait end just that one
    // Wait.
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(WakeFd, &one, sizeof one);
}
