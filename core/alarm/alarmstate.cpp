#include "core/alarm/alarmstate.h"

#include "core/base/convert.h"

QString AlarmStateLabel(int state)
{
    switch (state) {
    case AlarmNormal:
        return QStringLiteral("正常");
    case AlarmHiHi:
        return QStringLiteral("极高告警");
    case AlarmHi:
        return QStringLiteral("高告警");
    case AlarmLo:
        return QStringLiteral("低告警");
    case AlarmLoLo:
        return QStringLiteral("极低告警");
    case AlarmMajor:
        return QStringLiteral("高离散告警");
    case AlarmMinor:
        return QStringLiteral("低离散告警");
    case AlarmConnected:
        return QStringLiteral("连接正常");
    case AlarmDisconnected:
        return QStringLiteral("断开连接");
    default:
        return {};
    }
}

QString AlarmRowTime(const QDateTime& time)
{
    // Four-digit years, as every other writer of these tables: a two-digit
    // form would not sort or compare with the forms' rows.
    return DateTimeToSqlText(time);
}
