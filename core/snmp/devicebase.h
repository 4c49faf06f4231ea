// The station's SNMP access layer: single requests with retries, list
// requests with resends, and the module functions everything else calls.
#pragma once

#include "core/snmp/snmprec.h"
#include "core/snmp/snmpstop.h"

#include <QList>
#include <QString>
#include <QStringList>

// Result modes of GetMany / SendGetRequest.
constexpr int ResultLinePerValue = 1; // one line per reply variable
constexpr int ResultOneLine = 2;      // all values in one line, joined by ","

// List requests: resends after a failed send or a reply with another
// number of variables, the pause before each.
constexpr int ListResendCount = 3;
constexpr int ListResendPauseMs = 300;
// Attempts of a single get, set or get-next.
constexpr int SingleAttemptCount = 3;
// Time GetOidValue waits for the echo reply.
constexpr int PingTimeoutMs = 5000;

// Row counts a device reports are trusted up to this many rows.
constexpr int MaxDeviceRows = 4096;
// count limited to 0..MaxDeviceRows.
int CapRowCount(qint64 count);

// An item of a MIB list: the OID as text and its variable.
struct TMibListItem
{
    QString Text;
    TSNMPMib Mib;
};
using TMibList = QList<TMibListItem>;

class TDeviceBase
{
public:
    virtual ~TDeviceBase() = default;

    // Ends a call's waits (a reply, the pause before a resend) at once, as a
    // failure, and makes no further attempt. Empty: the thread's
    // TSnmpStopScope token, if any.
    std::stop_token Stop;

    // Up to three attempts, back to back; the outputs are those of the last.
    // A failed get leaves value empty.
    bool GetWithRetry(const QString& oid, const QString& community, const QString& host,
                      QString& value);
    // A reply with a non-zero error status is a failed attempt.
    bool SetWithRetry(const QString& oid, const QString& community, const QString& host,
                      const QString& value, int valueType);
    bool GetNextWithRetry(QString& oid, const QString& community, const QString& host,
                          QString& value);

    // One request carrying every variable of request (its Community and
    // Varbinds). Resent up to three times, 300 ms apart, while the send fails
    // or the reply holds another number of variables; succeeds when the last
    // reply holds as many variables as the request. On success appends the
    // values to results by mode; results keeps what it held.
    bool GetMany(const QString& host, const TSNMPRec& request, int mode, QStringList& results);
    // The same as a set; a reply with a non-zero error status fails.
    bool SetMany(const QString& host, const TSNMPRec& request);
};

// Pings host first (CurrentPinger()); no echo: false, value unchanged, no
// SNMP request sent. Then GetWithRetry. stop as TDeviceBase::Stop, for the
// ping's wait too.
bool GetOidValue(const QString& oid, const QString& community, const QString& host, QString& value,
                 std::stop_token stop = {});
bool SetOidValue(const QString& oid, const QString& community, const QString& host,
                 const QString& value, int valueType, std::stop_token stop = {});
bool GetNextOidValue(QString& oid, const QString& community, const QString& host, QString& value,
                     std::stop_token stop = {});
bool SendGetRequest(const QString& host, const TSNMPRec& request, QStringList& results, int mode);
bool SendSetRequest(const QString& host, const TSNMPRec& request);
// A get of every variable of list in one request, results in mode 1.
bool GetMibList(const TMibList& list, const QString& community, const QString& host,
                QStringList& results);
bool SetMibList(const TMibList& list, const QString& community, const QString& host);
// Appends oid with an empty NULL variable.
void AddMibToList(const QString& oid, TMibList& list);
void AddMibValueToList(const QString& oid, const QString& value, int valueType, TMibList& list);
