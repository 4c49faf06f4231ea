/*
 * Runs a fake SNMP agent inside the test process on a UDP socket. A worker thread runs Run, which
 * receives each datagram, records it, builds replies and sends each reply once its delay has
 * passed. Replies come from a custom Responder if one is set, or otherwise from Answer, which
 * serves a map of OIDs and can refuse chosen sets. The mutex Lock guards the map, the refusals,
 * the responder, the recorded requests and the reply queue, and Arrived wakes tests waiting for
 * requests. The destructor sets Stopping and writes to the wake pipe, so the worker leaves poll
 * and ends. The Responder factories produce replies that are silent, late, shortened or carry a
 * wrong request id.
 */
#include "tests/support/fakeagent.h"

#include "core/snmp/snmpsend.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

TFakeAgent::TFakeAgent(const QString& address)
    : ListenAddress(address),
      Mib([](const QString& a, const QString& b) { return CompareOids(a, b) < 0; })
{
    Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, address.toLatin1().constData(), &local.sin_addr);
    // The port in local is 0, so the system chooses one, and getsockname then reads it back. A
    // failure to create the socket, bind it or open the pipe throws.
    if (Socket < 0 || ::bind(Socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("fake agent: cannot open its socket");
    socklen_t length = sizeof local;
    ::getsockname(Socket, reinterpret_cast<sockaddr*>(&local), &length);
    ListenPort = ntohs(local.sin_port);
    // The worker starts only after ListenPort is known and the socket and pipe are open, which Run
    // needs.
    Worker = std::thread([this] { Run(); });
}

TFakeAgent::~TFakeAgent()
{
    Stopping = true;
    const char byte = 0;
    // The byte wakes poll at once, instead of after up to 1000 ms, and Stopping makes Run leave.
    // The join comes before the descriptors are closed, so Run never uses a closed descriptor.
    [[maybe_unused]] auto n = ::write(WakePipe[1], &byte, 1);
    if (Worker.joinable())
        Worker.join();
    ::close(Socket);
    ::close(WakePipe[0]);
    ::close(WakePipe[1]);
}

QString TFakeAgent::Target() const
{
    return ListenAddress + u':' + QString::number(ListenPort);
}

void TFakeAgent::SetValue(const QString& oid, const QString& value, int type)
{
    std::lock_guard lock(Lock);
    // Setting an OID again replaces its value and type.
    Mib[oid] = TSNMPMib{oid, value, type};
}

QString TFakeAgent::ValueOf(const QString& oid) const
{
    std::lock_guard lock(Lock);
    const auto it = Mib.find(oid);
    return it == Mib.end() ? QString() : it->second.Value;
}

void TFakeAgent::RefuseSet(const QString& oid, int errorStatus)
{
    std::lock_guard lock(Lock);
    // Answer applies the stored error status only to requests of type 0xA3. Other requests for the
    // OID are still answered.
    Refused[oid] = errorStatus;
}

void TFakeAgent::SetResponder(Responder responder)
{
    std::lock_guard lock(Lock);
    // Run copies the responder under Lock for each datagram, so a change takes effect from the
    // next request on.
    Custom = std::move(responder);
}

TFakeAgent::Responder TFakeAgent::Silent()
{
    // A responder that sends no reply at all, so the client runs into its timeout.
    return [](const TSNMPRec&, int) { return std::vector<TFakeReply>{}; };
}

TFakeAgent::Responder TFakeAgent::WrongRequestId(int offset)
{
    // The lambda captures this, so it is valid only while the agent lives. For example, with
    // offset 1, a request with id 7 gets a normal answer with id 8.
    return [this, offset](const TSNMPRec& request, int) {
        TSNMPRec reply = Answer(request);
        reply.RequestId += offset;
        return std::vector<TFakeReply>{{reply.Encode(), 0}};
    };
}

TFakeAgent::Responder TFakeAgent::FewerVarbinds(int count)
{
    return [this, count](const TSNMPRec& request, int) {
        TSNMPRec reply = Answer(request);
        // Up to count varbinds are removed from the end: 3 asked with count 1 leaves 2.
        for (int i = 0; i < count && !reply.Varbinds.isEmpty(); ++i)
            reply.Varbinds.removeLast();
        return std::vector<TFakeReply>{{reply.Encode(), 0}};
    };
}

TFakeAgent::Responder TFakeAgent::Late(int delayMs)
{
    return [this, delayMs](const TSNMPRec& request, int) {
        // The delay counts from the arrival time of the request, not from when the reply was
        // built.
        return std::vector<TFakeReply>{{Answer(request).Encode(), delayMs}};
    };
}

// The reply has type 0xA2 and copies the request's community and id. For type 0xA1, each varbind
// is answered with the entry after its OID. An OID with no entry after it is echoed back and sets
// error status 2. For other types, an OID that is missing, or refused in a 0xA3 request, is echoed
// with status 2 or the refused status. Only the first error sets the status and its 1-based index.
// For example, asking for a known OID and then two unknown ones gives three varbinds, status 2 and
// index 2.
TSNMPRec TFakeAgent::Answer(const TSNMPRec& request)
{
    std::lock_guard lock(Lock);
    TSNMPRec reply;
    reply.Community = request.Community;
    reply.RequestId = request.RequestId;
    reply.PduType = 0xA2;
    int index = 0;
    for (const TSNMPMib& asked : request.Varbinds) {
        ++index;
        if (request.PduType == 0xA1) {
            const auto next = Mib.upper_bound(asked.Oid);
            if (next == Mib.end()) {
                reply.AddVarbind(asked.Oid, asked.Value, asked.ValueType);
                if (!reply.ErrorStatus) {
                    reply.ErrorStatus = 2;
                    reply.ErrorIndex = index;
                }
            } else {
                reply.Varbinds.append(next->second);
            }
            continue;
        }
        const auto found = Mib.find(asked.Oid);
        const auto refused = Refused.find(asked.Oid);
        if (found == Mib.end() || (request.PduType == 0xA3 && refused != Refused.end())) {
            reply.AddVarbind(asked.Oid, asked.Value, asked.ValueType);
            if (!reply.ErrorStatus) {
                reply.ErrorStatus = found == Mib.end() ? 2 : refused->second;
                reply.ErrorIndex = index;
            }
            continue;
        }
        if (request.PduType == 0xA3)
            found->second = TSNMPMib{asked.Oid, asked.Value, asked.ValueType};
        reply.Varbinds.append(found->second);
    }
    // A v1 agent applies a set only as a whole; undoing is not needed here
    // because the tests refuse only single sets or check the status only.
    return reply;
}

std::vector<TFakeRequest> TFakeAgent::Requests() const
{
    std::lock_guard lock(Lock);
    return Received;
}

int TFakeAgent::RequestCount() const
{
    std::lock_guard lock(Lock);
    return int(Received.size());
}

// This returns true as soon as count requests have been recorded since the last ClearRequests, or
// false once timeoutMs has passed.
bool TFakeAgent::WaitForRequests(int count, int timeoutMs) const
{
    std::unique_lock lock(Lock);
    return Arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return int(Received.size()) >= count; });
}

void TFakeAgent::ClearRequests()
{
    std::lock_guard lock(Lock);
    Received.clear();
}

void TFakeAgent::Run()
{
    // The buffer holds 64 KiB, enough for the largest UDP datagram.
    QByteArray buffer(65536, Qt::Uninitialized);
    while (!Stopping) {
        // The wait is the time left until the earliest queued reply plus 1 ms, and never more than
        // 1000 ms. For example, 249.4 ms left is truncated to 249, giving a 250 ms wait, so poll
        // does not wake just before the reply is due.
        int waitMs = 1000;
        {
            std::lock_guard lock(Lock);
            const auto now = Clock::now();
            for (const Pending& p : Queue) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(p.Due - now).count();
                waitMs = std::min<int>(waitMs, std::max<int>(0, int(left) + 1));
            }
        }
        pollfd fds[2] = {{Socket, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
        ::poll(fds, 2, waitMs);
        if (Stopping)
            break;

        if (fds[0].revents & POLLIN) {
            sockaddr_in peer{};
            socklen_t peerLength = sizeof peer;
            const ssize_t got = ::recvfrom(Socket, buffer.data(), size_t(buffer.size()), 0,
                                           reinterpret_cast<sockaddr*>(&peer), &peerLength);
            // A datagram that cannot be decoded is still recorded. Without a custom responder it
            // gets no reply.
            if (got >= 0) {
                TFakeRequest request;
                request.Raw = buffer.left(got);
                request.At = Clock::now();
                char text[INET_ADDRSTRLEN] = {};
                inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
                request.From = QString::fromLatin1(text);
                request.FromPort = ntohs(peer.sin_port);
                const bool decoded = request.Message.Decode(request.Raw);
                Responder custom;
                int number = 0;
                {
                    std::lock_guard lock(Lock);
                    // number is the 0-based position of this request among those recorded since
                    // the last ClearRequests, and it is passed to the responder.
                    number = int(Received.size());
                    Received.push_back(request);
                    custom = Custom;
                }
                Arrived.notify_all();
                std::vector<TFakeReply> replies;
                // The responder runs outside Lock. The factory responders call Answer, which takes
                // Lock itself.
                if (custom)
                    replies = custom(request.Message, number);
                else if (decoded)
                    replies.push_back({Answer(request.Message).Encode(), 0});
                // The sender's address is kept as raw bytes in each queued reply, so the reply
                // goes back to the port the request came from.
                const QByteArray peerBytes(reinterpret_cast<const char*>(&peer), sizeof peer);
                std::lock_guard lock(Lock);
                for (const TFakeReply& r : replies)
                    Queue.push_back(
                        {request.At + std::chrono::milliseconds(r.DelayMs), r.Datagram, peerBytes});
            }
        }

        // Due replies are taken out under Lock and sent after it is released. Replies without
        // delay are due in the same pass in which their request arrived.
        std::vector<Pending> due;
        {
            std::lock_guard lock(Lock);
            const auto now = Clock::now();
            for (auto it = Queue.begin(); it != Queue.end();) {
                if (it->Due <= now) {
                    due.push_back(*it);
                    it = Queue.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const Pending& p : due)
            ::sendto(Socket, p.Datagram.constData(), size_t(p.Datagram.size()), 0,
                     reinterpret_cast<const sockaddr*>(p.Peer.constData()),
                     socklen_t(sizeof(sockaddr_in)));
    }
}
