/*
 * Copies what the poller holds into a TPollSnapshot: its target, its result lists 1 to 5, the
 * temperature text and both trap receivers. The panel then works from this copy rather than
 * querying the poller.
 */
#include "panels/common/pollsnapshot.h"

#include "core/jobs/getthread.h"

namespace panels {

TPollSnapshot TakeSnapshot(const TGetThread& poller)
{
    TPollSnapshot s;
    s.Target = poller.Target();
    for (int n = 1; n <= 5; ++n)
        s.Lists[std::size_t(n - 1)] = poller.ResultList(n);
    s.Temperature = poller.TemperatureText();
    s.TrapIP1 = poller.TrapReceiver1();
    s.TrapIP2 = poller.TrapReceiver2();
    return s;
}

} // namespace panels
