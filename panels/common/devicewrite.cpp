/*
 * Sends a device's INTEGER sets and reads its OIDs on a worker behind a wait window. The worker
 * and the caller share results through shared_ptr flags and lists, which the worker fills and the
 * caller reads after RunJobBehindWait returns.
 */
#include "panels/common/devicewrite.h"

#include "core/base/texts.h"
#include "core/jobs/jobthreads.h"
#include "core/snmp/devicebase.h"
#include "core/ui/hintfrm.h"

#include <atomic>
#include <memory>

namespace panels {

bool RunIntegerSets(const TMainNode& node, const QList<TIntegerSet>& sets, const QString& waitText)
{
    // An empty list succeeds without showing the wait window.
    if (sets.isEmpty())
        return true;
    // The flag is shared, so the worker's copy keeps it alive for as long as either side holds it.
    auto ok = std::make_shared<std::atomic<bool>>(false);
    RunJobBehindWait(JobWaitText(waitText), [ok, sets, host = node.IP, community = node.Mac] {
        // The first refused set returns before ok is raised, so the result stays false and no
        // later set is sent.
        for (const TIntegerSet& s : sets)
            if (!SetOidValue(s.Oid, community, host, QString::number(s.Value), 2))
                return;
        *ok = true;
    });
    return *ok;
}

bool RunGets(const TMainNode& node, const QStringList& oids, QStringList& values,
             std::function<void()> pause, const QString& waitText)
{
    auto read = std::make_shared<QStringList>();
    auto ok = std::make_shared<std::atomic<bool>>(false);
    RunJobBehindWait(JobWaitText(waitText), [read, ok, oids, pause = std::move(pause),
                                             host = node.IP, community = node.Mac] {
        if (pause)
            pause();
        // Unlike the sets, the reads go on past a failure, and each one adds an entry.
        bool all = true;
        for (const QString& oid : oids) {
            QString value;
            if (!GetOidValue(oid, community, host, value)) {
                all = false;
                value.clear();
            }
            read->append(value);
        }
        *ok = all;
    });
    values = *read;
    // The list is padded to one entry per OID. For example, with 3 OIDs and 1 read, 2 empty texts
    // are added.
    while (values.size() < oids.size())
        values.append(QString()); // the worker ended early
    return *ok;
}

QString NetworkErrorText()
{
    return GetUserMessage(QStringLiteral("network_err"), QStringLiteral("网络不稳定,请重试"));
}

} // namespace panels
