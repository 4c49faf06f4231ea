/*
 * Starts real SNMP agent programs for tests and shuts them down again. Each helper picks a
 * loopback address and a free UDP port, then writes its data files or its configuration into its
 * own temporary folder. It then calls Launch, which starts the program with its output appended to
 * a log file. Launch keeps sending a probe request until the agent answers, the process exits or
 * the time runs out. Derived constructors must set Address, ListenPort and LogFile before calling
 * Launch, because Target() and LogTail() read them. Failures are reported through ErrorText and a
 * false Ready() rather than by exceptions, and Stop ends the process both on timeout and on
 * destruction.
 */
#include "tests/support/agentprocess.h"

#include "core/snmp/snmpsend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Binding to port 0 lets the system choose a port, which getsockname then reads back. The result
// is 0 if creating the socket, binding or reading the name fails. The socket is closed before
// returning, so the agent can bind the same port.
quint16 FreeUdpPort(const QString& address)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, address.toLatin1().constData(), &local.sin_addr);
    quint16 port = 0;
    socklen_t length = sizeof local;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0)
        port = ntohs(local.sin_port);
    ::close(fd);
    return port;
}

QString NextLoopbackAddress()
{
    // Spread over 127.0.0.2..251 by process so parallel test programs
    // rarely meet; the port is free-checked anyway.
    static std::atomic<int> next{int(::getpid() % 250)};
    return QStringLiteral("127.0.0.%1").arg(2 + next.fetch_add(1) % 250);
}

QString SourcePath(const QString& path)
{
    if (QFileInfo(path).isAbsolute())
        return path;
    // When the variable is not set, "." is used, so "data/a.snmprec" becomes "./data/a.snmprec".
    return qEnvironmentVariable("HALVEX_SOURCE_DIR", QStringLiteral(".")) + u'/' + path;
}

AgentProcess::~AgentProcess()
{
    Stop();
}

QString AgentProcess::Target() const
{
    return Address + u':' + QString::number(ListenPort);
}

void AgentProcess::Stop()
{
    // Nothing is done if Launch never ran or the process has already exited. Otherwise the process
    // is asked to terminate, and it is killed only if it has not finished after 3 s.
    if (Process && Process->state() != QProcess::NotRunning) {
        Process->terminate();
        if (!Process->waitForFinished(3000)) {
            Process->kill();
            Process->waitForFinished(3000);
        }
    }
    // Ready() becomes false even if no process was running.
    IsReady = false;
}

QString AgentProcess::LogTail() const
{
    QFile log(LogFile);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = log.readAll();
    // Only the last 2000 bytes of the log are kept, which is enough to show why an agent stopped
    // without flooding the test output. An unreadable log gives an empty string.
    return QString::fromUtf8(all.right(2000));
}

bool AgentProcess::Launch(const QString& program, const QStringList& arguments,
                          const QStringList& env, const QString& probeCommunity,
                          const QString& probeOid, int timeoutMs)
{
    // Each Launch makes a new QProcess, which replaces any earlier one.
    Process = std::make_unique<QProcess>();
    Process->setProcessChannelMode(QProcess::MergedChannels);
    // Standard error is merged into standard output and appended to LogFile, so LogTail shows the
    // agent's own messages.
    Process->setStandardOutputFile(LogFile, QIODevice::Append);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : env)
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    Process->setProcessEnvironment(environment);
    Process->start(program, arguments);
    if (!Process->waitForStarted(5000)) {
        ErrorText = program + QStringLiteral(" did not start: ") + Process->errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Each round waits up to 200 ms for a reply and then sleeps 100 ms, so the agent is probed
    // about every 300 ms until timeoutMs has passed.
    while (clock.elapsed() < timeoutMs) {
        // An agent that has already exited cannot answer, so the loop ends at once and reports the
        // log instead of waiting out the timeout.
        if (Process->state() == QProcess::NotRunning) {
            ErrorText = program + QStringLiteral(" ended:\n") + LogTail();
            return false;
        }
        // The probe is a request of PDU type 0xA0 with one varbind: probeOid with an empty value
        // of type 0x05. Readiness depends only on SendQuery returning true.
        TSNMPSend probe;
        probe.TargetHost = Target();
        probe.Timeout = 200;
        probe.Query.Community = probeCommunity;
        probe.Query.PduType = 0xA0;
        probe.Query.AddVarbind(probeOid, QString(), 0x05);
        if (probe.SendQuery()) {
            IsReady = true;
            return true;
        }
        QThread::msleep(100);
    }
    ErrorText = program + QStringLiteral(" did not answer in time:\n") + LogTail();
    // The agent is stopped on timeout, so a process that came up too slowly does not keep its port
    // and keep running.
    Stop();
    return false;
}

SnmpSimulator::SnmpSimulator(const QString& file, const QString& community, const QString& address,
                             bool logRequests)
{
    // The single file is wrapped in a one-element list, keeping its community, or the base name if
    // the community is empty.
    Start({Data{file, community}}, address, logRequests);
}

SnmpSimulator::SnmpSimulator(const std::vector<Data>& files, const QString& address)
{
    Start(files, address);
}

void SnmpSimulator::Start(const std::vector<Data>& files, const QString& address, bool logRequests)
{
    // On either failure no agent is started, so Ready() stays false and Error() gives the reason.
    if (!Work.isValid() || files.empty()) {
        ErrorText = QStringLiteral("no work folder or no data file");
        return;
    }
    Address = address.isEmpty() ? NextLoopbackAddress() : address;
    // The port is chosen on the address actually used, so an agent on an address it picked itself
    // gets a port that was free on that address.
    ListenPort = FreeUdpPort(Address);
    const QString dataDir = Work.path() + QStringLiteral("/data");
    const QString cacheDir = Work.path() + QStringLiteral("/cache");
    QDir().mkpath(dataDir);
    QDir().mkpath(cacheDir);
    LogFile = Work.path() + QStringLiteral("/snmpsimd.log");
    QString probeCommunity;
    for (const Data& d : files) {
        const QString source = SourcePath(d.File);
        // The community comes from the complete base name: "public.snmprec" gives "public", and
        // "a.b.snmprec" gives "a.b". The first file's community is also used for the readiness
        // probe.
        const QString community =
            d.Community.isEmpty() ? QFileInfo(source).completeBaseName() : d.Community;
        if (probeCommunity.isEmpty())
            probeCommunity = community;
        // Each copy is named after its community, so snmpsimd serves it under that community.
        // QFile::copy does not overwrite, so two entries with the same community stop here with an
        // error.
        if (!QFile::copy(source, dataDir + u'/' + community + QStringLiteral(".snmprec"))) {
            ErrorText = QStringLiteral("cannot copy ") + source;
            return;
        }
    }
    // snmpsimd drops root for an unprivileged user, which must reach the
    // data and write the cache.
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // The folders get mode 0755 and the cache folder 0777. The loop below gives each data file
    // 0644.
    QFile::setPermissions(Work.path(), all);
    QFile::setPermissions(dataDir, all);
    QFile::setPermissions(cacheDir, all | QFile::WriteGroup | QFile::WriteOther);
    for (const QString& f : QDir(dataDir).entryList(QDir::Files))
        QFile::setPermissions(dataDir + u'/' + f, QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ReadGroup | QFile::ReadOther);

    QStringList arguments{QStringLiteral("--data-dir=") + dataDir,
                          QStringLiteral("--cache-dir=") + cacheDir,
                          QStringLiteral("--agent-udpv4-endpoint=") + Target(),
                          logRequests ? QStringLiteral("--logging-method=stderr")
                                      : QStringLiteral("--logging-method=null")};
    // The user and group are switched only when this process runs as root.
    if (::geteuid() == 0)
        arguments << QStringLiteral("--process-user=nobody")
                  << QStringLiteral("--process-group=nogroup");
    // Any answer proves the agent is up, even noSuchName for this probe.
    Launch(QStringLiteral("snmpsimd"), arguments, {}, probeCommunity,
           QStringLiteral("1.3.6.1.2.1.1.1.0"), 30000);
}

NetSnmpAgent::NetSnmpAgent(const QString& address)
{
    if (!Work.isValid()) {
        ErrorText = QStringLiteral("no work folder");
        return;
    }
    // Unlike SnmpSimulator, the address is used exactly as given, with no free loopback address
    // chosen.
    Address = address;
    ListenPort = FreeUdpPort(Address);
    LogFile = Work.path() + QStringLiteral("/snmpd.log");
    // snmpd rewrites snmpd.conf in its persistent folder when it stops:
    // keep that apart from the configuration it reads.
    const QString config = Work.path() + QStringLiteral("/agent.conf");
    const QString persistent = Work.path() + QStringLiteral("/persist");
    QDir().mkpath(persistent);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        ErrorText = QStringLiteral("cannot write ") + config;
        return;
    }
    // The view limits both communities to the system subtree. %1 places the agent's own address
    // after each community as the source it accepts.
    file.write(QStringLiteral("view sys included .1.3.6.1.2.1.1\n"
                              "rocommunity public %1 -V sys\n"
                              "rwcommunity private %1 -V sys\n"
                              "sysLocation test bench\n")
                   .arg(Address)
                   .toUtf8());
    file.close();
    // -f keeps snmpd in the foreground, so QProcess tracks the real agent and Stop can end it. -C,
    // together with the explicit -c, means only agent.conf is read. -M /dev/null and the empty
    // MIBS below keep MIB files out of start-up.
    const QStringList arguments{QStringLiteral("-f"),
                                QStringLiteral("-Lf"),
                                LogFile,
                                QStringLiteral("-C"),
                                QStringLiteral("-c"),
                                config,
                                QStringLiteral("-p"),
                                Work.path() + QStringLiteral("/snmpd.pid"),
                                QStringLiteral("-M"),
                                QStringLiteral("/dev/null"),
                                QStringLiteral("udp:") + Target()};
    // The probe uses "public", the community the generated configuration allows to read the system
    // group.
    Launch(QStringLiteral("snmpd"), arguments,
           {QStringLiteral("SNMP_PERSISTENT_DIR=") + persistent, QStringLiteral("MIBS=")},
           QStringLiteral("public"), QStringLiteral("1.3.6.1.2.1.1.1.0"), 15000);
}
