/*
 * Caps a list at a fixed size and spaces out reports of what was cut: Excess adds each cut to an
 * unreported count, and TakeReport empties it once ReportDueIn reaches zero.
 */
#include "console/main/alarmlistbound.h"

#include <algorithm>

TAlarmListBound::TAlarmListBound(int keep, Clock now)
    : Limit(std::max(1, keep)), Now(std::move(now))
{
}

int TAlarmListBound::Excess(int count)
{
    // A count of 100003 with Limit 100000 gives 3; a count at or below Limit gives 0.
    const int excess = std::max(0, count - Limit);
    Unreported += excess;
    return excess;
}

qint64 TAlarmListBound::TakeReport()
{
    if (Unreported == 0 || ReportDueIn().count() > 0)
        return 0;
    const qint64 n = Unreported;
    Unreported = 0;
    Reported = true;
    LastReport = Now();
    return n;
}

std::chrono::milliseconds TAlarmListBound::ReportDueIn() const
{
    if (Unreported == 0 || !Reported)
        return std::chrono::milliseconds(0);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(LastReport + ReportEvery - Now());
    return std::max(left, std::chrono::milliseconds(0));
}
