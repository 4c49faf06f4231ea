#include "core/alarm/trapthread.h"

#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/snmp/snmprec.h"

#include <QHash>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The longest UDP payload: no datagram is cut short.
constexpr int MaxDatagram = 65535;
// Bursts of traps wait in the socket while one is being stored.
constexpr int ReceiveBuffer = 4 * 1024 * 1024;
// Stored traps kept for the socket thread to fill again at most; more are
// freed.
constexpr std::size_t MaxSpent = 4096;

} // namespace

struct TTrapThread::TReceived
{
    QByteArray Datagram;
    QString Source;
    TSNMPRec Message;
    bool Decoded = false;
};

quint16 TTrapThread::ConfiguredPort()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("HALVEX_TRAP_PORT", &ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : quint16(162);
}

TTrapThread::TTrapThread(std::unique_ptr<TTrapHandler> handler)
    : Handler(std::move(handler)), Waiting(MaxWaiting)
{
}

TTrapThread::~TTrapThread()
{
    Stop();
}

bool TTrapThread::Start(quint16 port)
{
    if (Running())
        return true;
    const quint16 wanted = port ? port : ConfiguredPort();
    const QString address =
        LocalIP.trimmed().isEmpty() ? QStringLiteral("0.0.0.0") : LocalIP.trimmed();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(wanted);
    const auto fail = [&](const QString& why) {
        WriteLog(QStringLiteral("trap port %1:%2 %3").arg(address).arg(wanted).arg(why),
                 QStringLiteral("uSnmpThread"));
        if (Socket >= 0)
            ::close(Socket);
        Socket = -1;
        return false;
    };
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &local.sin_addr) != 1)
        return fail(QStringLiteral("is not an IPv4 address"));
    Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (Socket < 0)
        return fail(QString::fromLocal8Bit(strerror(errno)));
    ::setsockopt(Socket, SOL_SOCKET, SO_RCVBUF, &ReceiveBuffer, sizeof ReceiveBuffer);
    if (::bind(Socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        return fail(QString::fromLocal8Bit(strerror(errno)));
    if (::pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return fail(QString::fromLocal8Bit(strerror(errno)));
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(Socket, reinterpret_cast<sockaddr*>(&bound), &length);
    Port = ntohs(bound.sin_port);
    Storer = std::jthread([this](std::stop_token stop) { Store(stop); });
    Thread = std::jthread([this](std::stop_token stop) { Receive(stop); });
    return true;
}

void TTrapThread::Stop()
{
    if (Thread.joinable()) {
        Thread.request_stop();
        const char wake = 1;
        [[maybe_unused]] auto n = ::write(WakePipe[1], &wake, 1);
        Thread.join();
    }
    if (Storer.joinable()) {
        Storer.request_stop();
        QueueWake.notify_all();
        Storer.join();
    }
    {
        std::lock_guard lock(QueueLock);
        Waiting.clear();
        Spent.clear();
    }
    for (int* fd : {&Socket, &WakePipe[0], &WakePipe[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void TTrapThread::Receive(std::stop_token stop)
{
    // Named for top and the profilers.
    ::pthread_setname_np(::pthread_self(), "trap-receive");
    constexpr std::size_t Burst = 256;
    QByteArray buffer(MaxDatagram, Qt::Uninitialized);
    pollfd fds[2] = {{Socket, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
    // The texts of the source addresses, made once per address.
    QHash<quint32, QString> sources;
    std::vector<std::unique_ptr<TReceived>> pool;
    std::vector<std::unique_ptr<TReceived>> taken;
    taken.reserve(Burst);
    while (!stop.stop_requested()) {
        fds[0].revents = fds[1].revents = 0;
        // A time-out or an error goes back to waiting.
        if (::poll(fds, 2, 500) <= 0 || !(fds[0].revents & POLLIN))
            continue;
        if (pool.size() < Burst) {
            std::lock_guard lock(QueueLock);
            while (pool.size() < Burst && !Spent.empty()) {
                pool.push_back(std::move(Spent.back()));
                Spent.pop_back();
            }
        }
        taken.clear();
        while (taken.size() < Burst) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n = ::recvfrom(Socket, buffer.data(), MaxDatagram, MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n < 0)
                break;
            ++Count;
            std::unique_ptr<TReceived> item;
            if (pool.empty()) {
                item = std::make_unique<TReceived>();
            } else {
                item = std::move(pool.back());
                pool.pop_back();
            }
            item->Datagram.resize(qsizetype(n));
            std::memcpy(item->Datagram.data(), buffer.constData(), size_t(n));
            auto source = sources.constFind(from.sin_addr.s_addr);
            if (source == sources.cend()) {
                if (sources.size() >= 4096)
                    sources.clear();
                char text[INET_ADDRSTRLEN] = {};
                ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
                source = sources.insert(from.sin_addr.s_addr, QString::fromLatin1(text));
            }
            item->Source = *source;
            // Decoded here, off the thread that stores.
            item->Decoded = item->Message.Decode(item->Datagram);
            taken.push_back(std::move(item));
        }
        if (taken.empty())
            continue;
        std::size_t dropped = 0;
        {
            std::lock_guard lock(QueueLock);
            for (auto& item : taken) {
                if (Waiting.size() >= MaxWaiting) {
                    ++dropped;
                    pool.push_back(std::move(item));
                    continue;
                }
                Waiting.push_back(std::move(item));
            }
        }
        QueueWake.notify_one();
        if (dropped) {
            Lost += dropped;
            Done += dropped;
        }
    }
}

void TTrapThread::Store(std::stop_token stop)
{
    ::pthread_setname_np(::pthread_self(), "trap-store");
    using Steady = std::chrono::steady_clock;
    quint64 lostReported = 0;
    while (!stop.stop_requested()) {
        {
            std::unique_lock lock(QueueLock);
            if (!QueueWake.wait(lock, stop, [this] { return !Waiting.empty(); }))
                break;
        }
        if (const quint64 lost = Lost.load(); lost != lostReported) {
            WriteLog(QStringLiteral("%1 traps dropped: more than %2 waited to be stored")
                         .arg(lost - lostReported)
                         .arg(MaxWaiting),
                     QStringLiteral("uSnmpThread"));
            lostReported = lost;
        }
        // What has arrived meanwhile is stored as one batch, as long as the
        // batch stays small and short.
        Handler->BeginBatch();
        const auto started = Steady::now();
        quint64 handled = 0;
        std::vector<std::unique_ptr<TReceived>> spent;
        while (handled < MaxBatch && Steady::now() - started < MaxBatchTime) {
            std::unique_ptr<TReceived> item;
            {
                std::lock_guard lock(QueueLock);
                if (Waiting.empty())
                    break;
                item = Waiting.take_front();
            }
            if (item->Decoded)
                Handler->HandleMessage(item->Message, item->Datagram, item->Source);
            ++handled;
            spent.push_back(std::move(item));
        }
        Handler->EndBatch();
        Done += handled;
        {
            std::lock_guard lock(QueueLock);
            while (!spent.empty() && Spent.size() < MaxSpent) {
                Spent.push_back(std::move(spent.back()));
                spent.pop_back();
            }
        }
    }
    Handler->ReleaseStatements();
}
