/*
 * Carries out single SNMP exchanges, each on a connected UDP socket of its own. The wait uses poll
 * on that socket and on an eventfd that a stop request writes, so a stop ends the wait at once.
 * Exchange makes the attempts and matches the reply; the get, get-next and set wrappers choose the
 * PDU type, build the one variable and read what they need from the reply.
 */
#include "core/alarm/stoppablesnmp.h"

#include "core/base/globals.h"
#include "core/snmp/devicebase.h"
#include "core/snmp/pinger.h"
#include "core/snmp/snmprec.h"
#include "core/snmp/snmpsend.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>

namespace {

class TFd
{
public:
    // Owns one descriptor and closes it at scope exit; it cannot be copied, so two owners never
    // close the same descriptor.
    explicit TFd(int fd) : Fd(fd) {}
    ~TFd()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Fd;
};

// Only dotted IPv4 text is accepted; the port is stored in network order.
bool Address(const QString& text, quint16 port, sockaddr_in& out)
{
    out = {};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    return ::inet_pton(AF_INET, text.toLatin1().constData(), &out.sin_addr) == 1;
}

// One request of type pduType carrying variable with the station's
// attempts; reply is the answer to it. An answer that accepted refuses
// (a set's error status) makes the next attempt.
bool Exchange(int pduType, const TSNMPMib& variable, const QString& community, const QString& host,
              std::stop_token stop, TSNMPRec& reply, bool (*accepted)(const TSNMPRec&) = nullptr)
{
    QString address = host.trimmed();
    quint16 port = quint16(SnmpDefaultPort().toUInt());
    // A "host:port" text overrides the default port; a port text that is not a number gives port
    // 0.
    if (const qsizetype colon = address.indexOf(u':'); colon >= 0) {
        port = quint16(address.mid(colon + 1).toUInt());
        address = address.left(colon);
    }
    sockaddr_in target{};
    if (!Address(address, port, target))
        return false;
    const QString local =
        LocalIP.trimmed().isEmpty() ? QStringLiteral("0.0.0.0") : LocalIP.trimmed();
    sockaddr_in bindTo{};
    if (!Address(local, 0, bindTo))
        return false;

    TFd sock(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    TFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    // Connecting makes the kernel pass on only datagrams from the target, so a reply from any
    // other address never reaches recv.
    if (sock.Fd < 0 || wake.Fd < 0 ||
        ::bind(sock.Fd, reinterpret_cast<sockaddr*>(&bindTo), sizeof bindTo) != 0 ||
        ::connect(sock.Fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0)
        return false;
    // Runs at once if stop was already requested. The eventfd is never drained, so once it is
    // written every later poll returns at once and the stop check then returns false.
    std::stop_callback onStop(stop, [&wake] {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wake.Fd, &one, sizeof one);
    });

    static thread_local std::mt19937 random{std::random_device{}()};
    // A random 30-bit start, incremented before each attempt, gives every attempt its own id.
    std::int32_t requestId = std::int32_t(random() & 0x3FFFFFFF);
    const int timeoutMs = SnmpDefaultTimeout();
    QByteArray datagram(65536, Qt::Uninitialized);
    for (int attempt = 0; attempt < SingleAttemptCount; ++attempt) {
        TSNMPRec query;
        query.Community = community;
        query.PduType = pduType;
        query.RequestId = ++requestId;
        query.AddVarbind(variable.Oid, variable.Value, variable.ValueType);
        const QByteArray out = query.Encode();
        if (::send(sock.Fd, out.constData(), size_t(out.size()), 0) != out.size())
            continue;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            if (stop.stop_requested())
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd fds[2] = {{sock.Fd, POLLIN, 0}, {wake.Fd, POLLIN, 0}};
            // A poll woken by the eventfd, or ended by its time-out, loops back to the stop and
            // deadline checks.
            if (::poll(fds, 2, int(left.count())) <= 0 || !(fds[0].revents & POLLIN))
                continue;
            const ssize_t got = ::recv(sock.Fd, datagram.data(), size_t(datagram.size()), 0);
            // An ICMP error, a stray datagram or a late answer to an earlier
            // attempt: keep waiting for this one.
            if (got < 0 || !reply.Decode(datagram.left(got)) || reply.PduType != 0xA2 ||
                reply.RequestId != query.RequestId)
                continue;
            // A refused answer ends this attempt's wait, and the next attempt is sent at once.
            if (!accepted || accepted(reply))
                return true;
            break;
        }
    }
    return false;
}

} // namespace

bool StoppableGetNext(QString& oid, const QString& community, const QString& host, QString& value,
                      std::stop_token stop)
{
    value.clear();
    TSNMPRec reply;
    if (!Exchange(0xA1, TSNMPMib{oid, QString(), 0x05}, community, host, stop, reply))
        return false;
    if (const TSNMPMib* first = reply.VarbindAt(0)) {
        const QString asked = oid;
        oid = first->Oid;
        value = first->Value;
        // An error status of 2 (noSuchName), or a returned OID that is not beyond the one asked,
        // marks the end of the walk, so a walk cannot loop on an agent that answers out of order.
        // A reply with no variable leaves oid unchanged and value empty, yet the call still
        // returns true.
        if (reply.ErrorStatus == 2 || CompareOids(oid, asked) <= 0)
            oid = EndOfWalkOid;
    }
    return true;
}

bool StoppableGetOidValue(const QString& oid, const QString& community, const QString& host,
                          QString& value, std::stop_token stop)
{
    // When the ping gets no echo, no request goes out, so an unreachable host costs only the
    // ping's wait.
    if (stop.stop_requested() || !CurrentPinger()->Ping(host, PingTimeoutMs))
        return false;
    TSNMPRec reply;
    if (!Exchange(0xA0, TSNMPMib{oid, QString(), 0x05}, community, host, stop, reply))
        return false;
    value = reply.ValueOf(oid);
    return true;
}

bool StoppableSetOidValue(const QString& oid, const QString& community, const QString& host,
                          const QString& value, int valueType, std::stop_token stop)
{
    TSNMPRec reply;
    return Exchange(0xA3, TSNMPMib{oid, value, valueType}, community, host, stop, reply,
                    [](const TSNMPRec& r) { return r.ErrorStatus == 0; });
}
