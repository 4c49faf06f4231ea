// The trap receiver under a flood, open loop: a second process sends SNMPv1
// alarm traps at a fixed offered rate from ten loopback source addresses
// (several alarmed objects each), whatever the receiver does, and sends each
// datagram to net-snmp's snmptrapd as well, which logs it to a file as the
// reference. The station stores into SQLite (current alarm, history row,
// notice) and acknowledges to the devices, played by snmpsimd; a second pass
// has one device that never answers.
//
// For each rate it prints: sent, stored (history rows), the drain rate
// (stored rows over the time from the first trap to the last row),
// acknowledgements the devices answered, snmptrapd's count, how long after
// the last stored row the answering devices had all their
// acknowledgements, and the 95th percentile and worst delay from a row's
// commit to its device's answer, and the machine's load average as the
// run began. The simulators log nothing: their log lines would cost them
// more than the sets.
//
//   trap_bench [--count N] [--rates 2000,5000,...]
//   trap_bench --drain N   (the storing alone: N decoded traps handed to the
//                           handler in the receiver's batches, no sockets)
//   trap_bench --send-traps STATION_PORT TRAPD_PORT COUNT RATE   (the sender)
#include "core/alarm/trapack.h"
#include "core/alarm/traphandler.h"
#include "core/alarm/traplist.h"
#include "core/alarm/trapthread.h"
#include "core/base/globals.h"
#include "core/db/dmconnect.h"
#include "core/db/initdb.h"
#include "core/db/queries.h"
#include "tests/core/alarm/trapbuilder.h"
#include "tests/support/agentprocess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;
constexpr int Devices = 10;
constexpr int ObjectsPerDevice = 4;

QString SourceAddress(int device)
{
    return QStringLiteral("127.0.0.%1").arg(111 + device);
}

QByteArray PhysOf(int device)
{
    return QByteArray::fromHex(
        QStringLiteral("0011AABB2A%1").arg(device, 2, 10, QChar('0')).toLatin1());
}

// Trap i comes from device i % Devices, for one of its objects in turn.
std::vector<QByteArray> MakeTraps(int count)
{
    std::vector<QByteArray> traps;
    traps.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int device = i % Devices;
        const int object = (i / Devices) % ObjectsPerDevice;
        const QString oid = QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.12.%1").arg(1 + object);
        traps.push_back(
            AlarmTrap(PhysOf(device), QStringLiteral("bench"),
                      AlarmInformation(1700000000u + i, 2 + i % 4, oid, ValueOctets(i))));
    }
    return traps;
}

// ---- The sender process: keeps the rate, never waits for the receiver ----

int SendTraps(quint16 stationPort, quint16 trapdPort, int count, int rate)
{
    std::vector<int> sockets;
    for (int d = 0; d < Devices; ++d) {
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, SourceAddress(d).toLatin1().constData(), &a.sin_addr);
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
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
    const std::vector<QByteArray> traps = MakeTraps(count);
    const auto start = Steady::now();
    for (int i = 0; i < count; ++i) {
        const auto due = start + std::chrono::nanoseconds(qint64(i) * 1000000000 / rate);
        if (Steady::now() < due)
            std::this_thread::sleep_until(due);
        const int s = sockets[size_t(i % Devices)];
        const QByteArray& t = traps[size_t(i)];
        ::sendto(s, t.constData(), size_t(t.size()), 0, reinterpret_cast<const sockaddr*>(&station),
                 sizeof station);
        ::sendto(s, t.constData(), size_t(t.size()), 0, reinterpret_cast<const sockaddr*>(&trapd),
                 sizeof trapd);
    }
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    std::printf("%.3f\n", seconds);
    return 0;
}

// ---- The station's side ----

QString SchemaDir()
{
    const QString source = qEnvironmentVariable("HALVEX_SOURCE_DIR");
    if (!source.isEmpty())
        return source + QStringLiteral("/db");
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../db");
}

// The acknowledgements go to each device's own simulator (its address and
// port); the silent device's address has nobody listening.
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

qint64 Scalar(const QString& sql)
{
    DataSet rows;
    OpenDataSet(rows, SqlStatement(sql), true);
    rows.First();
    return rows.Int64("n");
}

struct TResult
{
    int Rate = 0;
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
    double Load = -1; // the machine's one-minute load average as the run began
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

TResult RunRate(int rate, int count, int silentDevice, TTrapd& trapd,
                const QHash<QString, QString>& targets)
{
    TResult r;
    r.Rate = rate;
    r.Sent = count;
    r.Load = LoadAverage();
    TQuery q;
    ExcuteQuery(q, SqlStatement("delete from trapAlarmRecord"), true);
    ExcuteQuery(q, SqlStatement("delete from currentAlarmTb"), true);
    trapd.Take();

    TAckDelays delays;
    TTrapAcknowledger ack(
        TTrapAcknowledger::Capacity,
        [&delays](const QString&, TTrapAcknowledger::Clock::duration d) { delays.Add(d); });
    TRoutedAck routed(ack, targets);
    TTrapThread receiver(std::make_unique<TTrapHandler>(&routed));
    if (!receiver.Start(FreeUdpPort(QStringLiteral("127.0.0.1")))) {
        std::fprintf(stderr, "cannot bind the trap port\n");
        return r;
    }
    // The notices are worked off once a second, as the trap-check thread
    // does (lines and messages are not part of this figure).
    std::jthread checker([](std::stop_token stop) {
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            TrapList.Clear();
        }
    });

    QProcess sender;
    sender.start(QCoreApplication::applicationFilePath(),
                 {"--send-traps", QString::number(receiver.BoundPort()),
                  QString::number(trapd.Port), QString::number(count), QString::number(rate)});
    const auto start = Steady::now();
    sender.waitForStarted(5000);

    // Until the receiver has taken every datagram it got and nothing moved
    // for two seconds after the sender ended.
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
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        r.Logged += trapd.Take();
        watchAcks();
        if (!firstTrap && receiver.Received() > 0)
            firstTrap = Steady::now();
        const quint64 done = receiver.Handled();
        if (done != lastDone) {
            lastDone = done;
            lastMove = lastRow = Steady::now();
        }
        const bool sent = sender.state() == QProcess::NotRunning || sender.waitForFinished(0);
        if (sent && done >= receiver.Received() &&
            Steady::now() - lastMove > std::chrono::seconds(2))
            break;
        if (Steady::now() - start > std::chrono::seconds(120))
            break;
    }
    r.SendSeconds = QString::fromLatin1(sender.readAllStandardOutput()).trimmed().toDouble();
    r.DrainSeconds = std::chrono::duration<double>(lastRow - firstTrap.value_or(start)).count();
    r.Stored = Scalar(QStringLiteral("select count(*) as n from trapAlarmRecord"));
    const qint64 silentRows =
        silentDevice < 0
            ? 0
            : Scalar(QStringLiteral("select count(*) as n from trapAlarmRecord where "
                                    "commonPhysAddress = '%1'")
                         .arg(QString::fromLatin1(PhysOf(silentDevice).toHex().toUpper())));
    r.AckExpected = r.Stored - silentRows;
    // The answering devices' acknowledgements, timed from the last row.
    while (qint64(ack.Answered()) < r.AckExpected &&
           Steady::now() - lastRow < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        watchAcks();
    }
    watchAcks();
    if (qint64(lastAcked) >= r.AckExpected) {
        r.AckComplete = true;
        r.AckAfterRows = std::chrono::duration<double>(lastAck - lastRow).count();
    }
    r.Acked = ack.Answered();
    r.Logged += trapd.Take();
    receiver.Stop();
    r.AckP95 = delays.Quantile(0.95);
    r.AckWorst = delays.Quantile(1.0);
    return r;
}

// Counts the acknowledgements it is given.
class TCountingAck : public ITrapAcknowledger
{
public:
    void Acknowledge(const QString&, const QString&, const QByteArray&) override { ++Count; }
    quint64 Count = 0;
};

// The storer's work alone: count traps decoded beforehand (as the socket
// thread does), handed to the handler in the receiver's batches.
int Drain(int count)
{
    TQuery q;
    ExcuteQuery(q, SqlStatement("delete from trapAlarmRecord"), true);
    ExcuteQuery(q, SqlStatement("delete from currentAlarmTb"), true);
    const std::vector<QByteArray> traps = MakeTraps(count);
    std::vector<TSNMPRec> messages(traps.size());
    for (std::size_t i = 0; i < traps.size(); ++i)
        messages[i].Decode(traps[i]);
    TCountingAck ack;
    quint64 notices = 0;
    TTrapHandler handler(&ack);
    const auto start = Steady::now();
    for (std::size_t i = 0; i < messages.size();) {
        handler.BeginBatch();
        for (std::size_t n = 0; n < TTrapThread::MaxBatch && i < messages.size(); ++n, ++i)
            handler.HandleMessage(messages[i], traps[i], SourceAddress(int(i) % Devices));
        handler.EndBatch();
        notices += quint64(TrapList.Count());
        TrapList.Clear();
    }
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    handler.ReleaseStatements();
    std::printf("%d traps stored in %.3f s: %.0f/s; %lld rows, %llu notices, %llu acks\n", count,
                seconds, count / seconds,
                (long long)Scalar(QStringLiteral("select count(*) as n from trapAlarmRecord")),
                (unsigned long long)notices, (unsigned long long)ack.Count);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--send-traps") == 0)
        return SendTraps(quint16(std::atoi(argv[2])), quint16(std::atoi(argv[3])),
                         std::atoi(argv[4]), std::atoi(argv[5]));
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("trap_bench [--count N] [--rates 2000,5000,10000,20000] [--passes both]\n"
                    "    N traps per rate (20000), sent open loop from ten devices to the\n"
                    "    receiver and to snmptrapd; two passes: all devices answer (answer),\n"
                    "    one silent (silent), or both\n"
                    "trap_bench --drain N\n"
                    "    the storing alone: N decoded traps handed to the handler in batches\n"
                    "HALVEX_SOURCE_DIR names the source tree (schema, simulator data).\n");
        return 0;
    }
    QCoreApplication app(argc, argv);
    int count = 20000;
    int drain = 0;
    QString passes = QStringLiteral("both"); // answer, silent or both
    QList<int> rates{2000, 5000, 10000, 20000};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--count") == 0)
            count = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--drain") == 0)
            drain = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--passes") == 0)
            passes = QString::fromLatin1(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rates") == 0) {
            rates.clear();
            for (const QString& r : QString::fromLatin1(argv[i + 1]).split(u','))
                rates << r.toInt();
        }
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

    // Ten devices, each its own simulator answering the acknowledgement
    // under its physical address.
    const QString data = QStringLiteral("tests/data/alarm/otx-trap.snmprec");
    std::vector<std::unique_ptr<SnmpSimulator>> sims;
    QHash<QString, QString> answering;
    TQuery q;
    for (int d = 0; d < Devices; ++d) {
        const QString phys = QString::fromLatin1(PhysOf(d).toHex().toUpper());
        if (!drain) {
            sims.push_back(std::make_unique<SnmpSimulator>(data, phys, SourceAddress(d), false));
            if (!sims.back()->Ready()) {
                std::fprintf(stderr, "snmpsimd: %s\n", qPrintable(sims.back()->Error()));
                return 1;
            }
            answering.insert(SourceAddress(d), sims.back()->Target());
        }
        ExcuteQuery(
            q,
            SqlStatement("insert into Devicestation (SORT_INDEX, ip, mac, name, model, "
                         "mode, del) values (7, ?, ?, ?, 'OTX', 2, 0)",
                         {SourceAddress(d), phys.toLower(), QStringLiteral("bench%1").arg(d)}),
            true);
        for (int m = 1; m <= ObjectsPerDevice; ++m)
            ExcuteQuery(q,
                        SqlStatement("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, "
                                     "tablename) values (?, ?, 'm', 'm', 'otxModuleTable')",
                                     {d + 1, m}),
                        true);
    }
    if (drain)
        return Drain(drain);
    // The second pass: device 0's address has nobody listening.
    QHash<QString, QString> oneSilent = answering;
    oneSilent.insert(SourceAddress(0),
                     SourceAddress(0) + u':' + QString::number(FreeUdpPort(SourceAddress(0))));

    TTrapd trapd;
    if (!trapd.Start()) {
        std::fprintf(stderr, "snmptrapd is not available\n");
        return 1;
    }
    std::printf("%d traps per rate from %d devices, %d objects each\n", count, Devices,
                ObjectsPerDevice);
    std::printf("%-14s %7s %8s %7s %8s %8s %8s %9s %10s %11s %8s %8s %5s\n", "devices", "rate/s",
                "send s", "sent", "stored", "drain s", "drain/s", "acked", "snmptrapd",
                "acks after", "ack p95", "ack max", "load");
    for (int pass = 0; pass < 2; ++pass) {
        if (passes == QLatin1String(pass ? "answer" : "silent"))
            continue;
        for (int rate : rates) {
            const TResult r =
                RunRate(rate, count, pass ? 0 : -1, trapd, pass ? oneSilent : answering);
            const auto seconds = [](double s) {
                return s < 0 ? QStringLiteral("-") : QStringLiteral("%1 s").arg(s, 0, 'f', 2);
            };
            std::printf("%-14s %7d %8.2f %7d %8lld %8.2f %8.0f %9llu %10lld %11s %8s %8s %5.1f\n",
                        pass ? "one silent" : "all answer", r.Rate, r.SendSeconds, r.Sent,
                        (long long)r.Stored, r.DrainSeconds,
                        r.DrainSeconds > 0 ? double(r.Stored) / r.DrainSeconds : 0.0,
                        (unsigned long long)r.Acked, (long long)r.Logged,
                        !r.AckComplete ? "incomplete"
                                       : qPrintable(seconds(qMax(0.0, r.AckAfterRows))),
                        qPrintable(seconds(r.AckP95)), qPrintable(seconds(r.AckWorst)), r.Load);
            std::fflush(stdout);
        }
    }
    return 0;
}
