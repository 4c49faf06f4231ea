/*
 * Runs one poll of a device. An idle target returns false before any read. Otherwise FamilyStep
 * picks the collectors by the target's tag and fills the poller's result lists, then PollDevice
 * reads the first and second trap receiver addresses. Every read uses the target's community and
 * host, and whatever a failed step had already filled stays in the results.
 */
#include "core/jobs/pollsteps.h"

#include "core/devices/collectors.h"
#include "core/devices/familytables.h"
#include "core/snmp/devicebase.h"

namespace {

// Collectors are chained with &&, so the first failing read skips the rest and fails the step.
// Only the jxn family has reads that cannot fail it, and jxn leaves l[3] untouched.
bool FamilyStep(const TPollTarget& t, TPollResults& r)
{
    const QString& c = t.Community;
    const QString& h = t.Host;
    auto& l = r.Lists;
    const QString temperature = devices::InternalTemperatureOid();
    if (t.Tag == QLatin1String("oa"))
        return CollectOaPumps(c, h, l[0]) && CollectOaDCPower(c, h, l[1]) &&
               CollectOaScalars(c, h, l[2]) && CollectOaExtra(c, h, l[3]);
    if (t.Tag == QLatin1String("otx"))
        return GetOidValue(temperature, c, h, r.TemperatureText) && CollectOtxModules(c, h, l[0]) &&
               CollectOtxDCPower(c, h, l[1]);
    if (t.Tag == QLatin1String("jxn")) {
        if (!(GetOidValue(temperature, c, h, r.TemperatureText) && CollectDorInputs(c, h, l[0]) &&
              CollectDorDCPower(c, h, l[1])))
            return false;
        CollectDorOutputs(c, h, l[2]); // shown when read; does not fail the poll
        CollectDorReturns(c, h, l[4]);
        return true;
    }
    if (t.Tag == QLatin1String("otd"))
        return GetOidValue(temperature, c, h, r.TemperatureText) && CollectOtdModules(c, h, l[0]) &&
               CollectOtdDCPower(c, h, l[1]);
    if (t.Tag == QLatin1String("Vandrel6800"))
        return CollectVandrelStatus(c, h, l[0]) && CollectVandrelControls(c, h, l[1]);
    return true; // any other tag has no family step
}

} // namespace

bool PollDevice(const TPollTarget& target, TPollResults& results)
{
    if (target.Idle())
        return false;
    bool success = false;
    if (!FamilyStep(target, results))
        return false;
    // For Vandrel6800 a failed trap receiver read still returns true; for every other tag it
    // returns false.
    if (target.Tag == QLatin1String("Vandrel6800"))
        success = true; // its trap receiver reads do not count
    QString first;
    if (!GetOidValue(devices::EOid(QStringLiteral("3.3.1.7.1.2.1")), target.Community, target.Host,
                     first))
        return success;
    results.TrapReceiver1 = first.trimmed();
    QString second;
    if (!GetOidValue(devices::EOid(QStringLiteral("3.3.1.7.1.2.2")), target.Community, target.Host,
                     second))
        return success;
    results.TrapReceiver2 = second.trimmed();
    return true;
}
