// The trap receiver under floods and database outages, open loop: a second
// process sends SNMPv1 alarm traps from the devices' loopback addresses (the
// plant's mix or the uniform traffic, bench/trapmix.h) at a fixed offered
// rate, or as fast as it can (a burst), whatever the receiver does, and
// sends each datagram to net-snmp's snmptrapd as well, which logs it to a
// file as the reference.
// The station stores into SQLite (current alarm, history row, notice) and
// acknowledges to the devices, played by a third process that answers every
// set at once (a native peer, so the devices are never the limit).
//
// Cases:
//   rate   COUNT traps at each offered rate;
//   burst  BURST traps at full speed;
//   lock   LOCK_TRAPS traps at LOCK_RATE/s starting 5 s into an exclusive
//          lock that a second connection holds for each of the given times.
// For each it prints: sent, stored (history rows), the storing rate (stored
// rows over the time from the first trap to the last row), acknowledgements
// the devices answered, snmptrapd's count, how long after the last row the
// devices had all their acknowledgements, the 95th percentile and worst
// delay from a row's commit to its device's answer, the station process's
// resident memory before the case, at its peak and SETTLE seconds after the
// case ended, and the machine's load average as the case began; beside the
// station's own second writer, a writer in another process with the
// engine's default busy handler (bench/outsidewriter.h) times its writes.
//
//   trap_bench [--count N] [--rates 40000,...] [--burst N] [--lock 15,60]
//              [--lock-traps N] [--lock-rate R] [--settle S] [--cases rate,burst,lock]
//              [--passes answer|silent|both] [--rcvbuf BYTES] [--mix plant|uniform]
//   trap_bench --drain N [--mix M]   (the storing alone: N decoded traps handed to the
//                           handler in the receiver's batches, no sockets; then
//                           the same rows through the engine alone, bench/enginealone.h)
//   trap_bench --send-traps STATION_PORT TRAPD_PORT COUNT RATE [MIX]   (the
//                           sender; rate 0: as fast as it can; TRAPD_PORT 0: none)
//   trap_bench --ack-peer PORT   (the devices' side of the acknowledgements)
//   trap_bench --write-devices STATION_FOLDER [MIX]   (the mix's devices into
//                           a station's database, to flood the running station)
//   trap_bench --outside-writer DATABASE   (the writer in another process)
#include "bench/benchstation.h"
#include "bench/enginealone.h"
#include "bench/outsidewriter.h"
#include "bench/trapmix.h"
#include "core/alarm/noticerelay.h"
#include "core/alarm/trapack.h"
#include "core/alarm/traphandler.h"
#include "core/alarm/traplist.h"
#include "core/alarm/trapqueue.h"
#include "core/alarm/trapstore.h"
#include "core/alarm/trapthread.h"
#include "core/base/globals.h"
#include "core/db/dmconnect.h"
#include "core/db/initdb.h"
#include "core/db/queries.h"
#include "core/snmp/snmprec.h"
#include "tests/support/agentprocess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;
using namespace trapmix;

int BindTo(const QString& address, quint16 port)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, address.toLatin1().constData(), &a.sin_addr);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// ---- The sender process: keeps the rate, never waits for the receiver ----

int SendTraps(quint16 stationPort, quint16 trapdPort, int count, int rate, TMix mix)
{
    const int devices = int(MixDevices(mix).size());
    std::vector<int> sockets;
    for (int d = 0; d < devices; ++d) {
        const int s = BindTo(SourceAddress(d), 0);
        if (s < 0)
            return 2;
        sockets.push_back(s);
    }
    const auto target = [](quint16 port) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return to;
    };
    const sockaddr_in station = target(stationPort);
    const sockaddr_in trapd = target(trapdPort);
    // Made before the clock starts, so making them costs no rate.
    const std::vector<QByteArray> traps = MakeTraps(mix, count);
    const auto start = Steady::now();
    for (int i = 0; i < count; ++i) {
        if (rate > 0) {
            const auto due = start + std::chrono::nanoseconds(qint64(i) * 1000000000 / rate);
            if (Steady::now() < due)
                std::this_thread::sleep_until(due);
        }
        const int s = sockets[size_t(i % devices)];
        const QByteArray& t = traps[size_t(i)];
        ::sendto(s, t.constData(), size_t(t.size()), 0, reinterpret_cast<const sockaddr*>(&station),
                 sizeof station);
        if (trapdPort)
            ::sendto(s, t.constData(), size_t(t.size()), 0,
                     reinterpret_cast<const sockaddr*>(&trapd), sizeof trapd);
    }
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    // The start on the machine's monotonic clock (the same in every process),
    // so the station side knows when each trap was due.
    std::printf(
        "%.3f %lld\n", seconds,
        (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch())
            .count());
    return 0;
}

// ---- The devices' side of the acknowledgements: every set is answered ----

int AckPeer(quint16 port)
{
    std::vector<pollfd> fds;
    for (int d = 0; d < MaxDevices; ++d) {
        const int s = BindTo(SourceAddress(d), port);
        if (s < 0)
            return 2;
        const int buffer = 32 * 1024 * 1024;
        if (::setsockopt(s, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer) != 0)
            ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        fds.push_back({s, POLLIN, 0});
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QByteArray buffer(65535, Qt::Uninitialized);
    quint64 answered = 0;
    // Until the parent closes the standard input; then how many were answered.
    fds.push_back({0, POLLIN, 0});
    while (true) {
        if (::poll(fds.data(), nfds_t(fds.size()), 1000) <= 0)
            continue;
        if (fds.back().revents) {
            std::printf("answered %llu\n", (unsigned long long)answered);
            return 0;
        }
        for (std::size_t i = 0; i + 1 < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            while (true) {
                sockaddr_in from{};
                socklen_t length = sizeof from;
                const ssize_t n =
                    ::recvfrom(fds[i].fd, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &length);
                if (n < 0)
                    break;
                TSNMPRec set;
                if (!set.Decode(QByteArray::fromRawData(buffer.constData(), qsizetype(n))) ||
                    set.PduType != Asn1::SetRequest)
                    continue;
                set.PduType = Asn1::GetResponse;
                const QByteArray reply = set.Encode();
                if (::sendto(fds[i].fd, reply.constData(), size_t(reply.size()), 0,
                             reinterpret_cast<const sockaddr*>(&from), length) >= 0)
                    ++answered;
            }
        }
    }
}

// ---- The station's side ----

QString SchemaDir()
{
    const QString source = qEnvironmentVariable("HALVEX_SOURCE_DIR");
    if (!source.isEmpty())
        return source + QStringLiteral("/db");
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../db");
}

// The acknowledgements go to each device's peer port; the silent device's
// address has nobody listening.
class TRoutedAck : public ITrapAcknowledger
{
public:
    TRoutedAck(TTrapAcknowledger& ack, QHash<QString, QString> targets)
        : Ack(ack), Targets(std::move(targets))
    {
    }
    void Acknowledge(const QString& host, const QString& community, const QByteArray& o) override
    {
        Ack.Acknowledge(Targets.value(host, host), community, o);
    }
    void AcknowledgeAll(const QList<TAckRequest>& acks) override
    {
        QList<TAckRequest> routed = acks;
        for (TAckRequest& a : routed)
            a.Host = Targets.value(a.Host, a.Host);
        Ack.AcknowledgeAll(routed);
    }

private:
    TTrapAcknowledger& Ack;
    QHash<QString, QString> Targets;
};

// The station process's resident memory, in MB.
double ResidentMb()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

struct TCase
{
    QString Name;
    int Count = 0;
    int Rate = 0;        // 0: as fast as the sender can
    int LockSeconds = 0; // an exclusive lock from 5 s before the first trap
    int SilentDevice = -1;
};

struct TResult
{
    int Sent = 0;
    double SendSeconds = 0;
    qint64 Stored = 0;
    quint64 Acked = 0;
    qint64 AckExpected = 0;
    qint64 Logged = 0;
    double DrainSeconds = 0; // from the first trap until the last row
    // Answering devices all acknowledged, after the last row was seen (at
    // most a poll late, so it may come out before it: shown as 0).
    double AckAfterRows = 0;
    bool AckComplete = false;
    // From a row's commit (its acknowledgement handed over) until the
    // device's answer came: the 95th percentile and the worst, in seconds.
    double AckP95 = -1;
    double AckWorst = -1;
    // From a trap's due time (the sender's schedule) to its row's commit and
    // to its device's answer: median, 99th percentile, worst (rows and
    // answers are taken in arrival order; a poll every 5 ms).
    double RowP50 = -1, RowP99 = -1, RowMax = -1;
    double AckP50 = -1, AckP99 = -1, AckMax = -1;
    quint64 SystemDropped = 0; // by the system before the receiver read them
    double WriterMax = -1;     // a second connection's longest write during the case
    // The writer in another process (default busy handler): its writes, the
    // failed ones, the 90th percentile and the longest of its writes.
    int OutsideWrites = 0;
    int OutsideFailed = 0;
    double OutsideP90 = -1;
    double OutsideMax = -1;
    double OutsideLockP90 = -1; // its waits for the write lock alone
    double OutsideLockMax = -1;
    double Load = -1; // the machine's one-minute load average as the run began
    double RssStart = -1;
    double RssPeak = -1;
    double RssAfter = -1;
};

// The machine is shared: each run shows the load it ran under.
double LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double load = QString::fromLatin1(file.readLine()).section(u' ', 0, 0).toDouble(&ok);
    return ok ? load : -1;
}

// The delays of the answered acknowledgements, as the sending thread reports
// them.
class TAckDelays
{
public:
    void Add(TTrapAcknowledger::Clock::duration d)
    {
        std::lock_guard lock(Lock);
        Seconds.push_back(std::chrono::duration<double>(d).count());
    }
    // The q-quantile (0..1), -1 when nothing was answered.
    double Quantile(double q)
    {
        std::lock_guard lock(Lock);
        if (Seconds.empty())
            return -1;
        std::sort(Seconds.begin(), Seconds.end());
        return Seconds[std::min(Seconds.size() - 1, std::size_t(q * double(Seconds.size())))];
    }
    void Clear()
    {
        std::lock_guard lock(Lock);
        std::vector<double>().swap(Seconds);
    }

private:
    std::mutex Lock;
    std::vector<double> Seconds;
};

class TTrapd
{
public:
    bool Start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("snmptrapd"),
                                                               {"/usr/sbin", "/usr/bin", "/sbin"});
        if (program.isEmpty())
            return false;
        const QString conf = Work.filePath(QStringLiteral("snmptrapd.conf"));
        Log = Work.filePath(QStringLiteral("traps.log"));
        QFile c(conf);
        c.open(QIODevice::WriteOnly);
        c.write("disableAuthorization yes\ndoNotRetainNotificationLogs yes\n");
        c.close();
        Port = FreeUdpPort(QStringLiteral("127.0.0.1"));
        // Its standard error is the log file, written line by line.
        Daemon.setStandardErrorFile(Log);
        Daemon.start(program, {"-f", "-C", "-c", conf, "-n", "-On", "-Le", "-F", "TRAP %a %W %v\n",
                               QStringLiteral("udp:127.0.0.1:%1").arg(Port)});
        if (!Daemon.waitForStarted(5000))
            return false;
        for (int i = 0; i < 100 && QFileInfo(Log).size() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        File.setFileName(Log);
        File.open(QIODevice::ReadOnly);
        File.readAll();
        return true;
    }
    ~TTrapd()
    {
        Daemon.terminate();
        Daemon.waitForFinished(5000);
    }
    // One "TRAP " per trap logged since the last call.
    qint64 Take()
    {
        Tail += File.readAll();
        const qint64 n = Tail.count("TRAP ");
        Tail = Tail.right(4);
        return n;
    }
    quint16 Port = 0;

private:
    QTemporaryDir Work;
    QString Log;
    QProcess Daemon;
    QFile File;
    QByteArray Tail;
};

// A second connection holding the database's write lock (an exclusive
// transaction with a write in it) from Start until its time is over.
class TLocker
{
public:
    explicit TLocker(QString file) : File(std::move(file)) {}
    void Start(int seconds)
    {
        std::atomic<bool> locked{false};
        Thread = std::jthread([this, seconds, &locked](std::stop_token stop) {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-locker");
                db.setDatabaseName(File);
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
                db.open();
                QSqlQuery q(db);
                if (!q.exec("BEGIN EXCLUSIVE") ||
                    !q.exec("INSERT INTO TrapInfo (traptype) VALUES (0)"))
                    std::fprintf(stderr, "the lock was not taken\n");
                locked = true;
                const auto until = Steady::now() + std::chrono::seconds(seconds);
                while (!stop.stop_requested() && Steady::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                q.exec("ROLLBACK");
                q.finish();
                db.close();
            }
            QSqlDatabase::removeDatabase("bench-locker");
            Released = true;
        });
        while (!locked)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool Holding() const { return Thread.joinable() && !Released; }

private:
    QString File;
    std::atomic<bool> Released{false};
    std::jthread Thread;
};

// Another writer of the station writing a row every 200 ms on its own
// connection, as the presence poller or an operator's edit does, timing each
// write (its wait for the write lock included).
class TSecondWriter
{
public:
    void Start()
    {
        Thread = std::jthread([this](std::stop_token stop) {
            TDbConnection& conn = DMConnect->connThread;
            while (!stop.stop_requested()) {
                const auto begun = Steady::now();
                if (conn.BeginTrans()) {
                    TQuery q;
                    ExcuteQuery(conn, q,
                                SqlStatement("INSERT INTO TrapInfo (traptype) VALUES (99)"), false);
                    conn.CommitTrans();
                }
                const double s = std::chrono::duration<double>(Steady::now() - begun).count();
                Worst = std::max(Worst.load(), s);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
    }
    double Stop()
    {
        Thread = {};
        return Worst;
    }

private:
    std::atomic<double> Worst{0};
    std::jthread Thread;
};

// When the k-th of the counted things happened (polled), for k in order.
class TProgress
{
public:
    void Seen(quint64 count, Steady::time_point at)
    {
        while (Times.size() < count)
            Times.push_back(at);
    }
    // The quantiles of (time of k-th) - (due time of trap k), in seconds.
    std::array<double, 3> Delays(Steady::time_point start, int rate) const
    {
        std::vector<double> d;
        d.reserve(Times.size());
        for (std::size_t k = 0; k < Times.size(); ++k) {
            const auto due =
                start + std::chrono::nanoseconds(rate > 0 ? qint64(k) * 1000000000 / rate : 0);
            d.push_back(std::max(0.0, std::chrono::duration<double>(Times[k] - due).count()));
        }
        if (d.empty())
            return {-1, -1, -1};
        std::sort(d.begin(), d.end());
        const auto at = [&](double q) {
            return d[std::min(d.size() - 1, std::size_t(q * double(d.size())))];
        };
        return {at(0.5), at(0.99), d.back()};
    }

private:
    std::vector<Steady::time_point> Times;
};

struct TStation
{
    TMix Mix = TMix::Plant;
    QString DbFile;
    QHash<QString, QString> Answering; // source -> peer "address:port"
    QHash<QString, QString> OneSilent;
    TTrapd* Trapd = nullptr;
    int Settle = 60;
    int ReceiveBuffer = 0; // asked of the trap socket; 0: the receiver's own
};

TResult RunCase(const TCase& c, TStation& station)
{
    TResult r;
    r.Sent = c.Count;
    r.Load = LoadAverage();
    TQuery q;
    ExcuteQuery(q, SqlStatement("delete from trapAlarmRecord"), true);
    ExcuteQuery(q, SqlStatement("delete from currentAlarmTb"), true);
    ExcuteQuery(q, SqlStatement("delete from TrapInfo"), true);
    station.Trapd->Take();

    TAckDelays delays;
    TTrapAcknowledger ack(
        TTrapAcknowledger::Capacity,
        [&delays](const QString&, TTrapAcknowledger::Clock::duration d) { delays.Add(d); });
    TRoutedAck routed(ack, c.SilentDevice < 0 ? station.Answering : station.OneSilent);
    TTrapThreadOptions options;
    if (station.ReceiveBuffer > 0)
        options.ReceiveBuffer = station.ReceiveBuffer;
    TTrapThread receiver(std::make_unique<TTrapHandler>(&routed), options);
    if (!receiver.Start(FreeUdpPort(QStringLiteral("127.0.0.1")))) {
        std::fprintf(stderr, "cannot bind the trap port\n");
        return r;
    }
    // The notices are worked off as the trap-check thread does (lines and
    // messages are not part of this figure).
    std::jthread checker([](std::stop_token stop) {
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            TrapList.Clear();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    r.RssStart = r.RssPeak = ResidentMb();

    TLocker locker(station.DbFile);
    if (c.LockSeconds > 0) {
        locker.Start(c.LockSeconds);
        std::this_thread::sleep_for(std::chrono::seconds(5));
    }

    TSecondWriter writer;
    QProcess outside;
    if (c.LockSeconds == 0) {
        writer.Start();
        outside.start(QCoreApplication::applicationFilePath(),
                      {"--outside-writer", station.DbFile});
        if (!outside.waitForReadyRead(10000))
            std::fprintf(stderr, "the outside writer did not start\n");
        outside.readAllStandardOutput();
    }
    TProgress rows;
    TProgress answers;

    QProcess sender;
    sender.start(QCoreApplication::applicationFilePath(),
                 {"--send-traps", QString::number(receiver.BoundPort()),
                  QString::number(station.Trapd->Port), QString::number(c.Count),
                  QString::number(c.Rate), QString::fromLatin1(MixName(station.Mix))});
    const auto start = Steady::now();
    sender.waitForStarted(5000);

    // Until the receiver has taken every datagram it got, the lock is gone
    // and nothing moved for two seconds after the sender ended.
    quint64 lastDone = 0;
    quint64 lastAcked = 0;
    auto lastMove = Steady::now();
    auto lastRow = start;
    auto lastAck = start;
    // The sender makes its traps before its clock starts: the drain is timed
    // from the first trap taken from the socket.
    std::optional<Steady::time_point> firstTrap;
    const auto watchAcks = [&] {
        const quint64 acked = ack.Answered();
        if (acked != lastAcked) {
            lastAcked = acked;
            lastAck = Steady::now();
        }
    };
    int polls = 0;
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        r.Logged += station.Trapd->Take();
        watchAcks();
        if (++polls % 20 == 0)
            r.RssPeak = std::max(r.RssPeak, ResidentMb());
        if (!firstTrap && receiver.Received() > 0)
            firstTrap = Steady::now();
        const quint64 done = receiver.Handled();
        rows.Seen(done, Steady::now());
        answers.Seen(ack.Answered(), Steady::now());
        if (done != lastDone) {
            lastDone = done;
            lastMove = lastRow = Steady::now();
        }
        const bool sent = sender.state() == QProcess::NotRunning || sender.waitForFinished(0);
        if (sent && !locker.Holding() && done >= receiver.Received() &&
            Steady::now() - lastMove > std::chrono::seconds(2))
            break;
        if (Steady::now() - start > std::chrono::seconds(c.LockSeconds + 180))
            break;
    }
    const QStringList sent =
        QString::fromLatin1(sender.readAllStandardOutput()).trimmed().split(u' ');
    r.SendSeconds = sent.value(0).toDouble();
    const Steady::time_point sendStart{std::chrono::nanoseconds(sent.value(1).toLongLong())};
    r.WriterMax = writer.Stop();
    if (outside.state() != QProcess::NotRunning) {
        outside.closeWriteChannel();
        outside.waitForFinished(30000);
        const QStringList o =
            QString::fromLatin1(outside.readAllStandardOutput()).trimmed().split(u' ');
        r.OutsideWrites = o.value(0).toInt();
        r.OutsideFailed = o.value(1).toInt();
        r.OutsideP90 = o.value(2, QStringLiteral("-1")).toDouble();
        r.OutsideMax = o.value(3, QStringLiteral("-1")).toDouble();
        r.OutsideLockP90 = o.value(4, QStringLiteral("-1")).toDouble();
        r.OutsideLockMax = o.value(5, QStringLiteral("-1")).toDouble();
    }
    r.SystemDropped = receiver.SystemDropped();
    r.DrainSeconds = std::chrono::duration<double>(lastRow - firstTrap.value_or(start)).count();
    r.Stored = BenchCount(QStringLiteral("select count(*) as n from trapAlarmRecord"));
    const qint64 silentRows =
        c.SilentDevice < 0
            ? 0
            : BenchCount(QStringLiteral("select count(*) as n from trapAlarmRecord where "
                                        "commonPhysAddress = '%1'")
                             .arg(QString::fromLatin1(PhysOf(c.SilentDevice).toHex().toUpper())));
    r.AckExpected = r.Stored - silentRows;
    // The answering devices' acknowledgements, timed from the last row.
    while (qint64(ack.Answered()) < r.AckExpected &&
           Steady::now() - lastRow < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        watchAcks();
        answers.Seen(ack.Answered(), Steady::now());
    }
    if (c.SilentDevice < 0 && !sent.value(1).isEmpty()) {
        const auto rowDelays = rows.Delays(sendStart, c.Rate);
        const auto ackDelays = answers.Delays(sendStart, c.Rate);
        r.RowP50 = rowDelays[0], r.RowP99 = rowDelays[1], r.RowMax = rowDelays[2];
        r.AckP50 = ackDelays[0], r.AckP99 = ackDelays[1], r.AckMax = ackDelays[2];
    }
    // The bench's own record goes before the station's memory is read.
    rows = TProgress();
    answers = TProgress();
    watchAcks();
    if (qint64(lastAcked) >= r.AckExpected) {
        r.AckComplete = true;
        r.AckAfterRows = std::chrono::duration<double>(lastAck - lastRow).count();
    }
    r.Acked = ack.Answered();
    r.Logged += station.Trapd->Take();
    r.RssPeak = std::max(r.RssPeak, ResidentMb());
    r.AckP95 = delays.Quantile(0.95);
    r.AckWorst = delays.Quantile(1.0);
    delays.Clear();
    // What the bench itself held (a time per trap) is given back to the
    // system too: the station's own trimming ran before it was freed.
    ::malloc_trim(0);
    // The station goes on running: what the case left in memory.
    std::this_thread::sleep_for(std::chrono::seconds(station.Settle));
    r.RssAfter = ResidentMb();
    receiver.Stop();
    return r;
}

// Counts the acknowledgements it is given.
class TCountingAck : public ITrapAcknowledger
{
public:
    void Acknowledge(const QString&, const QString&, const QByteArray&) override { ++Count; }
    quint64 Count = 0;
};

// The storing thread's work alone: count datagrams waiting in the
// receiver's queue, stored by its storer in its batches (decoded ahead on
// their own thread, notices composed on theirs), no sockets. Timed until
// the last commit, and until the last notice is made.
int Drain(int count, TMix mix, const QString& file)
{
    TQuery q;
    ExcuteQuery(q, SqlStatement("delete from trapAlarmRecord"), true);
    ExcuteQuery(q, SqlStatement("delete from currentAlarmTb"), true);
    const int devices = int(MixDevices(mix).size());
    const std::vector<QByteArray> traps = MakeTraps(mix, count);
    TTrapQueue queue(std::size_t(count) + 1, std::size_t(1) << 34);
    for (std::size_t i = 0; i < traps.size(); ++i) {
        in_addr a{};
        ::inet_pton(AF_INET, SourceAddress(int(i) % devices).toLatin1().constData(), &a);
        const TTrapQueue::TIncoming item{a.s_addr, traps[i].constData(),
                                         std::size_t(traps[i].size())};
        queue.Push(&item, 1);
    }
    while (!queue.Flush()) {
    }
    TCountingAck ack;
    TTrapHandler handler(&ack);
    TNoticeRelay relay(handler.Notifier());
    handler.RelayNotices(&relay);
    TTrapStore store(queue, handler);
    const auto start = Steady::now();
    int batches = 0;
    while (store.StoreBatch() == TTrapStore::TPass::Stored)
        ++batches;
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    relay.WaitIdle(600000);
    const double noticed = std::chrono::duration<double>(Steady::now() - start).count();
    handler.ReleaseStatements();
    std::printf("mix %s: %d traps stored in %.3f s: %.0f/s; notices made by %.3f s; %lld rows, %d "
                "notices, %llu acks\n",
                MixName(mix), count, seconds, count / seconds, noticed,
                (long long)BenchCount(QStringLiteral("select count(*) as n from trapAlarmRecord")),
                TrapList.Count(), (unsigned long long)ack.Count);

    // The same rows through the engine alone, in the same minutes.
    const QString fresh = QFileInfo(file).dir().filePath(QStringLiteral("alone.mdb"));
    const InitDbResult made =
        InitializeStationDatabase(SchemaDir(), fresh, QStringLiteral("bench-Pa55"));
    if (!made.ok) {
        std::fprintf(stderr, "engine alone: %s\n", qPrintable(made.error));
        return 1;
    }
    const int batch = std::max(1, count / std::max(1, batches));
    const double alone = enginealone::Rate(file, fresh, batch, TTrapHandler::TrapPageCacheKiB,
                                           TTrapHandler::BacklogCheckpointPages);
    if (alone <= 0)
        return 1;
    std::printf("the same rows through the engine alone (history rows only, %d batches of %d): "
                "%.0f/s; storing ran at %.0f %% of it\n",
                batches, batch, alone, 100.0 * count / seconds / alone);
    return 0;
}

TMix MixNamed(const char* name)
{
    return std::strcmp(name, "uniform") == 0 ? TMix::Uniform : TMix::Plant;
}

// The mix's devices added to a station folder's database, for a flood of
// the running station.
int WriteStationDevices(const QString& folder, TMix mix)
{
    const QString file = QDir(folder).filePath(QStringLiteral("dat.mdb"));
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "%s does not exist\n", qPrintable(file));
        return 1;
    }
    qputenv("HALVEX_HOME", folder.toUtf8());
    InitGlobals();
    ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file;
    TDMConnect dm;
    WriteDevices(mix);
    std::printf("%d devices of the %s mix written into %s\n", int(MixDevices(mix).size()),
                MixName(mix), qPrintable(file));
    return 0;
}

QList<int> IntList(const char* text)
{
    QList<int> values;
    for (const QString& v : QString::fromLatin1(text).split(u',', Qt::SkipEmptyParts))
        values << v.toInt();
    return values;
}

} // namespace

int main(int argc, char** argv)
{
    if ((argc == 6 || argc == 7) && std::strcmp(argv[1], "--send-traps") == 0)
        return SendTraps(quint16(std::atoi(argv[2])), quint16(std::atoi(argv[3])),
                         std::atoi(argv[4]), std::atoi(argv[5]),
                         MixNamed(argc == 7 ? argv[6] : "plant"));
    if (argc == 3 && std::strcmp(argv[1], "--ack-peer") == 0)
        return AckPeer(quint16(std::atoi(argv[2])));
    if (argc == 3 && std::strcmp(argv[1], "--outside-writer") == 0)
        return outsidewriter::Run(QString::fromLocal8Bit(argv[2]));
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--write-devices") == 0)
        return WriteStationDevices(QString::fromLocal8Bit(argv[2]),
                                   MixNamed(argc == 4 ? argv[3] : "plant"));
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "trap_bench [--cases rate,burst,lock] [--count N] [--rates 40000,...]\n"
            "           [--burst N] [--lock 15,60] [--lock-traps N] [--lock-rate R]\n"
            "           [--settle S] [--rcvbuf BYTES] [--passes answer|silent|both]\n"
            "    rate: N traps (200000) at each rate (40000), open loop from ten devices\n"
            "    to the receiver and to snmptrapd; burst: N traps (100000) at full speed;\n"
            "    lock: 20000 traps at 2000/s starting 5 s into an exclusive lock held by\n"
            "    a second connection for each time given (15,60 s). The memory is read\n"
            "    S seconds (60) after each case. Passes: all devices answer (answer),\n"
            "    one silent (silent), or both (rate and burst only). --rcvbuf: the\n"
            "    receive buffer the trap socket asks for (the system caps it)\n"
            "           [--mix plant|uniform]\n"
            "    mix: the plant's nine devices of seven kinds, states cycling\n"
            "    1,4,5,4,1,3,2,3 per object (plant, the default), or ten transmitters\n"
            "    of four objects in fixed states 2-5 (uniform)\n"
            "trap_bench --drain N [--mix plant|uniform]\n"
            "    the storing alone: N decoded traps handed to the handler in batches;\n"
            "    then the same rows through the engine alone, and the share reached\n"
            "trap_bench --write-devices STATION_FOLDER [plant|uniform]\n"
            "    writes the mix's devices into the folder's database (dat.mdb)\n"
            "trap_bench --send-traps STATION_PORT 0 COUNT RATE [plant|uniform]\n"
            "    floods a station (port 162 for a running one) from the devices' addresses\n"
            "trap_bench --ack-peer PORT\n"
            "    answers the acknowledgements on the devices' addresses (161 for a station)\n"
            "HALVEX_SOURCE_DIR names the source tree (schema).\n");
        return 0;
    }
    QCoreApplication app(argc, argv);
    int count = 200000;
    int burst = 100000;
    int lockTraps = 20000;
    int lockRate = 2000;
    int drain = 0;
    int settle = 60;
    int receiveBuffer = 0;
    QString passes = QStringLiteral("answer");
    TMix mix = TMix::Plant;
    QStringList cases{"rate", "burst", "lock"};
    QList<int> rates{40000};
    QList<int> locks{15, 60};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--count") == 0)
            count = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--burst") == 0)
            burst = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--lock-traps") == 0)
            lockTraps = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--lock-rate") == 0)
            lockRate = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--settle") == 0)
            settle = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--drain") == 0)
            drain = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rcvbuf") == 0)
            receiveBuffer = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--mix") == 0)
            mix = MixNamed(argv[i + 1]);
        else if (std::strcmp(argv[i], "--passes") == 0)
            passes = QString::fromLatin1(argv[i + 1]);
        else if (std::strcmp(argv[i], "--cases") == 0)
            cases = QString::fromLatin1(argv[i + 1]).split(u',');
        else if (std::strcmp(argv[i], "--rates") == 0)
            rates = IntList(argv[i + 1]);
        else if (std::strcmp(argv[i], "--lock") == 0)
            locks = IntList(argv[i + 1]);
    }

    QTemporaryDir home;
    qputenv("HALVEX_HOME", home.path().toUtf8());
    InitGlobals();
    const QString file = home.filePath(QStringLiteral("dat.mdb"));
    const InitDbResult made =
        InitializeStationDatabase(SchemaDir(), file, QStringLiteral("bench-Pa55"));
    if (!made.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(made.error));
        return 1;
    }
    ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file;
    TDMConnect dm;
    LocalIP = QStringLiteral("127.0.0.1");

    TStation station;
    station.DbFile = file;
    station.Settle = settle;
    station.ReceiveBuffer = receiveBuffer;
    station.Mix = mix;
    WriteDevices(mix);
    if (drain)
        return Drain(drain, mix, file);

    // The devices: one peer process answering on each device's address.
    const quint16 peerPort = FreeUdpPort(SourceAddress(0));
    QProcess peer;
    peer.start(QCoreApplication::applicationFilePath(), {"--ack-peer", QString::number(peerPort)});
    if (!peer.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the acknowledgement peer did not start\n");
        return 1;
    }
    for (int d = 0; d < MaxDevices; ++d)
        station.Answering.insert(SourceAddress(d),
                                 SourceAddress(d) + u':' + QString::number(peerPort));
    // The silent pass: device 0's address has nobody listening.
    station.OneSilent = station.Answering;
    station.OneSilent.insert(SourceAddress(0), SourceAddress(0) + u':' +
                                                   QString::number(FreeUdpPort(SourceAddress(0))));

    TTrapd trapd;
    if (!trapd.Start()) {
        std::fprintf(stderr, "snmptrapd is not available\n");
        return 1;
    }
    station.Trapd = &trapd;
    int objects = 0;
    for (const TMixDevice& d : MixDevices(mix))
        objects += int(d.Objects.size());
    std::printf("mix %s: traps from %d devices, %d objects; memory read %d s after each case\n",
                MixName(mix), int(MixDevices(mix).size()), objects, settle);
    std::printf("%-22s %7s %7s %7s %8s %8s %8s %8s %9s %10s %8s %8s %6s %6s %6s %5s\n", "case",
                "rate/s", "send s", "sent", "stored", "drain s", "store/s", "acked", "snmptrapd",
                "acks after", "ack p95", "ack max", "rss0", "peak", "after", "load");
    QList<TCase> list;
    for (int pass = 0; pass < 2; ++pass) {
        if (passes == QLatin1String(pass ? "answer" : "silent"))
            continue;
        const int silent = pass ? 0 : -1;
        const QString who = pass ? QStringLiteral(", one silent") : QString();
        if (cases.contains(QStringLiteral("rate")))
            for (int rate : rates)
                list << TCase{QStringLiteral("rate") + who, count, rate, 0, silent};
        if (cases.contains(QStringLiteral("burst")))
            list << TCase{QStringLiteral("burst") + who, burst, 0, 0, silent};
    }
    if (cases.contains(QStringLiteral("lock")))
        for (int seconds : locks)
            list << TCase{QStringLiteral("lock %1 s").arg(seconds), lockTraps, lockRate, seconds,
                          -1};
    for (const TCase& c : list) {
        const TResult r = RunCase(c, station);
        const auto seconds = [](double s) {
            return s < 0 ? QStringLiteral("-") : QStringLiteral("%1 s").arg(s, 0, 'f', 2);
        };
        std::printf("%-22s %7d %7.2f %7d %8lld %8.2f %8.0f %8llu %9lld %10s %8s %8s %6.0f %6.0f "
                    "%6.0f %5.1f\n",
                    qPrintable(c.Name), c.Rate, r.SendSeconds, r.Sent, (long long)r.Stored,
                    r.DrainSeconds, r.DrainSeconds > 0 ? double(r.Stored) / r.DrainSeconds : 0.0,
                    (unsigned long long)r.Acked, (long long)r.Logged,
                    !r.AckComplete ? "incomplete" : qPrintable(seconds(qMax(0.0, r.AckAfterRows))),
                    qPrintable(seconds(r.AckP95)), qPrintable(seconds(r.AckWorst)), r.RssStart,
                    r.RssPeak, r.RssAfter, r.Load);
        std::printf("%-22s trap to row p50/p99/max %.2f/%.2f/%.2f s, trap to answer "
                    "%.2f/%.2f/%.2f s, dropped by the system %llu, second writer's longest "
                    "write %.3f s, outside writer's p90/longest %.3f/%.3f s (its wait for the "
                    "lock %.3f/%.3f s; %d writes, %d failed)\n",
                    "", r.RowP50, r.RowP99, r.RowMax, r.AckP50, r.AckP99, r.AckMax,
                    (unsigned long long)r.SystemDropped, r.WriterMax, r.OutsideP90, r.OutsideMax,
                    r.OutsideLockP90, r.OutsideLockMax, r.OutsideWrites, r.OutsideFailed);
        std::fflush(stdout);
    }
    peer.closeWriteChannel();
    peer.waitForFinished(5000);
    return 0;
}
