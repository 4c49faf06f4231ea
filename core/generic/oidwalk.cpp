/*
 * Forwards single gets and get-nexts to the station's SNMP send functions, and walks one table
 * column through any IOidAgent, so tests can script the answers. The walk asks get-next again and
 * again, starting from the trimmed column OID. Each step is retried up to OidAttempts times, and
 * each answer is appended while it stays below the column and moves forward.
 */
#include "core/generic/oidwalk.h"

#include "core/generic/oidnode.h"
#include "core/snmp/snmpsend.h"

bool TSnmpOidAgent::Get(const QString& oid, const QString& community, const QString& host,
                        QString& value)
{
    return SnmpSingleGet(oid, community, host, value);
}

bool TSnmpOidAgent::GetNext(QString& oid, const QString& community, const QString& host,
                            QString& value)
{
    return SnmpSingleGetNext(oid, community, host, value);
}

std::shared_ptr<IOidAgent> DefaultOidAgent()
{
    return std::make_shared<TSnmpOidAgent>();
}

TWalkResult WalkTableColumn(IOidAgent& agent, const QString& column, const QString& community,
                            const QString& host, QStringList& found, std::stop_token stop)
{
    found.clear();
    const QString start = column.trimmed();
    QString current = start;
    for (;;) {
        const QString asked = current;
        QString oid;
        QString value;
        bool ok = false;
        for (int attempt = 0; attempt < OidAttempts; ++attempt) {
            if (stop.stop_requested())
                return TWalkResult::Stopped;
            oid = asked;
            ok = agent.GetNext(oid, community, host, value);
            // An empty answer, or one equal to the OID asked, is tried again. If the last attempt
            // still does not move on, ok can be true and the checks below then end the walk.
            if (ok && !oid.isEmpty() && oid != asked)
                break;
        }
        if (!ok)
            return TWalkResult::NoAnswer;
        if (oid == start)
            return TWalkResult::Looped;
        // Past the column, or an agent that does not move on: the column ends.
        if (!IsOidBelow(oid, start) || CompareOids(oid, asked) <= 0)
            return TWalkResult::Done;
        if (found.size() >= MaxWalkRows)
            return TWalkResult::TooLong;
        found.append(oid);
        current = oid;
    }
}
