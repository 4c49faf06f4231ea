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
    if (sets.isEmpty())
        return true;
    auto ok = std::make_shared<std::atomic<bool>>(false);
    RunJobBehindWait(JobWaitText(waitText), [ok, sets, host = node.IP, community = node.Mac] {
        for (const TIntegerSet& s : sets)
            if (!SetOidValue(s.Oid, community, host, QString::number(s.Value), 2))
                return;
        *ok = true;
    });
    return *ok;
}

QString NetworkErrorText()
{
    return GetUserMessage(QStringLiteral("network_err"), QStringLiteral("网络不稳定,请重试"));
}

} // namespace panels
