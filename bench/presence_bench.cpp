// The presence poller over a large plant, open loop: N registered devices on
// loopback addresses 127.1.x.y, all answered by one simulator process (one
// UDP socket on 0.0.0.0 that answers for every address it is asked on and
// replies from that address). The main window is up (offscreen) with its
// trap receiver, and the poller's alarm lines go to its alarm list.
//
// Pass 1: every device answers. Halfway through pass 2 the chosen devices
// (every k-th one) fall silent; pass 3 has them silent from its start. The
// passes are separated by the interval, as the poller's thread does.
//
// It prints per pass: the silent devices, the time, the changes applied, the
// process's CPU time, the longest stall of the window's event loop (a 5 ms
// timer) and the time from a trap sent (one every 500 ms, from an answering
// device) to its history row (median, 99th percentile, worst); then how long
// after falling silent each silent device's "断开连接" row was written
// (median and worst; timed at the change's alarm line, which the poller
// gives right after the row's commit), and the process's memory.
//
//   presence_bench [--devices 10000] [--silent 10] [--interval 5000]
//                  [--local-ip 0.0.0.0] [--passes 3]
//     --silent: percent of the devices that fall silent (0: pass 1 only,
//     unless --passes says more); --silent-count C picks C devices instead.
//   presence_bench --simulate DEVICES EVERY   (the simulator; stdin: S makes
//     every EVERY-th device silent, A makes all answer; ends at end of input)
//
// HALVEX_SOURCE_DIR names the source tree (schema, language file).
#include "bench/benchstation.h"
#include "console/main/mainfrm.h"
#include "core/alarm/existdevice.h"
#include "core/alarm/trapthread.h"
#include "core/base/globals.h"
#include "core/db/dmconnect.h"
#include "core/db/initdb.h"
#include "core/db/queries.h"
#include "core/snmp/snmprec.h"
#include "core/ui/runlog.h"
#include "tests/support/trapbuilder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

double Seconds(Steady::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Device i (from 0) answers on 127.1.x.y.
QString DeviceAddress(int i)
{
    const int group = i / 250;
    return QStringLiteral("127.%1.%2.%3").arg(1 + group / 250).arg(group % 250).arg(i % 250 + 1);
}

int DeviceIndex(in_addr a)
{
    const quint32 h = ntohl(a.s_addr);
    const int b1 = int((h >> 16) & 0xFF) - 1, b2 = int((h >> 8) & 0xFF), b3 = int(h & 0xFF) - 1;
    if ((h >> 24) != 127 || b1 < 0 || b3 < 0 || b3 >= 250)
        return -1;
    return (b1 * 250 + b2) * 250 + b3;
}

bool Chosen(int index, int every)
{
    return every > 0 && index % every == every - 1;
}

// A message of one buffer to or from peer, with room for control data.
msghdr PeerMessage(sockaddr_in& peer, iovec& io, char* control, std::size_t size)
{
    msghdr m{};
    m.msg_name = &peer;
    m.msg_namelen = sizeof peer;
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = size;
    return m;
}

// ---- The simulator process ----

int Simulate(int devices, int every)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(s, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    // A pass of 100,000 devices brings 20,000 requests a second: past what
    // a stock receive buffer holds while this process waits for a
    // processor. As root the system's cap is passed over.
    const int buffer = 8 << 20;
    if (::setsockopt(s, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer) != 0)
        ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(s, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0)
        return 2;
    socklen_t length = sizeof any;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&any), &length);
    std::printf("%d\n", ntohs(any.sin_port));
    std::fflush(stdout);

    bool silent = false;
    char data[65536];
    for (;;) {
        pollfd fds[2] = {{s, POLLIN, 0}, {0, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents) {
            char command[64];
            const ssize_t n = ::read(0, command, sizeof command);
            if (n <= 0)
                return 0; // the bench is gone: bounded by its life
            for (ssize_t i = 0; i < n; ++i) {
                if (command[i] == 'S')
                    silent = true;
                else if (command[i] == 'A')
                    silent = false;
            }
            std::printf("ok\n");
            std::fflush(stdout);
        }
        if (!(fds[0].revents & POLLIN))
            continue;
        for (;;) {
            sockaddr_in from{};
            char control[256];
            iovec io{data, sizeof data};
            msghdr m = PeerMessage(from, io, control, sizeof control);
            const ssize_t n = ::recvmsg(s, &m, MSG_DONTWAIT);
            if (n < 0)
                break;
            in_addr asked{};
            for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
                if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO)
                    asked = reinterpret_cast<in_pktinfo*>(CMSG_DATA(c))->ipi_addr;
            const int index = DeviceIndex(asked);
            if (index < 0 || index >= devices || (silent && Chosen(index, every)))
                continue;
            TSNMPRec request;
            if (!request.Decode(QByteArray::fromRawData(data, int(n))))
                continue;
            TSNMPRec reply = request;
            reply.PduType = Asn1::GetResponse;
            if (request.PduType == Asn1::GetNextRequest && !reply.Varbinds.isEmpty()) {
                reply.Varbinds[0].Oid += QStringLiteral(".1.0");
                reply.Varbinds[0].Value = QStringLiteral("1");
                reply.Varbinds[0].ValueType = Asn1::Integer;
            }
            const QByteArray out = reply.Encode();
            // From the address asked, as the device itself would answer.
            char answerControl[CMSG_SPACE(sizeof(in_pktinfo))] = {};
            iovec outIo{const_cast<char*>(out.constData()), size_t(out.size())};
            msghdr a = PeerMessage(from, outIo, answerControl, sizeof answerControl);
            cmsghdr* c = CMSG_FIRSTHDR(&a);
            c->cmsg_level = IPPROTO_IP;
            c->cmsg_type = IP_PKTINFO;
            c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
            in_pktinfo info{};
            info.ipi_spec_dst = asked;
            std::memcpy(CMSG_DATA(c), &info, sizeof info);
            ::sendmsg(s, &a, 0);
        }
    }
}

// The simulator as a child process on two pipes.
class TSimulator
{
public:
    bool Start(const char* self, int devices, int every)
    {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return false;
        Pid = ::fork();
        if (Pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const std::string d = std::to_string(devices), e = std::to_string(every);
            ::execl(self, self, "--simulate", d.c_str(), e.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        Command = in[1];
        Answer = out[0];
        const QByteArray line = ReadLine();
        Port = quint16(line.trimmed().toUInt());
        return Port != 0;
    }
    ~TSimulator()
    {
        if (Command >= 0)
            ::close(Command); // the simulator ends at the end of its input
        if (Pid > 0)
            ::waitpid(Pid, nullptr, 0);
        if (Answer >= 0)
            ::close(Answer);
    }
    // Sends the command; the time it was applied (between send and answer).
    Steady::time_point Tell(char command)
    {
        const auto sent = Steady::now();
        [[maybe_unused]] auto n = ::write(Command, &command, 1);
        ReadLine();
        return sent;
    }
    quint16 Port = 0;

private:
    QByteArray ReadLine()
    {
        QByteArray line;
        char c = 0;
        while (::read(Answer, &c, 1) == 1 && c != '\n')
            line.append(c);
        return line;
    }
    pid_t Pid = -1;
    int Command = -1;
    int Answer = -1;
};

// ---- The station's side ----

// Devices in head-end rooms of 100, ten rooms to an area, as the plant
// trees show them.
bool FillPlant(int devices)
{
    DbTransaction t(DMConnect->connHFC);
    TQuery q;
    qint64 area = 0, room = 0;
    for (int i = 0; i < devices; ++i) {
        if (i % 1000 == 0 &&
            !InsertAndGetId(q,
                            SqlStatement("insert into nm_Area (AreaName, Del) values (?, 0)",
                                         {QString("Area %1").arg(i / 1000)}),
                            area, false))
            return false;
        if (i % 100 == 0 &&
            !InsertAndGetId(q,
                            SqlStatement("insert into nm_SubArea (SubAreaName, AreaId, Del) "
                                         "values (?, ?, 0)",
                                         {QString("Room %1").arg(i / 100), area}),
                            room, false))
            return false;
        if (!ExcuteQuery(q,
                         SqlStatement("insert into Devicestation (id, parentid, SORT_INDEX, "
                                      "Devtype, ip, mac, name, model, del, mode) values "
                                      "(?, ?, 7, 8, ?, 'public', ?, 'HT-1550', 0, 2)",
                                      {i + 1, room, DeviceAddress(i), QString("TX %1").arg(i)}),
                         false))
            return false;
    }
    // The trap sender's alarmed module.
    if (!ExcuteQuery(q,
                     SqlStatement("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, "
                                  "tablename) values (1, 1, 'm', 'm', 'otxModuleTable')"),
                     false))
        return false;
    return t.Commit();
}

double CpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// VmRSS or VmHWM in MiB.
double MemoryMiB(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key)) + 1).trimmed().split(' ').value(0).toDouble() /
                   1024.0;
    return -1;
}

double LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return QString::fromLatin1(file.readLine()).section(u' ', 0, 0).toDouble();
}

double Quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))];
}

double ThreadCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The longest gap between two ticks of a 5 ms timer on the window's thread,
// beyond the 5 ms, since the last Take; and the most processor time the
// window's thread used between two ticks, which is the window's own work
// in one piece (on a busy machine a gap is often the thread waiting for a
// processor, not working).
class TStallWatch
{
public:
    TStallWatch()
    {
        Timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            const auto now = Steady::now();
            const double cpu = ThreadCpuMs();
            const qint64 gap =
                std::chrono::duration_cast<std::chrono::microseconds>(now - Last).count() - 5000;
            Raise(Worst, gap);
            Raise(WorstWork, qint64((cpu - LastCpu) * 1000));
            Last = now;
            LastCpu = cpu;
        });
        Last = Steady::now();
        LastCpu = ThreadCpuMs();
        Timer.start(5);
    }
    double TakeMs() { return double(Worst.exchange(0)) / 1000.0; }
    double TakeWorkMs() { return double(WorstWork.exchange(0)) / 1000.0; }

private:
    static void Raise(std::atomic<qint64>& worst, qint64 value)
    {
        qint64 seen = worst.load();
        while (value > seen && !worst.compare_exchange_weak(seen, value)) {
        }
    }
    QTimer Timer;
    Steady::time_point Last;
    double LastCpu = 0;
    std::atomic<qint64> Worst{0};
    std::atomic<qint64> WorstWork{0};
};

struct TPass
{
    int Silent = 0;
    double Time = 0;
    int Changes = 0;
    double Cpu = 0;
    double StallMs = 0;
    double WorkMs = 0;
};

class TBench
{
public:
    int Devices = 10000;
    int SilentCount = 1000;
    int IntervalMs = 5000;
    int Passes = 3;
    TSimulator* Sim = nullptr;
    TStallWatch* Stall = nullptr;
    quint16 TrapPort = 0;

    void Run()
    {
        const int every = SilentCount > 0 ? Devices / SilentCount : 0;
        TTimedLines lines(*this, every);
        TIsExistDeviceThread poller(IntervalMs, lines, SystemAlarmClock());
        poller.Rebuild();
        std::printf("%lld devices watched\n", (long long)poller.Nodes().size());
        std::jthread traps;
        for (int pass = 1; pass <= Passes; ++pass) {
            if (pass > 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(IntervalMs));
            CurrentPass = pass;
            if (pass == 1)
                traps = std::jthread([this](std::stop_token stop) { SendTraps(stop); });
            if (pass == 2 && SilentCount > 0) {
                // Halfway through the pass: the devices already probed in it
                // are found out only by the next pass.
                const double half = Results.front().Time / 2;
                Silencer = std::jthread([this, half] {
                    std::this_thread::sleep_for(std::chrono::duration<double>(half));
                    SilentAt = Sim->Tell('S');
                    Silenced = true;
                });
            }
            const qint64 before = BenchCount("select count(*) as n from trapAlarmRecord where "
                                             "currentAlarmState in (8, 9)",
                                             false);
            Stall->TakeMs();
            Stall->TakeWorkMs();
            TPass r;
            r.Silent = pass == 1 || SilentCount == 0 ? 0 : pass == 2 ? -1 : SilentCount;
            const double cpu = CpuSeconds();
            const auto start = Steady::now();
            poller.Pass();
            r.Time = Seconds(Steady::now() - start);
            r.Cpu = CpuSeconds() - cpu;
            r.StallMs = Stall->TakeMs();
            r.WorkMs = Stall->TakeWorkMs();
            r.Changes = int(BenchCount("select count(*) as n from trapAlarmRecord where "
                                       "currentAlarmState in (8, 9)",
                                       false) -
                            before);
            Results.push_back(r);
            std::printf("pass %d done: %.2f s, %d changes\n", pass, r.Time, r.Changes);
            std::fflush(stdout);
        }
    }

    // The window's alarm lines, through which each change's "断开连接" is
    // timed: the poller announces a change right after its rows are
    // committed, so the line's time is the row's (a reader polling the table
    // would itself get in the way of the trap receiver's writes).
    class TTimedLines : public IAlarmLineSink
    {
    public:
        TTimedLines(TBench& bench, int every) : Bench(bench), Every(every) {}
        void AddAlarmLine(const QString& chinese, const QString& english, bool speak) override
        {
            Station.AddAlarmLine(chinese, english, speak);
            static const QString lost = QStringLiteral("'断开连接");
            if (!Bench.Silenced || !chinese.endsWith(lost))
                return;
            // "设备'TX <index>'断开连接"
            const int index = chinese.section(u' ', 1).section(u'\'', 0, 0).toInt();
            const double after = Seconds(Steady::now() - Bench.SilentAt);
            std::lock_guard lock(Bench.Lock);
            if (Chosen(index, Every))
                Bench.Lost.try_emplace(index, after);
        }

    private:
        TStationAlarmLines Station;
        TBench& Bench;
        const int Every;
    };

    // One trap every 500 ms from device 1 (always answering), each timed
    // until its history row is there and counted to the pass under way (or
    // the wait after it).
    void SendTraps(std::stop_token stop)
    {
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, DeviceAddress(0).toLatin1().constData(), &from.sin_addr);
        ::bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(TrapPort);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const QString count = QStringLiteral("select count(*) as n from trapAlarmRecord where "
                                             "currentAlarmState not in (8, 9)");
        qint64 rows = BenchCount(count, false);
        for (int i = 0; !stop.stop_requested(); ++i) {
            const QByteArray trap = AlarmTrap(
                QByteArray::fromHex("0011AABB2A00"), QStringLiteral("bench"),
                AlarmInformation(1700000000u + i, 2 + i % 4,
                                 QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.12.1"), ValueOctets(i)));
            const auto sent = Steady::now();
            ::sendto(s, trap.constData(), size_t(trap.size()), 0,
                     reinterpret_cast<const sockaddr*>(&to), sizeof to);
            while (!stop.stop_requested() && Steady::now() - sent < std::chrono::seconds(30)) {
                const qint64 n = BenchCount(count, false);
                if (n > rows) {
                    rows = n;
                    std::lock_guard lock(Lock);
                    TrapDelays[CurrentPass].push_back(Seconds(Steady::now() - sent));
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            std::this_thread::sleep_until(sent + std::chrono::milliseconds(500));
        }
        ::close(s);
    }

    std::vector<TPass> Results;
    std::mutex Lock;
    std::map<int, double> Lost; // device index -> seconds from falling silent to its row
    std::map<int, std::vector<double>> TrapDelays; // by pass
    std::atomic<int> CurrentPass{0};
    std::atomic<bool> Silenced{false};
    Steady::time_point SilentAt;
    std::jthread Silencer;
};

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

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--simulate") == 0)
        return Simulate(std::atoi(argv[2]), std::atoi(argv[3]));
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("presence_bench [--devices 10000] [--silent 10 | --silent-count C]\n"
                    "               [--interval 5000] [--local-ip 0.0.0.0] [--passes 3]\n");
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int devices = 10000;
    double percent = 10;
    int silentCount = -1;
    int interval = 5000;
    int passes = -1;
    QString localIp = QStringLiteral("0.0.0.0");
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--devices") == 0)
            devices = value.toInt();
        else if (std::strcmp(argv[i], "--silent") == 0)
            percent = value.toDouble();
        else if (std::strcmp(argv[i], "--silent-count") == 0)
            silentCount = value.toInt();
        else if (std::strcmp(argv[i], "--interval") == 0)
            interval = value.toInt();
        else if (std::strcmp(argv[i], "--local-ip") == 0)
            localIp = value;
        else if (std::strcmp(argv[i], "--passes") == 0)
            passes = value.toInt();
    }
    if (silentCount < 0)
        silentCount = int(devices * percent / 100.0 + 0.5);
    if (passes < 0)
        passes = silentCount > 0 ? 3 : 1;
    if (devices < 1 || devices > 250 * 250 * 250 || silentCount > devices) {
        std::fprintf(stderr, "bad device counts\n");
        return 1;
    }

    TSimulator sim;
    if (!sim.Start(argv[0], devices, silentCount > 0 ? devices / silentCount : 0)) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    qputenv("HALVEX_SNMP_PORT", QByteArray::number(sim.Port));
    const quint16 trapPort = FreePort();
    qputenv("HALVEX_TRAP_PORT", QByteArray::number(trapPort));

    QApplication app(argc, argv);
    QTemporaryDir home;
    QString why;
    const QString file = MakeBenchStationHome(home, why);
    if (file.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file;
    TDMConnect dm;
    if (!FillPlant(devices)) {
        std::fprintf(stderr, "the plant could not be stored\n");
        return 1;
    }
    CurrentOperator = TFRecNode{};
    CurrentOperator.OpeName = "admin";
    CurrentOperator.IsManager = 1;
    LocalIP = localIp;

    TMainWindowOptions options;
    options.MakeSpeech = [] { return std::shared_ptr<ISpeech>(); };
    options.ClosingNoticeSeconds = 0;
    options.OpenWizard = [](TFrmMain&) {};
    auto window = std::make_unique<TFrmMain>(options);
    window->showMaximized();
    // The benchmark's own poller takes the window's place, so each pass can
    // be timed.
    window->Threads().StopPoller();
    QCoreApplication::processEvents();
    if (!window->Threads().TrapReceiver() || window->Threads().TrapReceiver()->BoundPort() == 0) {
        std::fprintf(stderr, "the trap receiver did not start\n");
        return 1;
    }
    const double load = LoadAverage();
    std::printf("%d devices, %d of them silent, interval %d ms, LocalIP %s, load %.1f\n", devices,
                silentCount, interval, qPrintable(localIp), load);
    std::fflush(stdout);

    TStallWatch stall;
    TBench bench;
    bench.Devices = devices;
    bench.SilentCount = silentCount;
    bench.IntervalMs = interval;
    bench.Passes = passes;
    bench.Sim = &sim;
    bench.Stall = &stall;
    bench.TrapPort = trapPort;
    std::thread worker([&] {
        bench.Run();
        QMetaObject::invokeMethod(
            &app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    app.exec();
    worker.join();

    std::printf("\n%-5s %9s %8s %8s %7s %10s %10s %19s\n", "pass", "silent", "time s", "changes",
                "CPU s", "loop stall", "window", "trap to row, ms:");
    std::printf("%-5s %9s %8s %8s %7s %10s %10s %6s %6s %6s %6s\n", "", "", "", "", "", "ms",
                "work ms", "traps", "median", "p99", "worst");
    for (std::size_t i = 0; i < bench.Results.size(); ++i) {
        const TPass& r = bench.Results[i];
        const std::vector<double>& traps = bench.TrapDelays[int(i) + 1];
        std::printf("%-5zu %9s %8.2f %8d %7.2f %10.1f %10.1f %6zu %6.1f %6.1f %6.1f\n", i + 1,
                    r.Silent < 0 ? "from half" : qPrintable(QString::number(r.Silent)), r.Time,
                    r.Changes, r.Cpu, r.StallMs, r.WorkMs, traps.size(),
                    Quantile(traps, 0.5) * 1000, Quantile(traps, 0.99) * 1000,
                    Quantile(traps, 1.0) * 1000);
    }
    if (silentCount > 0) {
        std::vector<double> lost;
        for (const auto& [id, s] : bench.Lost)
            lost.push_back(s);
        double longest = 0;
        for (const TPass& r : bench.Results)
            longest = std::max(longest, r.Time);
        std::printf("\"断开连接\" rows of the %d silent devices: %zu seen, after falling silent "
                    "median %.1f s, worst %.1f s\n(longest pass + 47 s = %.1f s; longest pass + "
                    "interval + 47 s = %.1f s)\n",
                    silentCount, lost.size(), Quantile(lost, 0.5), Quantile(lost, 1.0),
                    longest + 47, longest + interval / 1000.0 + 47);
    }
    std::printf("memory: %.0f MiB resident now, %.0f MiB at most\n", MemoryMiB("VmRSS:"),
                MemoryMiB("VmHWM:"));
    window->close();
    window.reset();
    return 0;
}
