// The SNMPv1 client: one request out over UDP, one matching reply in, and
// the one-shot get, set and get-next on top of it.
#pragma once

#include "core/snmp/snmprec.h"
#include "core/snmp/snmpstop.h"

#include <QString>

// The OID a get-next reports when the walk has reached the agent's end
// (noSuchName, or an OID that does not advance). It lies outside every
// subtree the station walks.
inline const QString EndOfWalkOid = QStringLiteral("1.10.17");

// Defaults of a new client. Tests scale them through the environment:
// HALVEX_SNMP_TIMEOUT_MS (default 5000) and HALVEX_SNMP_PORT (default 161).
int SnmpDefaultTimeout();
QString SnmpDefaultPort();

// -1, 0 or 1 as OID a sorts before, equal to or after OID b (arc by arc,
// numerically; a prefix sorts first).
int CompareOids(const QString& a, const QString& b);

class TSNMPSend
{
public:
    TSNMPSend();
    ~TSNMPSend();
    TSNMPSend(const TSNMPSend&) = delete;
    TSNMPSend& operator=(const TSNMPSend&) = delete;

    TSNMPRec Query;
    TSNMPRec Reply;
    // The agent's address. "address:port" overrides TargetPort.
    QString TargetHost;
    QString TargetPort;
    QString BindAddress; // LocalIP when the client was made
    int Timeout;         // milliseconds
    QString ReplyFrom = QStringLiteral("0.0.0.0");
    // Ends a send's wait at once, as a failure (empty: the thread's
    // TSnmpStopScope token, if any).
    std::stop_token Stop;

    // Sends Query and waits up to Timeout for its reply: a GetResponse with
    // Query's request id. Other datagrams are ignored. The socket is made on
    // the first call and kept, so a resend goes out from the same port.
    // Nothing is sent once Stop is requested.
    bool SendQuery();
    // One get-next (request id raised by one). On success oid and value are
    // those of the first variable of the reply; oid becomes EndOfWalkOid on
    // noSuchName or when the reply's OID is not greater than the one asked.
    bool GetNextStep(QString& oid, const QString& community, QString& value);

private:
    bool OpenSocket();
    int Socket = -1;
};

// One request each; stop as TSNMPSend::Stop (a stopped call fails).
bool SnmpSingleGet(const QString& oid, const QString& community, const QString& host,
                   QString& value, std::stop_token stop = {});
// False also when the agent answers with a non-zero error status.
bool SnmpSingleSet(const QString& oid, const QString& community, const QString& host,
                   const QString& value, int valueType, std::stop_token stop = {});
bool SnmpSingleGetNext(QString& oid, const QString& community, const QString& host, QString& value,
                       std::stop_token stop = {});
