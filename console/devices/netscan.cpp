/*
 * Scans an IPv4 range for hosts by sending each address a NetBIOS node status query over UDP from
 * one worker thread and watching how the address reacts. A queued ICMP port-unreachable error
 * names a host and reports it through OnHostFound; a reply only ends the wait for that address.
 * Every callback is posted to the thread that created the scanner, and the worker waits until the
 * owner has seen each address before querying it. An eventfd lets Stop wake the worker at once,
 * and Start refuses while a scan is running.
 */
#include "console/devices/netscan.h"

#include "core/base/syserror.h"
#include "core/ui/stationutils.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMetaObject>
#include <QStringList>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint16 NetBiosPort = 137;

std::optional<quint32> AddressNumber(const QString& text)
{
    if (!IsValidIP(text))
        return std::nullopt;
    QStringList parts = text.split(QLatin1Char('.'));
    quint32 n = 0;
    for (const QString& p : parts)
        n = (n << 8) | quint32(p.trimmed().toUInt());
    return n;
}

QString AddressText(const in_addr& address)
{
    // s_addr is in network byte order, so it is converted to host order before QHostAddress
    // formats it.
    return QHostAddress(ntohl(address.s_addr)).toString();
}

} // namespace

QByteArray NodeStatusQuery()
{
    // A 12-byte header that is zero except for the question count, followed by a length-prefixed
    // 32-byte encoded name, its terminating zero, and then type and class as 16-bit big-endian
    // values.
    QByteArray q(12, '\0');
    q[5] = 1; // one question
    q.append(char(32));
    q.append("CKAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    q.append('\0');
    q.append('\0');
    q.append(char(0x21)); // NBSTAT
    q.append('\0');
    q.append(char(1)); // IN
    return q;
}

QStringList ScanAddresses(const QString& first, const QString& last)
{
    const auto from = AddressNumber(first);
    const auto to = AddressNumber(last);
    QStringList addresses;
    // An invalid endpoint or a reversed range gives an empty list.
    if (!from || !to || *to < *from)
        return addresses;
    for (quint64 n = *from; n <= *to; ++n) {
        const quint32 low = quint32(n) & 0xFF;
        if (low == 0 || low == 255)
            continue;
        addresses << QHostAddress(quint32(n)).toString();
    }
    return addresses;
}

TNbt::TNbt() : Context(std::make_unique<QObject>())
{
    // If eventfd fails, Wake stays negative. Stop then takes effect at the latest when the current
    // wait runs out.
    Wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (Socket < 0) {
        SetupError = QString::number(errno) + QStringLiteral("  Socket创建失败");
        return;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Bound to any local address on a system-chosen port, so replies and errors for every query
    // return to this one socket.
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(Socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        SetupError = QStringLiteral("bind fail");
        return;
    }
    int on = 1;
    // IP_RECVERR makes ICMP errors for sent datagrams readable from the error queue, which is how
    // Await detects unreachable ports.
    if (::setsockopt(Socket, IPPROTO_IP, IP_RECVERR, &on, sizeof on) != 0)
        SetupError = SystemErrorText(errno);
}

void TNbt::Stop()
{
    {
        // Setting the flag under the mutex keeps it from slipping between the worker's predicate
        // check and its wait.
        std::lock_guard lock(HandOver);
        StopFlag = true;
    }
    HandedOver.notify_all();
    // Ends the wait for an address at once, however long its interval.
    if (Wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(Wake, &one, sizeof one);
    }
}

TNbt::~TNbt()
{
    // The stop ends the scan's wait at once, so the join does not hold the
    // window whatever interval the operator typed.
    Stop();
    if (Thread.joinable())
        Thread.join();
    // Resetting the context after the join discards queued calls, so none of them runs against a
    // destroyed scanner.
    Context.reset(); // drops the calls still queued
    if (Socket >= 0)
        ::close(Socket);
    if (Wake >= 0)
        ::close(Wake);
}

bool TNbt::Start()
{
    if (Running() || Socket < 0)
        return false;
    // The previous scan has ended (not Running): it only returns now.
    if (Thread.joinable())
        Thread.join();
    if (Wake >= 0) {
        std::uint64_t stops = 0;
        // Consumes any wake-ups left by earlier stops, so the new scan's first poll does not
        // return at once.
        [[maybe_unused]] const auto n = ::read(Wake, &stops, sizeof stops);
    }
    StopFlag = false;
    Ended = false;
    RunOut = 0;
    Announced = 0;
    Thread =
        std::thread(&TNbt::Run, this, ScanAddresses(FirstAddress, LastAddress), qMax(1, Interval));
    return true;
}

void TNbt::Post(std::function<void()> call)
{
    // The queued call runs in the thread that owns Context, which is the thread that created the
    // scanner.
    QMetaObject::invokeMethod(Context.get(), std::move(call), Qt::QueuedConnection);
}

bool TNbt::SendQuery(const QString& address)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(NetBiosPort);
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &to.sin_addr) != 1)
        return false;
    const QByteArray query = NodeStatusQuery();
    // Success means the whole query went out as one datagram.
    return ::sendto(Socket, query.constData(), size_t(query.size()), 0,
                    reinterpret_cast<sockaddr*>(&to), sizeof to) == query.size();
}

void TNbt::Run(QStringList addresses, int interval)
{
    const auto finished = [this] {
        Ended = true;
        Post([this] {
            if (OnScanFinished)
                OnScanFinished();
        });
    };
    quint64 step = 0;
    for (const QString& address : addresses) {
        if (StopFlag) {
            finished();
            return;
        }
        // The owner sees the address before it is queried; a stop it asks
        // for meanwhile ends the scan here.
        ++step;
        Post([this, address, step] {
            Current = address;
            if (OnScanProgress)
                OnScanProgress();
            {
                std::lock_guard lock(HandOver);
                Announced = step;
            }
            HandedOver.notify_all();
        });
        {
            std::unique_lock lock(HandOver);
            // The worker blocks until the owner's posted call has recorded this step, or until a
            // stop.
            HandedOver.wait(lock, [&] { return Announced >= step || StopFlag; });
        }
        if (StopFlag) {
            finished();
            return;
        }
        if (!SendQuery(address)) {
            const QString error = SystemErrorText(errno);
            Post([this, error] {
                // The owner's handler decides: true stops the scan before the next address, false
                // moves on without waiting for a reaction.
                if (OnSendFailed && OnSendFailed(error))
                    StopFlag = true;
            });
            continue;
        }
        Await(address, interval);
    }
    finished();
}

bool TNbt::Await(const QString& current, int ms)
{
    QDeadlineTimer deadline(ms);
    bool reacted = false;
    while (!reacted && !StopFlag) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            // RunOut counts the addresses whose interval passed with no reaction.
            ++RunOut;
            break;
        }
        pollfd p[2] = {{Socket, POLLIN, 0}, {Wake, POLLIN, 0}};
        // A timeout, a poll error or a wake-up only on the eventfd goes back to the loop test,
        // which ends the wait on a stop or a spent deadline.
        if (::poll(p, Wake >= 0 ? 2 : 1, int(left)) <= 0 || p[0].revents == 0)
            continue;
        // Port-unreachable answers: queued errors naming the queried address.
        for (;;) {
            char control[512];
            char payload[64];
            sockaddr_in from{};
            iovec io{payload, sizeof payload};
            msghdr msg{};
            msg.msg_name = &from;
            msg.msg_namelen = sizeof from;
            msg.msg_iov = &io;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            if (::recvmsg(Socket, &msg, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
                break;
            for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR)
                    continue;
                const auto* e = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(c));
                // Keeps only ICMP destination-unreachable errors (type 3) with the
                // port-unreachable code (3).
                if (e->ee_origin != SO_EE_ORIGIN_ICMP || e->ee_type != 3 || e->ee_code != 3)
                    continue;
                const QString host = AddressText(from.sin_addr);
                // Hosts other than the current one are still reported, e.g. a late answer to an
                // earlier query, but only the current host ends the wait.
                reacted = reacted || host == current;
                Post([this, host] {
                    if (OnHostFound)
                        OnHostFound(host);
                });
            }
        }
        // Replies: the host runs a name service; it reacted, nothing to report.
        for (int refusals = 0;;) {
            char buffer[500];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = ::recvfrom(Socket, buffer, sizeof buffer, MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &length);
            if (n < 0) {
                // Besides "nothing more", only the pending error of an
                // unreachable port (read above) is worth another try.
                if (errno != ECONNREFUSED || ++refusals > 4)
                    break;
                continue;
            }
            reacted = reacted || AddressText(from.sin_addr) == current;
        }
    }
    return reacted;
}
