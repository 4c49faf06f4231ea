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

QString AlarmStampText(int year, int month, int day, int secondOfDay)
{
    // Written digit by digit: a flood of alarms formats thousands a second,
    // and the locale-aware formatting costs far more than the stamp's use.
    char16_t text[19];
    const auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, year, 4);
    text[4] = u'-';
    put(5, month, 2);
    text[7] = u'-';
    put(8, day, 2);
    text[10] = u' ';
    put(11, secondOfDay / 3600, 2);
    text[13] = u':';
    put(14, secondOfDay / 60 % 60, 2);
    text[16] = u':';
    put(17, secondOfDay % 60, 2);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

QString AlarmRowTime(const QDateTime& time)
{
    // Four-digit years, as every other writer of these tables: a two-digit
    // form would not sort or compare with the forms' rows.
    const QDate date = time.date();
    if (!time.isValid() || date.year() < 0 || date.year() > 9999)
        return DateTimeToSqlText(time);
    // The stamps of one second are one text.
    thread_local qint64 day = 0;
    thread_local int second = -1;
    thread_local QString text;
    const int s = time.time().msecsSinceStartOfDay() / 1000;
    if (date.toJulianDay() != day || s != second) {
        day = date.toJulianDay();
        second = s;
        text = AlarmStampText(date.year(), date.month(), date.day(), s);
    }
    return text;
}
