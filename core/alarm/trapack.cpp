/*
 * Sends each trap's acknowledgement back to its device as an SNMP set, from one thread that owns
 * the socket. Acknowledge and AcknowledgeAll queue sets per host under Lock and wake the thread
 * through an eventfd. Run then expires and resends sets, moves waiting sets into flight up to
 * InFlight per device, and takes in the answers, matching them by request id and by source
 * address. A device that has not answered since an attempt went out turns silent, which shrinks
 * its waiting queue to Waitable; any answer from it makes it answering again.
 */
#include "core/alarm/trapack.h"

#include "core/alarm/alarmstate.h"
#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/base/syserror.h"
#include "core/snmp/ber.h"
#include "core/snmp/snmprec.h"
#include "core/snmp/snmpsend.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString LogSource = QStringLiteral("uSnmpThread");

// The address and port come back in network order, ready for sockaddr_in. A port outside 1..65535,
// a port text that does not parse, or an address that is not IPv4 makes it fail.
bool ParseHost(const QString& text, quint32& address, quint16& port)
{
    QString host = text.trimmed();
    QString portText = SnmpDefaultPort();
    const qsizetype colon = host.indexOf(u':');
    if (colon >= 0) {
        portText = host.mid(colon + 1);
        host = host.left(colon);
    }
    bool ok = false;
    const uint p = portText.toUInt(&ok);
    in_addr a{};
    if (!ok || p == 0 || p > 65535 || ::inet_pton(AF_INET, host.toLatin1().constData(), &a) != 1)
        return false;
    address = a.s_addr;
    port = htons(quint16(p));
    return true;
}

} // namespace

TTrapAcknowledger::TTrapAcknowledger(int capacity, AnswerObserver observer)
    : Waitable(std::size_t(qMax(1, capacity))), Observer(std::move(observer)),
      Timeout(std::chrono::milliseconds(SnmpDefaultTimeout()))
{
    // Request ids start somewhere else in every run, so a late answer to an
    // earlier run's set is not taken for one of ours.
    NextRequest = std::int32_t(quint32(Clock::now().time_since_epoch().count()) & 0x3FFFFFFF) + 1;
    // If the bind fails, the socket is closed and left at -1. Transmit then sends nothing, poll
    // ignores the negative descriptor, and each set only runs out its attempts.
    Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Socket >= 0) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        if (LocalIP.trimmed().isEmpty() ||
            ::inet_pton(AF_INET, LocalIP.trimmed().toLatin1().constData(), &local.sin_addr) != 1)
            local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(Socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            WriteLog(QStringLiteral("acknowledgement socket: %1").arg(SystemErrorLogText(errno)),
                     LogSource);
            ::close(Socket);
            Socket = -1;
        }
    }
    Wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Started last, once Socket and Wake are set, because Run uses both.
    Thread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

TTrapAcknowledger::~TTrapAcknowledger()
{
    // The eventfd write breaks the thread's poll, so the join does not wait up to 500 ms.
    Thread.request_stop();
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(Wake, &one, sizeof one);
    Thread.join();
    // Sets still waiting are counted as dropped and logged; sets in flight are abandoned without
    // being counted.
    for (auto& [key, device] : Devices) {
        device.Dropped += device.Waiting.size();
        ReportDrops(device);
    }
    if (Socket >= 0)
        ::close(Socket);
    if (Wake >= 0)
        ::close(Wake);
}

bool TTrapAcknowledger::Queue(const QString& host, const QString& community,
                              const QByteArray& octets, Clock::time_point now)
{
    // A device entry is made the first time its host text is seen, and the address is parsed only
    // then, so an invalid host is refused on every later call as well.
    auto [it, made] = Devices.try_emplace(host);
    TDevice& device = it->second;
    if (made) {
        device.Host = host;
        device.Valid = ParseHost(host, device.Address, device.Port);
    }
    if (!device.Valid)
        return false;
    device.Waiting.push_back({community, octets, now});
    Trim(device);
    // The thread is woken once for all that is handed over before it looks.
    if (Woken)
        return false;
    Woken = true;
    return true;
}

void TTrapAcknowledger::WakeThread()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(Wake, &one, sizeof one);
}

void TTrapAcknowledger::Acknowledge(const QString& host, const QString& community,
                                    const QByteArray& alarmInformation)
{
    bool wake = false;
    {
        std::lock_guard lock(Lock);
        wake = Queue(host, community, alarmInformation, Clock::now());
    }
    if (wake)
        WakeThread();
}

void TTrapAcknowledger::AcknowledgeAll(const QList<TAckRequest>& acks)
{
    bool wake = false;
    {
        std::lock_guard lock(Lock);
        const Clock::time_point now = Clock::now();
        for (const TAckRequest& a : acks)
            wake = Queue(a.Host, a.Community, a.Octets, now) || wake;
    }
    if (wake)
        WakeThread();
}

// The caller must hold Lock.
bool TTrapAcknowledger::IdleLocked() const
{
    for (const auto& [key, device] : Devices)
        if (!device.Waiting.empty() || !device.Sent.empty())
            return false;
    return true;
}

bool TTrapAcknowledger::WaitIdle(int timeoutMs)
{
    std::unique_lock lock(Lock);
    // Run notifies Idle at the end of each round that finds nothing waiting or in flight, so the
    // wait ends within that round.
    return Idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [this] { return IdleLocked(); });
}

quint64 TTrapAcknowledger::Answered() const
{
    std::lock_guard lock(Lock);
    return AnsweredCount;
}

void TTrapAcknowledger::ReportDrops(TDevice& device)
{
    if (device.Dropped == 0)
        return;
    WriteLog(QStringLiteral("%1 acknowledgements to %2 dropped: the device did not take them")
                 .arg(device.Dropped)
                 .arg(device.Host),
             LogSource);
    device.Dropped = 0;
}

// Drops the oldest waiting sets beyond the device's bound: Waitable while
// it is silent, MaxWaiting while it answers.
void TTrapAcknowledger::Trim(TDevice& device)
{
    const std::size_t bound = device.Silent ? Waitable : std::size_t(MaxWaiting);
    // Example: with Waitable at 10 and 15 sets waiting while the device is silent, the five oldest
    // are dropped and Dropped rises by 5.
    while (device.Waiting.size() > bound) {
        device.Waiting.pop_front();
        ++device.Dropped;
    }
}

void TTrapAcknowledger::Transmit(const TDevice& device, const QByteArray& message)
{
    if (Socket < 0)
        return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = device.Address;
    to.sin_port = device.Port;
    // A full socket buffer loses this attempt only; the time-out resends it.
    ::sendto(Socket, message.constData(), size_t(message.size()), MSG_DONTWAIT,
             reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void TTrapAcknowledger::SendMore(TDevice& device)
{
    // Each set gets a new request id, wrapping from 0x7FFFFFFE to 1, and is encoded once; the same
    // bytes and id are resent on each time-out.
    while (device.Sent.size() < std::size_t(InFlight) && !device.Waiting.empty()) {
        TAck ack = std::move(device.Waiting.front());
        device.Waiting.pop_front();
        TSNMPRec set;
        set.Community = ack.Community;
        set.PduType = Asn1::SetRequest;
        set.RequestId = NextRequest;
        NextRequest = NextRequest >= 0x7FFFFFFE ? 1 : NextRequest + 1;
        set.AddVarbind(AlarmAckOid, SnmpBytesToText(ack.Octets), Asn1::OctetString);
        TSent sent;
        sent.RequestId = set.RequestId;
        sent.Message = set.Encode();
        sent.Deadline = Clock::now() + Timeout;
        sent.Queued = ack.Queued;
        Transmit(device, sent.Message);
        ByRequest.insert(sent.RequestId, device.Host);
        device.Sent.push_back(std::move(sent));
        // The drop count is logged once the backlog has cleared, giving one line per burst rather
        // than one per drop.
        if (device.Waiting.empty())
            ReportDrops(device);
    }
}

void TTrapAcknowledger::Receive()
{
    // Drains the non-blocking socket until recvfrom fails; fromRawData reads the reused buffer
    // without copying it.
    QByteArray buffer(65535, Qt::Uninitialized);
    while (true) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(Socket, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0)
            return;
        TSNMPRec reply;
        if (!reply.Decode(QByteArray::fromRawData(buffer.constData(), qsizetype(n))) ||
            reply.PduType != Asn1::GetResponse)
            continue;
        // Lock is taken per datagram, after decoding, so queueing threads are not held while a
        // burst of replies is decoded.
        std::lock_guard lock(Lock);
        const auto key = ByRequest.constFind(reply.RequestId);
        if (key == ByRequest.cend())
            continue;
        auto it = Devices.find(*key);
        // Only the device asked may answer.
        if (it == Devices.end() || it->second.Address != from.sin_addr.s_addr ||
            it->second.Port != from.sin_port)
            continue;
        TDevice& device = it->second;
        device.Silent = false;
        device.LastAnswer = Clock::now();
        for (auto s = device.Sent.begin(); s != device.Sent.end(); ++s) {
            if (s->RequestId == reply.RequestId) {
                // Observer receives the time from queueing to answer, time spent waiting included,
                // and runs on this thread with Lock held.
                if (Observer)
                    Observer(device.Host, Clock::now() - s->Queued);
                device.Sent.erase(s);
                break;
            }
        }
        ByRequest.erase(key);
        ++AnsweredCount;
    }
}

void TTrapAcknowledger::Expire(Clock::time_point now)
{
    for (auto& [host, device] : Devices) {
        for (auto s = device.Sent.begin(); s != device.Sent.end();) {
            if (now < s->Deadline) {
                ++s;
                continue;
            }
            // Silent when nothing came from it since this attempt went out.
            if (!device.Silent && device.LastAnswer < s->Deadline - Timeout) {
                device.Silent = true;
                Trim(device);
            }
            // A resend keeps the request id, so a late answer to an earlier attempt still
            // completes the set.
            if (s->Attempt < Attempts) {
                ++s->Attempt;
                s->Deadline = now + Timeout;
                Transmit(device, s->Message);
                ++s;
            } else {
                ByRequest.remove(s->RequestId);
                s = device.Sent.erase(s);
            }
        }
    }
}

void TTrapAcknowledger::Run(std::stop_token stop)
{
    // Named for top and the profilers.
    ::pthread_setname_np(::pthread_self(), "trap-ack");
    while (!stop.stop_requested()) {
        int waitMs = 500;
        {
            std::lock_guard lock(Lock);
            // What is handed over from now on wakes the thread again.
            Woken = false;
            const Clock::time_point now = Clock::now();
            // Expiry runs before SendMore, so the places freed by sets that are given up are
            // filled in the same round.
            Expire(now);
            for (auto& [host, device] : Devices) {
                SendMore(device);
                for (const TSent& s : device.Sent) {
                    // Rounded up so the poll does not end just short of a deadline and spin; the
                    // wait stays between 0 and 500 ms.
                    const auto left =
                        std::chrono::ceil<std::chrono::milliseconds>(s.Deadline - now).count();
                    waitMs = int(qBound<qint64>(0, qint64(left), qint64(waitMs)));
                }
            }
            if (IdleLocked())
                Idle.notify_all();
        }
        pollfd fds[2] = {{Socket, POLLIN, 0}, {Wake, POLLIN, 0}};
        if (::poll(fds, 2, waitMs) <= 0)
            continue;
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            // Reading resets the eventfd's count, so later writes make it readable again.
            [[maybe_unused]] auto n = ::read(Wake, &count, sizeof count);
        }
        if (fds[0].revents & POLLIN)
            Receive();
    }
}
