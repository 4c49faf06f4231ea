/*
 * Tests whether an IPv4 host answers one ICMP echo request, and keeps the process-wide pinger that
 * CurrentPinger hands out. StoppablePing builds an echo with its own id, sequence and checksum,
 * sends it, then reads incoming messages until the deadline or a stop. Each message goes through
 * Answers, which picks out either the echo reply or an ICMP error that quotes the request.
 * CurrentPinger and SetPinger share one installed pointer under PingerLock; with none installed,
 * each call builds a fresh TIcmpPinger.
 */
#include "core/snmp/pinger.h"

#include "core/base/descriptor.h"
#include "core/snmp/snmpstop.h"
#include "core/snmp/socketwait.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int EchoDataSize = 32;

// Guards the installed pointer, since CurrentPinger and SetPinger may run on different threads.
std::mutex PingerLock;
std::shared_ptr<IPinger>& InstalledPinger()
{
    // Empty until SetPinger installs one; being a function-local static, it exists before its
    // first use.
    static std::shared_ptr<IPinger> pinger;
    return pinger;
}

// Internet checksum: big-endian 16-bit words are summed, an odd last byte is padded with a zero
// low byte, carries are folded back in, and the result is inverted. StoppablePing calls it while
// the packet's checksum field is still zero.
quint16 Checksum(const unsigned char* data, size_t size)
{
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += quint32(data[i]) << 8 | data[i + 1];
    if (size & 1)
        sum += quint32(data[size - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

// Does packet (an ICMP message) answer our echo id/sequence? Sets failed for
// an ICMP error that quotes our request.
bool Answers(const unsigned char* icmp, size_t size, quint16 id, quint16 sequence, bool matchId,
             bool& failed)
{
    if (size < 8)
        return false;
    const quint8 type = icmp[0];
    const quint16 gotId = quint16(icmp[4] << 8 | icmp[5]);
    const quint16 gotSeq = quint16(icmp[6] << 8 | icmp[7]);
    // Without matchId, only the sequence has to agree.
    if (type == ICMP_ECHOREPLY)
        return gotSeq == sequence && (!matchId || gotId == id);
    if (type == ICMP_DEST_UNREACH || type == ICMP_TIME_EXCEEDED || type == ICMP_PARAMETERPROB ||
        type == ICMP_SOURCE_QUENCH || type == ICMP_REDIRECT) {
        // The error quotes the original IP header and the first 8 bytes of our echo.
        if (size < 8 + 20)
            return false;
        const unsigned char* ip = icmp + 8;
        const size_t ipLength = size_t(ip[0] & 0x0F) * 4;
        if (ipLength < 20 || size < 8 + ipLength + 8 || ip[9] != IPPROTO_ICMP)
            return false;
        const unsigned char* quoted = ip + ipLength;
        const quint16 qId = quint16(quoted[4] << 8 | quoted[5]);
        const quint16 qSeq = quint16(quoted[6] << 8 | quoted[7]);
        // A redirect that quotes the request is not a failure: it returns false and the wait goes
        // on.
        if (quoted[0] == ICMP_ECHO && qSeq == sequence && (!matchId || qId == id) &&
            type != ICMP_REDIRECT) {
            failed = true;
            return true;
        }
    }
    return false;
}

} // namespace

bool TIcmpPinger::Ping(const QString& host, int timeoutMs)
{
    return StoppablePing(host, timeoutMs, CurrentSnmpStop());
}

bool TIcmpPinger::StoppablePing(const QString& host, int timeoutMs, std::stop_token stop)
{
    if (stop.stop_requested())
        return false;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    // Only a dotted IPv4 address is accepted; a host name gives false without anything being sent.
    if (inet_pton(AF_INET, host.trimmed().toLatin1().constData(), &target.sin_addr) != 1)
        return false;

    bool raw = true;
    // A raw socket is tried first; when it cannot be opened, the unprivileged ICMP datagram socket
    // is used instead.
    int fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        raw = false;
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    }
    if (fd < 0)
        return false;
    const TDescriptor holder(fd);

    // Shared by every ping of the process, so concurrent pings carry different sequences; it wraps
    // from 65535 to 0.
    static std::atomic<quint16> nextSequence{1};
    // The low 16 bits of the process id.
    const quint16 id = quint16(::getpid() & 0xFFFF);
    const quint16 sequence = nextSequence.fetch_add(1);
    unsigned char packet[8 + EchoDataSize] = {};
    packet[0] = ICMP_ECHO;
    packet[4] = id >> 8;
    packet[5] = id & 0xFF;
    packet[6] = sequence >> 8;
    packet[7] = sequence & 0xFF;
    for (int i = 0; i < EchoDataSize; ++i)
        packet[8 + i] = static_cast<unsigned char>('a' + i % 23);
    // Computed while bytes 2 and 3 are still zero, then stored high byte first.
    const quint16 sum = Checksum(packet, sizeof packet);
    packet[2] = sum >> 8;
    packet[3] = sum & 0xFF;
    if (::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&target),
                 sizeof target) != ssize_t(sizeof packet))
        return false;

    // One deadline covers the whole wait: messages that do not match do not extend it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    unsigned char buffer[1500];
    // The loop ends with false as soon as WaitReadable gives false.
    while (WaitReadable(fd, deadline, stop)) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t got = ::recvfrom(fd, buffer, sizeof buffer, 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false; // an ICMP error reported on the datagram socket
        }
        const unsigned char* icmp = buffer;
        size_t size = size_t(got);
        if (raw) {
            // A raw socket hands over the IP header too.
            if (size < 20)
                continue;
            const size_t ipLength = size_t(buffer[0] & 0x0F) * 4;
            if (ipLength < 20 || ipLength > size)
                continue;
            icmp += ipLength;
            size -= ipLength;
        }
        // matchId is raw: a raw socket sees every ICMP message reaching the host, so the id must
        // match too, while on a datagram socket only the sequence is checked.
        bool failed = false;
        // The kernel picks the id of a datagram socket's echo itself.
        if (!Answers(icmp, size, id, sequence, raw, failed))
            continue;
        if (failed)
            return false;
        // A matching reply from another address is ignored, and the wait continues.
        if (from.sin_addr.s_addr == target.sin_addr.s_addr)
            return true;
    }
    return false;
}

std::shared_ptr<IPinger> CurrentPinger()
{
    std::lock_guard lock(PingerLock);
    // The fresh pinger is not stored, so each call without an installed one gets a new object.
    if (!InstalledPinger())
        return std::make_shared<TIcmpPinger>();
    return InstalledPinger();
}

std::shared_ptr<IPinger> SetPinger(std::shared_ptr<IPinger> pinger)
{
    std::lock_guard lock(PingerLock);
    // After the swap, pinger holds the previous pointer, which may be empty.
    std::swap(InstalledPinger(), pinger);
    return pinger;
}
