/*
 * SNMP get, set and get-next helpers on top of TSNMPSend and the single-variable Snmp calls.
 * TDeviceBase methods run each operation under the stop token EffectiveSnmpStop derives from their
 * Stop member. Single-variable calls are retried through WithRetries, and list requests go through
 * ListRequest. The free functions wrap a temporary TDeviceBase, and the TMibList variants first
 * turn a list into one request with RequestOfList.
 */
#include "core/snmp/devicebase.h"

#include "core/snmp/pinger.h"
#include "core/snmp/snmpsend.h"

namespace {

// Runs one request of every variable in request; see GetMany.
bool ListRequest(const QString& host, const TSNMPRec& request, int pduType,
                 const std::stop_token& stop, TSNMPRec& reply)
{
    // A fresh client per call; the query keeps only the community, the PDU type and the variables
    // of request.
    TSNMPSend client;
    client.Stop = stop;
    client.Query = TSNMPRec();
    client.Query.Community = request.Community;
    client.Query.PduType = pduType;
    client.TargetHost = host;
    for (const TSNMPMib& mib : request.Varbinds)
        client.Query.AddVarbind(mib.Oid, mib.Value, mib.ValueType);

    const int wanted = client.Query.VarbindCount();
    bool ok = client.SendQuery();
    // Resent after a pause while the send fails or the reply has a different variable count than
    // the query; a false from SnmpPause ends the request with false.
    for (int resend = 0; resend < ListResendCount && (!ok || client.Reply.VarbindCount() != wanted);
         ++resend) {
        if (!SnmpPause(std::chrono::milliseconds(ListResendPauseMs), stop))
            return false;
        ok = client.SendQuery();
    }
    if (!ok || client.Reply.VarbindCount() != wanted)
        return false;
    // reply is left untouched on every failure.
    reply = std::move(client.Reply);
    return true;
}

// Up to SingleAttemptCount attempts, back to back, until one succeeds or
// stop is requested.
template <typename Attempt> bool WithRetries(const std::stop_token& stop, Attempt&& attempt)
{
    // No pause between attempts; a stop request is checked before each one.
    for (int i = 0; i < SingleAttemptCount && !stop.stop_requested(); ++i)
        if (attempt())
            return true;
    return false;
}

} // namespace

int CapRowCount(qint64 count)
{
    // Clamps to 0..MaxDeviceRows, so negative counts give 0.
    return count < 0 ? 0 : count > MaxDeviceRows ? MaxDeviceRows : int(count);
}

bool TDeviceBase::GetWithRetry(const QString& oid, const QString& community, const QString& host,
                               QString& value)
{
    const std::stop_token stop = EffectiveSnmpStop(Stop);
    if (WithRetries(stop, [&] { return SnmpSingleGet(oid, community, host, value, stop); }))
        return true;
    value.clear(); // also when stopped before the first attempt
    return false;
}

bool TDeviceBase::SetWithRetry(const QString& oid, const QString& community, const QString& host,
                               const QString& value, int valueType)
{
    const std::stop_token stop = EffectiveSnmpStop(Stop);
    return WithRetries(stop,
                       [&] { return SnmpSingleSet(oid, community, host, value, valueType, stop); });
}

bool TDeviceBase::GetNextWithRetry(QString& oid, const QString& community, const QString& host,
                                   QString& value)
{
    const std::stop_token stop = EffectiveSnmpStop(Stop);
    return WithRetries(stop, [&] { return SnmpSingleGetNext(oid, community, host, value, stop); });
}

bool TDeviceBase::GetMany(const QString& host, const TSNMPRec& request, int mode,
                          QStringList& results)
{
    TSNMPRec reply;
    // 0xA0 is a GetRequest for all variables at once.
    if (!ListRequest(host, request, 0xA0, EffectiveSnmpStop(Stop), reply))
        return false;
    // Values are appended to results in reply order; any other mode appends nothing yet still
    // returns true.
    if (mode == ResultLinePerValue) {
        for (const TSNMPMib& mib : reply.Varbinds)
            results.append(mib.Value);
    } else if (mode == ResultOneLine) {
        QStringList values;
        for (const TSNMPMib& mib : reply.Varbinds)
            values.append(mib.Value);
        results.append(values.join(u','));
    }
    return true;
}

bool TDeviceBase::SetMany(const QString& host, const TSNMPRec& request)
{
    TSNMPRec reply;
    // 0xA3 is a SetRequest; success also needs the agent's error status to be 0.
    return ListRequest(host, request, 0xA3, EffectiveSnmpStop(Stop), reply) &&
           reply.ErrorStatus == 0;
}

namespace {

TDeviceBase StoppedBy(std::stop_token stop)
{
    TDeviceBase device;
    device.Stop = std::move(stop);
    return device;
}

} // namespace

bool GetOidValue(const QString& oid, const QString& community, const QString& host, QString& value,
                 std::stop_token stop)
{
    stop = EffectiveSnmpStop(stop);
    // An unreachable host fails at once, without spending SNMP retries.
    if (!CurrentPinger()->StoppablePing(host, PingTimeoutMs, stop))
        return false;
    return StoppedBy(stop).GetWithRetry(oid, community, host, value);
}

bool SetOidValue(const QString& oid, const QString& community, const QString& host,
                 const QString& value, int valueType, std::stop_token stop)
{
    // Set and get-next skip the ping that GetOidValue does.
    return StoppedBy(std::move(stop)).SetWithRetry(oid, community, host, value, valueType);
}

bool GetNextOidValue(QString& oid, const QString& community, const QString& host, QString& value,
                     std::stop_token stop)
{
    return StoppedBy(std::move(stop)).GetNextWithRetry(oid, community, host, value);
}

bool SendGetRequest(const QString& host, const TSNMPRec& request, QStringList& results, int mode)
{
    // A default TDeviceBase, so the stop comes from EffectiveSnmpStop of its default Stop.
    return TDeviceBase().GetMany(host, request, mode, results);
}

bool SendSetRequest(const QString& host, const TSNMPRec& request)
{
    return TDeviceBase().SetMany(host, request);
}

namespace {

// Keeps list order, so the results of GetMibList line up with the list items.
TSNMPRec RequestOfList(const TMibList& list, const QString& community)
{
    TSNMPRec request;
    request.Community = community;
    for (const TMibListItem& item : list)
        request.AddVarbind(item.Mib.Oid, item.Mib.Value, item.Mib.ValueType);
    return request;
}

} // namespace

bool GetMibList(const TMibList& list, const QString& community, const QString& host,
                QStringList& results)
{
    return SendGetRequest(host, RequestOfList(list, community), results, ResultLinePerValue);
}

bool SetMibList(const TMibList& list, const QString& community, const QString& host)
{
    return SendSetRequest(host, RequestOfList(list, community));
}

void AddMibToList(const QString& oid, TMibList& list)
{
    // Value empty and type Null (0x05), the form a variable takes in a get request.
    list.append(TMibListItem{oid, TSNMPMib{oid, QString(), 0x05}});
}

void AddMibValueToList(const QString& oid, const QString& value, int valueType, TMibList& list)
{
    list.append(TMibListItem{oid, TSNMPMib{oid, value, valueType}});
}
