/*
 * Implements the SNMPv1 client over one connected IPv4 UDP socket per TSNMPSend, opened by the
 * first SendQuery and kept. The caller fills Query; SendQuery sends it and reads datagrams until
 * one decodes as a reply with Query's request id, storing it in Reply and its sender in ReplyFrom.
 * GetNextStep and the single-shot functions build Query and then call SendQuery. Each single-shot
 * call makes its own client, so its socket closes when the call returns.
 */
#include "core/snmp/snmpsend.h"

#include "core/base/globals.h"
#include "core/snmp/datagramlink.h"
#include "core/snmp/socketwait.h"

#include <QStringList>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

// An unset, non-numeric, zero or negative value falls back to 5000 ms.
int SnmpDefaultTimeout()
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue("HALVEX_SNMP_TIMEOUT_MS", &ok);
    return (ok && v > 0) ? v : 5000;
}

// Only 1..65535 is accepted; for example 0 or 70000 gives "161".
QString SnmpDefaultPort()
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue("HALVEX_SNMP_PORT", &ok);
    return (ok && v > 0 && v < 65536) ? QString::number(v) : QStringLiteral("161");
}

// Arcs compare as numbers, so "1.3.6" sorts before "1.3.10", and a non-numeric or empty arc counts
// as 0. When all shared arcs are equal, the shorter OID comes first: "1.3" is before "1.3.0".
int CompareOids(const QString& a, const QString& b)
{
    const QList<QStringView> x = QStringView(a).split(u'.');
    const QList<QStringView> y = QStringView(b).split(u'.');
    for (qsizetype i = 0; i < x.size() && i < y.size(); ++i) {
        const qulonglong u = x.at(i).toULongLong();
        const qulonglong v = y.at(i).toULongLong();
        if (u != v)
            return u < v ? -1 : 1;
    }
    if (x.size() == y.size())
        return 0;
    return x.size() < y.size() ? -1 : 1;
}

TSNMPSend::TSNMPSend()
    : TargetPort(SnmpDefaultPort()), BindAddress(LocalIP), Timeout(SnmpDefaultTimeout())
{
}

TSNMPSend::~TSNMPSend()
{
    if (Socket >= 0)
        ::close(Socket);
}

// A failed resolution, socket, bind or connect leaves Socket at -1, so the next SendQuery tries
// again.
bool TSNMPSend::OpenSocket()
{
    if (Socket >= 0)
        return true;
    TDatagramPeer peer;
    if (!ResolveDatagramPeer(TargetHost, TargetPort, peer))
        return false;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(peer.Address);
    target.sin_port = htons(peer.Port);

    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = 0;
    // A blank or unparsable BindAddress binds to every local address; port 0 lets the system pick
    // the source port.
    const QString bind = BindAddress.trimmed();
    if (bind.isEmpty() || inet_pton(AF_INET, bind.toLatin1().constData(), &local.sin_addr) != 1)
        local.sin_addr.s_addr = htonl(INADDR_ANY);

    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int on = 1;
    // The alarm synchronisation goes to a broadcast address.
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        ::close(fd);
        return false;
    }
    Socket = fd;
    return true;
}

bool TSNMPSend::SendQuery()
{
    const std::stop_token stop = EffectiveSnmpStop(Stop);
    // A stop that is already requested sends nothing and leaves Reply cleared, as a timed-out
    // query does.
    if (stop.stop_requested()) {
        Reply.Clear();
        ReplyFrom = QStringLiteral("0.0.0.0");
        return false;
    }
    if (!OpenSocket())
        return false;
    const QByteArray out = Query.Encode();
    ssize_t sent;
    // Sending is retried only when a signal interrupted it; a short send counts as a failure.
    do {
        sent = ::send(Socket, out.constData(), size_t(out.size()), 0);
    } while (sent < 0 && errno == EINTR);
    if (sent != out.size())
        return false;

    Reply.Clear();
    ReplyFrom = QStringLiteral("0.0.0.0");
    const auto deadline = Clock::now() + std::chrono::milliseconds(Timeout);
    QByteArray datagram(65536, Qt::Uninitialized);
    while (WaitReadable(Socket, deadline, stop)) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t got = ::recvfrom(Socket, datagram.data(), size_t(datagram.size()), 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got < 0)
            continue; // an ICMP error for an earlier datagram, or EINTR: keep waiting
        // Only the answer to this query counts; anything else (a late reply
        // to an earlier request, a stray datagram) is dropped.
        TSNMPRec candidate;
        if (!candidate.Decode(datagram.left(got)) || candidate.PduType != 0xA2 ||
            candidate.RequestId != Query.RequestId)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        ReplyFrom = QString::fromLatin1(text);
        Reply = std::move(candidate);
        return true;
    }
    return false;
}

bool TSNMPSend::GetNextStep(QString& oid, const QString& community, QString& value)
{
    // Clear keeps RequestId, so each step's id is one above the last, and a late reply to an
    // earlier step fails SendQuery's id test.
    Query.Clear();
    Query.RequestId += 1;
    Query.Community = community;
    Query.PduType = 0xA1;
    Query.AddVarbind(oid, QString(), 0x05);
    const bool ok = SendQuery();
    value.clear();
    if (!ok)
        return false;
    // A reply without variables leaves oid unchanged and value empty, yet the step still returns
    // true.
    if (const TSNMPMib* first = Reply.VarbindAt(0)) {
        // For example, asking "1.3.6.1.2.1.1" and getting "1.3.6.1.2.1.1.1.0" advances the walk;
        // getting the same OID back compares 0 and ends it.
        const QString asked = oid;
        oid = first->Oid;
        value = first->Value;
        // noSuchName ends a v1 walk; so does an agent that does not move on,
        // which would otherwise keep a walk going for ever.
        if (Reply.ErrorStatus == 2 || CompareOids(oid, asked) <= 0)
            oid = EndOfWalkOid;
    }
    return true;
}

bool SnmpSingleGet(const QString& oid, const QString& community, const QString& host,
                   QString& value, std::stop_token stop)
{
    // A fresh client, so RequestId is 1 and the socket lives only for this call.
    TSNMPSend client;
    client.Stop = std::move(stop);
    client.Query.Clear();
    client.Query.Community = community;
    client.Query.PduType = 0xA0;
    client.Query.AddVarbind(oid, QString(), 0x05);
    client.TargetHost = host;
    const bool ok = client.SendQuery();
    value.clear();
    // value stays empty unless the reply carries a variable with exactly this OID.
    if (ok)
        value = client.Reply.ValueOf(oid);
    return ok;
}

bool SnmpSingleSet(const QString& oid, const QString& community, const QString& host,
                   const QString& value, int valueType, std::stop_token stop)
{
    TSNMPSend client;
    client.Stop = std::move(stop);
    client.Query.Clear();
    client.Query.Community = community;
    client.Query.PduType = 0xA3;
    client.Query.AddVarbind(oid, value, valueType);
    client.TargetHost = host;
    // A refused set (error status) must not pass for a done one.
    return client.SendQuery() && client.Reply.ErrorStatus == 0;
}

bool SnmpSingleGetNext(QString& oid, const QString& community, const QString& host, QString& value,
                       std::stop_token stop)
{
    TSNMPSend client;
    client.Stop = std::move(stop);
    client.TargetHost = host;
    return client.GetNextStep(oid, community, value);
}
