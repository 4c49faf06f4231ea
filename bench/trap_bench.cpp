// The trap receiver's throughput: SNMPv1 alarm traps sent from a second
// process on loopback, each stored in SQLite (current alarm, history row)
// and acknowledged to a small agent; beside it net-snmp's snmptrapd logging
// the same traps to a file, as the reference. The sender keeps at most a
// window of traps in flight (credits come back through its stdin as the
// receiver finishes traps), so no trap is lost in a socket buffer and every
// trap sent is a history row.
//
//   trap_bench [--benchmark_...]        runs both figures
//   trap_bench --send-traps PORT COUNT  the sender (started by the benchmark)
#include "core/alarm/trapack.h"
#include "core/alarm/traphandler.h"
#include "core/alarm/traplist.h"
#include "core/alarm/trapthread.h"
#include "core/base/globals.h"
#include "core/db/dmconnect.h"
#include "core/db/initdb.h"
#include "core/db/queries.h"
#include "core/snmp/snmprec.h"
#include "tests/core/alarm/trapbuilder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace {

constexpr int TrapCount = 20000;
constexpr int Window = 64; // traps in flight at most: well inside a default socket buffer
constexpr int CreditBatch = 16;
const QByteArray Phys = QByteArray::fromHex("0011AABB2233");

quint16 FreePort()
{
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t l = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
    ::close(s);
    return ntohs(a.sin_port);
}

// ---- The sender process ----

int SendTraps(quint16 port, int count)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    long credit = Window;
    for (int i = 0; i < count; ++i) {
        while (credit <= 0) {
            char buf[256];
            const ssize_t n = ::read(0, buf, sizeof buf);
            if (n <= 0)
                return 1;
            credit += n * CreditBatch;
        }
        // Two modules take turns; every trap carries its own time and value.
        const QString oid = QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.12.%1").arg(1 + i % 2);
        const QByteArray trap =
            AlarmTrap(Phys, QStringLiteral("bench"),
                      AlarmInformation(1700000000u + i, 2 + i % 4, oid, ValueOctets(i)));
        ::sendto(s, trap.constData(), trap.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        --credit;
    }
    ::close(s);
    return 0;
}

// Runs the sender against port; done() tells how many traps the receiver has
// finished. Seconds from the first trap until all count are finished.
double Drive(quint16 port, int count, const std::function<qint64()>& done)
{
    QProcess sender;
    sender.start(QCoreApplication::applicationFilePath(),
                 {"--send-traps", QString::number(port), QString::number(count)});
    if (!sender.waitForStarted(5000))
        return -1;
    const auto start = std::chrono::steady_clock::now();
    qint64 granted = Window;
    auto last = start;
    qint64 lastDone = 0;
    while (true) {
        const qint64 finished = done();
        if (finished >= count)
            break;
        if (finished != lastDone) {
            lastDone = finished;
            last = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - last > std::chrono::seconds(10)) {
            break; // traps were lost: the figure is reported with the rows counted
        }
        // Credits for what has been finished beyond the window.
        while (granted < count && finished + Window >= granted + CreditBatch) {
            sender.write("c", 1);
            granted += CreditBatch;
        }
        sender.waitForBytesWritten(0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sender.closeWriteChannel();
    sender.waitForFinished(5000);
    return seconds;
}

// ---- The acknowledged device: answers every set with its request id ----

class AckAgent
{
public:
    AckAgent()
    {
        Socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(Socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t l = sizeof a;
        ::getsockname(Socket, reinterpret_cast<sockaddr*>(&a), &l);
        Port = ntohs(a.sin_port);
        Thread = std::jthread([this](std::stop_token stop) { Run(stop); });
    }
    ~AckAgent()
    {
        Thread.request_stop();
        Thread.join();
        ::close(Socket);
    }
    quint16 Port = 0;
    std::atomic<int> Sets{0};

private:
    void Run(std::stop_token stop)
    {
        QByteArray buf(65535, Qt::Uninitialized);
        pollfd p{Socket, POLLIN, 0};
        while (!stop.stop_requested()) {
            if (::poll(&p, 1, 100) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t l = sizeof from;
            const ssize_t n = ::recvfrom(Socket, buf.data(), buf.size(), 0,
                                         reinterpret_cast<sockaddr*>(&from), &l);
            TSNMPRec rec;
            if (n <= 0 || !rec.Decode(buf.left(n)))
                continue;
            rec.PduType = 0xA2;
            const QByteArray reply = rec.Encode();
            ::sendto(Socket, reply.constData(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
                     l);
            ++Sets;
        }
    }
    int Socket = -1;
    std::jthread Thread;
};

QString SchemaDir()
{
    const QString source = qEnvironmentVariable("HALVEX_SOURCE_DIR");
    if (!source.isEmpty())
        return source + QStringLiteral("/db");
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../db");
}

void BM_TrapReceiverIntoSqlite(benchmark::State& state)
{
    QTemporaryDir home;
    qputenv("HALVEX_HOME", home.path().toUtf8());
    InitGlobals();
    const QString file = home.filePath(QStringLiteral("dat.mdb"));
    const InitDbResult made =
        InitializeStationDatabase(SchemaDir(), file, QStringLiteral("bench-Pa55"));
    if (!made.ok) {
        state.SkipWithError(made.error.toStdString().c_str());
        return;
    }
    ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file;
    TDMConnect dm;
    AckAgent agent;
    qputenv("HALVEX_SNMP_PORT", QByteArray::number(agent.Port));
    LocalIP = QStringLiteral("127.0.0.1");
    TQuery q;
    ExcuteQuery(
        q,
        SqlStatement("insert into Devicestation (SORT_INDEX, ip, mac, name, model, mode, del) "
                     "values (7, '127.0.0.1', '0011aabb2233', 'bench', 'OTX', 2, 0)"),
        true);
    ExcuteQuery(
        q,
        SqlStatement("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) "
                     "values (1, 1, 'm1', 'm1', 'otxModuleTable'), "
                     "(1, 2, 'm2', 'm2', 'otxModuleTable')"),
        true);

    for (auto _ : state) {
        TTrapAcknowledger ack;
        TTrapThread receiver(std::make_unique<TTrapHandler>(&ack));
        if (!receiver.Start(FreePort())) {
            state.SkipWithError("cannot bind the trap port");
            return;
        }
        const double seconds =
            Drive(receiver.BoundPort(), TrapCount, [&] { return qint64(receiver.Handled()); });
        receiver.Stop();
        ack.WaitIdle(30000);
        state.SetIterationTime(seconds);
        DataSet rows;
        OpenDataSet(rows, SqlStatement("select count(*) as n from trapAlarmRecord"), true);
        state.counters["sent"] = TrapCount;
        state.counters["history_rows"] = rows.Int("n");
        state.counters["acks"] = agent.Sets.load();
        state.counters["traps_per_s"] = TrapCount / seconds;
        TrapList.Clear(); // nobody works the notices off here
    }
    qunsetenv("HALVEX_SNMP_PORT");
}
BENCHMARK(BM_TrapReceiverIntoSqlite)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// net-snmp's snmptrapd writing one line per trap to a log file.
void BM_SnmptrapdIntoLogFile(benchmark::State& state)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("snmptrapd"),
                                                           {"/usr/sbin", "/usr/bin", "/sbin"});
    if (program.isEmpty()) {
        state.SkipWithError("snmptrapd is not installed");
        return;
    }
    QTemporaryDir work;
    const QString conf = work.filePath(QStringLiteral("snmptrapd.conf"));
    const QString log = work.filePath(QStringLiteral("traps.log"));
    QFile c(conf);
    c.open(QIODevice::WriteOnly);
    c.write("disableAuthorization yes\ndoNotRetainNotificationLogs yes\n");
    c.close();
    for (auto _ : state) {
        const quint16 port = FreePort();
        QProcess daemon;
        // Its standard error is the log file: written line by line, where
        // "-Lf" would keep the last lines in a stdio buffer until it exits.
        daemon.setStandardErrorFile(log);
        daemon.start(program, {"-f", "-C", "-c", conf, "-n", "-On", "-Le", "-F", "TRAP %a %W %v\n",
                               QStringLiteral("udp:127.0.0.1:%1").arg(port)});
        if (!daemon.waitForStarted(5000)) {
            state.SkipWithError("snmptrapd did not start");
            return;
        }
        // Ready when its start-up line is in the log.
        for (int i = 0; i < 100 && QFileInfo(log).size() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QFile f(log);
        f.open(QIODevice::ReadOnly);
        f.readAll();
        // One "TRAP " per trap: a long value may take more than one line.
        qint64 lines = 0;
        QByteArray tail;
        const double seconds = Drive(port, TrapCount, [&] {
            tail += f.readAll();
            lines += tail.count("TRAP ");
            tail = tail.right(4); // a marker cut between two reads is counted next time
            return lines;
        });
        state.SetIterationTime(seconds);
        state.counters["sent"] = TrapCount;
        state.counters["logged"] = double(lines);
        state.counters["traps_per_s"] = TrapCount / seconds;
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
}
BENCHMARK(BM_SnmptrapdIntoLogFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--send-traps") == 0)
        return SendTraps(quint16(std::atoi(argv[2])), std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
