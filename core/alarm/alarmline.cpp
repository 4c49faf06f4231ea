#include "core/alarm/alarmline.h"

#include "core/ui/runlog.h"

void TStationAlarmLines::AddAlarmLine(const QString& chinese, const QString& english, bool speak)
{
    ::AddAlarmLine(chinese, english, speak);
}

void TStationAlarmLines::AddAlarmLines(const QList<TAlarmLine>& lines)
{
    ::AddAlarmLines(lines);
}
