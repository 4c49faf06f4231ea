#include "core/alarm/alarminfo.h"

#include "core/alarm/alarmstate.h"
#include "core/base/convert.h"
#include "core/snmp/ber.h"

#include <QDateTime>
#include <QTimeZone>

#include <charconv>
#include <chrono>

namespace {

bool Fail(QString* error, const char* text)
{
    if (error)
        *error = QString::fromLatin1(text);
    return false;
}

} // namespace

bool ParseAlarmInformation(const QByteArray& octets, TAlarmRecord& alarm, QString* error)
{
    const auto byte = [&](qsizetype i) { return std::uint8_t(octets.at(i)); };
    if (octets.size() < 8)
        return Fail(error, "alarm information shorter than 8 octets");
    const qsizetype oidLength = byte(7);
    const qsizetype valueStart = 10 + oidLength;
    if (octets.size() < 8 + oidLength)
        return Fail(error, "alarm information ends inside the OID");
    const qsizetype valueLength = octets.size() - valueStart;
    if (valueLength < 1)
        return Fail(error, "alarm information carries no value");
    if (valueLength > 4)
        return Fail(error, "alarm value longer than four octets");

    alarm.Time = (std::int64_t(byte(0)) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
    alarm.TimeText = AlarmTimeText(alarm.Time);
    alarm.AlarmState = byte(4);
    alarm.Oid = BerToOid(octets.mid(8, oidLength));
    // Two's complement of one to four octets, sign-extended.
    std::uint32_t raw = 0;
    for (qsizetype i = valueStart; i < octets.size(); ++i)
        raw = (raw << 8) | byte(i);
    const int bits = int(valueLength) * 8;
    if (bits < 32 && (raw & (1u << (bits - 1))))
        raw |= ~((1u << bits) - 1);
    alarm.Value = std::int32_t(raw);
    return true;
}

QString AlarmTimeText(std::int64_t seconds)
{
    // The carried time is 32 bits: its days are worked out by the calendar
    // of the standard library, without a date-time object per trap.
    if (seconds >= 0 && seconds <= std::int64_t(0xFFFFFFFF)) {
        const std::chrono::sys_days day{std::chrono::days(seconds / 86400)};
        const std::chrono::year_month_day date{day};
        return AlarmStampText(int(date.year()), int(unsigned(date.month())),
                              int(unsigned(date.day())), int(seconds % 86400));
    }
    const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    if (!t.isValid())
        return QStringLiteral("1970-01-01 00:00:00");
    return t.toString(DateTimeFormat);
}

QString HexText(const QByteArray& octets)
{
    return QString::fromLatin1(octets.toHex()).toUpper();
}

QString HexDump(const QByteArray& octets)
{
    QString text;
    text.reserve(octets.size() * 3);
    for (char c : octets)
        text += QStringLiteral("%1 ").arg(std::uint8_t(c), 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

// Tenths and hundredths are written from the value's digits: the same text
// as the quotient in the 'g' format with 15 digits (a 32-bit value over 10
// or 100 has at most ten significant digits and never takes an exponent
// there), without a floating-point conversion for every trap of a flood.
QString ScaledValueText(std::int32_t value, int divisor)
{
    if (divisor != 10 && divisor != 100)
        return QString::number(value);
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t(-std::int64_t(value)) : std::uint64_t(value);
    char text[24];
    char* end = text;
    if (value < 0)
        *end++ = '-';
    end = std::to_chars(end, text + sizeof text, magnitude / std::uint64_t(divisor)).ptr;
    std::uint64_t fraction = magnitude % std::uint64_t(divisor);
    if (fraction != 0) {
        *end++ = '.';
        if (divisor == 100) {
            *end++ = char('0' + fraction / 10);
            fraction %= 10;
        }
        if (fraction != 0)
            *end++ = char('0' + fraction);
    }
    return QString::fromLatin1(text, end - text);
}
