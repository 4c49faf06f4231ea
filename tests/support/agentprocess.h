// Real SNMP agents for tests, each an RAII helper that starts its own agent
// process on a loopback address and a free port, waits until it answers and
// stops it when destroyed:
//   SnmpSimulator  snmpsimd serving .snmprec files (one per community);
//   NetSnmpAgent   net-snmp's snmpd serving its system group.
// Use Target() ("address:port") as the host of any client call.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class QProcess;

// A free UDP port on address (0 when none could be had).
quint16 FreeUdpPort(const QString& address);
// A loopback address 127.0.0.x not used by another helper of this process.
QString NextLoopbackAddress();
// path as it stands when absolute, else below $HALVEX_SOURCE_DIR.
QString SourcePath(const QString& path);

class AgentProcess
{
public:
    virtual ~AgentProcess();
    AgentProcess(const AgentProcess&) = delete;
    AgentProcess& operator=(const AgentProcess&) = delete;

    bool Ready() const { return IsReady; }
    // Why the agent did not start (with the end of its log).
    QString Error() const { return ErrorText; }
    QString Host() const { return Address; }
    quint16 Port() const { return ListenPort; }
    QString Target() const;
    void Stop();

protected:
    AgentProcess() = default;
    // Starts program, then asks probeOid with probeCommunity until an answer
    // comes or timeoutMs passed.
    bool Launch(const QString& program, const QStringList& arguments, const QStringList& env,
                const QString& probeCommunity, const QString& probeOid, int timeoutMs);
    QString LogTail() const;

    QTemporaryDir Work;
    QString Address;
    quint16 ListenPort = 0;
    QString LogFile;
    bool IsReady = false;
    QString ErrorText;
    std::unique_ptr<QProcess> Process;
};

// snmpsimd 0.4.5. Each data file serves the community of its base name
// ("public.snmprec" -> "public"), or the community given beside it. Run one
// simulator per device when sets matter: snmpsim's writecache keeps one
// value per OID for all the files of a process. A set on an object without
// writecache answers noSuchName; an unknown community gets no reply.
class SnmpSimulator : public AgentProcess
{
public:
    struct Data
    {
        QString File;
        QString Community; // empty: the file's base name
    };
    // logRequests false: nothing is logged (a flood of requests spends
    // much of snmpsimd's time on its log lines).
    explicit SnmpSimulator(const QString& file, const QString& community = QString(),
                           const QString& address = QString(), bool logRequests = true);
    explicit SnmpSimulator(const std::vector<Data>& files, const QString& address = QString());

private:
    void Start(const std::vector<Data>& files, const QString& address, bool logRequests = true);
};

// net-snmp's snmpd with a generated configuration: community "public"
// reads and "private" reads and writes the system group
// (1.3.6.1.2.1.1); sysLocation.0 is fixed (a set on it is refused), sysName.0
// and sysContact.0 are writable. v1 answers noSuchName past the last object.
class NetSnmpAgent : public AgentProcess
{
public:
    explicit NetSnmpAgent(const QString& address = QStringLiteral("127.0.0.1"));
};
