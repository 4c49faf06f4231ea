#include "core/alarm/trapthread.h"

#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/base/syserror.h"
#include "core/base/texts.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString LogSource = QStringLiteral("uSnmpThread");
// Datagrams read by one system call, each into a slot of its own that holds
// the longest UDP payload, so none is cut short.
constexpr unsigned ReadAtOnce = 64;
constexpr std::size_t SlotSize = 65536;
// Traps stored since the heaps were last trimmed before they are trimmed
// again, once nothing waits.
constexpr quint64 TrimAfter = 10000;
// The notices of a burst are still passed on, listed and sent for a while
// after its last trap is stored; what they free then is given back by two
// later trims.
constexpr std::chrono::seconds LateTrims[] = {std::chrono::seconds(5), std::chrono::seconds(30)};

// Why the trap socket could not be had: an error number, or this.
constexpr int NotAnAddress = -1;

// The daily log's lines are English.
QString LogReason(int error)
{
    return error == NotAnAddress ? QStringLiteral("not an IPv4 address")
                                 : SystemErrorLogText(error);
}

// The operator's box is in the interface language.
QString BoxReason(int error)
{
    return error == NotAnAddress ? GetUserMessage(QStringLiteral("TrapThread_not_ipv4"),
                                                  QStringLiteral("不是IPv4地址"))
                                 : SystemErrorText(error);
}

} // namespace

quint16 TTrapThread::ConfiguredPort()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("HALVEX_TRAP_PORT", &ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : quint16(162);
}

TTrapThread::TTrapThread(std::unique_ptr<TTrapHandler> handler, TTrapThreadOptions options)
    : Handler(std::move(handler)), Relay(Handler->Notifier()), Options(std::move(options)),
      Clock(Options.Clock ? Options.Clock : SystemAlarmClock()), Queue(Options.MaxWaiting),
      Storer(Queue, *Handler, Clock, Options.RunLog, [this] { return SocketDrops.load(); })
{
    Handler->RelayNotices(&Relay);
}

TTrapThread::~TTrapThread()
{
    Stop();
}

// A socket bound to the local address and port, or -1 with why.
int TTrapThread::OpenSocket(quint16 port, int& why)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (::inet_pton(AF_INET, Address.toLatin1().constData(), &local.sin_addr) != 1) {
        why = NotAnAddress;
        return -1;
    }
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        why = errno;
        return -1;
    }
    // A burst waits here while the reading thread is not running; the
    // system caps the size, so the reading must keep up without it.
    const int asked = Options.ReceiveBuffer;
    ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
    // Each datagram read then carries the count of those the system dropped
    // on this socket so far.
    const int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
    if (::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        why = errno;
        ::close(s);
        return -1;
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length);
    Port = ntohs(bound.sin_port);
    if (!BufferLogged) {
        int granted = 0;
        socklen_t size = sizeof granted;
        ::getsockopt(s, SOL_SOCKET, SO_RCVBUF, &granted, &size);
        WriteLog(QStringLiteral("trap port %1:%2: socket receive buffer %3 bytes granted, %4 asked")
                     .arg(Address)
                     .arg(Port.load())
                     .arg(granted)
                     .arg(asked),
                 LogSource);
        BufferLogged = true;
    }
    return s;
}

bool TTrapThread::Start(quint16 port)
{
    if (Thread.joinable())
        return Running();
    const quint16 wanted = port ? port : ConfiguredPort();
    Address = LocalIP.trimmed().isEmpty() ? QStringLiteral("0.0.0.0") : LocalIP.trimmed();
    if (::pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        WriteLog(QStringLiteral("trap receiver: %1").arg(SystemErrorLogText(errno)), LogSource);
        return false;
    }
    int why = 0;
    Socket = OpenSocket(wanted, why);
    if (Socket < 0)
        WriteLog(QStringLiteral("trap port %1:%2 %3; tried again every %4 s")
                     .arg(Address)
                     .arg(wanted)
                     .arg(LogReason(why))
                     .arg(BindRetry.count()),
                 LogSource);
    else
        Listening = true;
    StoreThread = std::jthread([this](std::stop_token stop) { Store(stop); });
    Thread =
        std::jthread([this, wanted, why](std::stop_token stop) { Receive(stop, wanted, why); });
    return Socket >= 0;
}

void TTrapThread::Stop()
{
    if (Thread.joinable()) {
        Thread.request_stop();
        const char wake = 1;
        [[maybe_unused]] auto n = ::write(WakePipe[1], &wake, 1);
        Thread.join();
    }
    Listening = false;
    if (StoreThread.joinable()) {
        StoreThread.request_stop();
        Queue.Wake();
        StoreThread.join();
    }
    // The stored traps' notices are all passed on before the receiver is
    // reported stopped.
    Relay.WaitIdle(std::numeric_limits<int>::max());
    for (int* fd : {&Socket, &WakePipe[0], &WakePipe[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

// The port is taken: one box (posted, this is a worker), then a bind every
// BindRetry; a run-log line once it is bound.
bool TTrapThread::BindLater(std::stop_token stop, quint16 port, int why)
{
    PromptBox(GetUserMessage(QStringLiteral("TrapThread_port_busy"),
                             QStringLiteral("告警接收端口%s:%d无法打开（%s），本站收不到设备告警；"
                                            "每%d秒重试一次"),
                             {Address, int(port), BoxReason(why), int(BindRetry.count())}),
              ProgramTitle, MB_OK | MB_ICONWARNING);
    while (Clock->Wait(stop, BindRetry)) {
        int again = 0;
        const int s = OpenSocket(port, again);
        if (s < 0)
            continue;
        Socket = s;
        Listening = true;
        WriteLog(QStringLiteral("trap port %1:%2 bound at last").arg(Address).arg(port), LogSource);
        const QString line = GetUserMessage(QStringLiteral("TrapThread_port_open"),
                                            QStringLiteral("告警接收端口%s:%d已打开，开始接收告警"),
                                            {Address, int(port)});
        if (Options.RunLog)
            Options.RunLog(line);
        return true;
    }
    return false;
}

void TTrapThread::Receive(std::stop_token stop, quint16 port, int why)
{
    // Named for top and the profilers.
    ::pthread_setname_np(::pthread_self(), "trap-receive");
    if (Socket < 0 && !BindLater(stop, port, why))
        return;
    // Fixed slots, reused for every read: nothing is allocated per datagram.
    // Only the pages the datagrams touch become resident.
    const std::unique_ptr<char[]> slotMemory(new char[ReadAtOnce * SlotSize]);
    mmsghdr messages[ReadAtOnce];
    iovec vectors[ReadAtOnce];
    sockaddr_in senders[ReadAtOnce];
    TTrapQueue::TIncoming items[ReadAtOnce];
    // Room for the drop count each datagram carries.
    alignas(cmsghdr) char controls[ReadAtOnce][CMSG_SPACE(sizeof(std::uint32_t))];
    for (unsigned i = 0; i < ReadAtOnce; ++i) {
        vectors[i] = {slotMemory.get() + i * SlotSize, SlotSize};
        messages[i] = {};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_name = &senders[i];
    }
    // The system's count is 32 bits and wraps; the steps are added up.
    std::uint32_t lastCount = 0;
    pollfd fds[2] = {{Socket, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
    while (!stop.stop_requested()) {
        fds[0].revents = fds[1].revents = 0;
        // What is held back is handed over before waiting; while the
        // storing thread has the queue, the wait is short and it is tried
        // again.
        const bool handedOver = Queue.Flush();
        // A time-out or an error goes back to waiting.
        if (::poll(fds, 2, handedOver ? 500 : 1) <= 0 || !(fds[0].revents & POLLIN))
            continue;
        // Everything the socket holds, then back to waiting.
        while (!stop.stop_requested()) {
            for (unsigned i = 0; i < ReadAtOnce; ++i) {
                messages[i].msg_hdr.msg_namelen = sizeof senders[i];
                messages[i].msg_hdr.msg_control = controls[i];
                messages[i].msg_hdr.msg_controllen = sizeof controls[i];
            }
            const int n = ::recvmmsg(Socket, messages, ReadAtOnce, MSG_DONTWAIT, nullptr);
            if (n <= 0)
                break;
            for (int i = 0; i < n; ++i)
                items[i] = {senders[i].sin_addr.s_addr,
                            slotMemory.get() + std::size_t(i) * SlotSize, messages[i].msg_len};
            Queue.Push(items, std::size_t(n));
            // The last datagram's count covers those before it.
            msghdr& last = messages[n - 1].msg_hdr;
            for (cmsghdr* c = CMSG_FIRSTHDR(&last); c; c = CMSG_NXTHDR(&last, c)) {
                if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SO_RXQ_OVFL)
                    continue;
                std::uint32_t count = 0;
                std::memcpy(&count, CMSG_DATA(c), sizeof count);
                if (count != lastCount) {
                    SocketDrops += std::uint32_t(count - lastCount);
                    lastCount = count;
                }
            }
            if (unsigned(n) < ReadAtOnce)
                break;
        }
    }
}

void TTrapThread::Store(std::stop_token stop)
{
    ::pthread_setname_np(::pthread_self(), "trap-store");
    quint64 trimmedAt = 0;
    std::size_t lateTrim = std::size(LateTrims);
    IAlarmClock::Monotonic trimmedWhen{};
    while (!stop.stop_requested()) {
        switch (Storer.StoreBatch()) {
        case TTrapStore::TPass::Idle:
            // What a burst took in the heaps (decoding, statements, notices,
            // acknowledgements) goes back to the system once it is stored
            // and half a second has passed without a trap.
            if (Queue.WaitForTraps(stop, std::chrono::milliseconds(500)))
                break;
            if (Storer.Handled() - trimmedAt >= TrimAfter) {
                Queue.Release();
                Storer.Release();
                Handler->ReleaseMemory();
                ::malloc_trim(0);
                trimmedAt = Storer.Handled();
                trimmedWhen = Clock->Steady();
                lateTrim = 0;
            } else if (lateTrim < std::size(LateTrims) &&
                       Clock->Steady() - trimmedWhen >= LateTrims[lateTrim]) {
                ::malloc_trim(0);
                ++lateTrim;
            }
            break;
        case TTrapStore::TPass::Stored:
            break;
        case TTrapStore::TPass::Failed:
        case TTrapStore::TPass::Later:
            Clock->Wait(stop, TTrapStore::RetryAfter);
            break;
        }
    }
    Handler->WriteHeldLogCounts(true);
    Handler->ReleaseStatements();
}
