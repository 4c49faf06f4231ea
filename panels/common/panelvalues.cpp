/*
 * Converts raw device integers to text and typed text back to integers. When the divisor is a
 * power of ten, PowerOfTen, TenTo and FixedPowerOfTen keep the work in integer arithmetic, so
 * ScaledText, FixedText and ParseScaledDecimal give exact digits; any other divisor falls back to
 * double. The alarm class, colour, level word and status word are thin layers over
 * CheckAlarmLevel, StrToIntDefTrim and GetUserMessage. HasTooManyDecimals reuses
 * ParseScaledDecimal on a cut text to single out one reason for a refusal.
 */
#include "panels/common/panelvalues.h"

#include "core/base/convert.h"
#include "core/base/texts.h"
#include "core/devices/deviceinfo.h"

#include <cmath>
#include <limits>

namespace panels {

namespace {

// The number of decimals of a power-of-ten divisor; -1 for any other.
int PowerOfTen(int divisor)
{
    // Multiplies by ten until divisor is reached. 100 gives 2, 1 gives 0, and 50 overshoots to 100
    // and gives -1. A divisor of 0 or below leaves d at 1 and also gives -1.
    int digits = 0;
    qint64 d = 1;
    while (d < divisor) {
        d *= 10;
        ++digits;
    }
    return d == divisor ? digits : -1;
}

qint64 TenTo(int digits)
{
    qint64 d = 1;
    for (int i = 0; i < digits; ++i)
        d *= 10;
    return d;
}

// |raw| / 10^digits written with exactly `decimals` decimals, rounded half
// away from zero when decimals < digits.
QString FixedPowerOfTen(qint64 raw, int digits, int decimals)
{
    const bool negative = raw < 0;
    // The magnitude is taken as -(raw + 1) + 1 in unsigned arithmetic, so the most negative qint64
    // is negated without overflow.
    quint64 magnitude = negative ? quint64(-(raw + 1)) + 1 : quint64(raw);
    if (decimals < digits) {
        const quint64 cut = quint64(TenTo(digits - decimals));
        // Rounds half away from zero on the magnitude. With raw 435, digits 2 and decimals 1, cut
        // is 10 and (435 + 5) / 10 = 44, giving "4.4"; -435 gives "-4.4".
        magnitude = (magnitude + cut / 2) / cut;
        digits = decimals;
    }
    const quint64 scale = quint64(TenTo(digits));
    // Writes the integer part, then the remainder padded on the left to digits and on the right to
    // decimals. Magnitude 5 with digits 2 gives "0.05"; raw 95 with digits 1 and decimals 2 gives
    // "9.50".
    QString text = QString::number(magnitude / scale);
    if (decimals > 0) {
        QString fraction = digits > 0
                               ? QString::number(magnitude % scale).rightJustified(digits, u'0')
                               : QString();
        fraction += QString(decimals - digits, u'0');
        text += u'.' + fraction;
    }
    // When rounding leaves zero, the sign is dropped: raw -4 with digits 2 and decimals 1 rounds
    // to magnitude 0 and gives "0.0", not "-0.0".
    const bool zero = magnitude == 0;
    return negative && !zero ? u'-' + text : text;
}

} // namespace

std::optional<qint64> FieldNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // Text with a decimal point, or empty text, fails toLongLong. -1 is rejected as the devices'
    // no-value marker.
    if (!ok || value == -1)
        return std::nullopt;
    return value;
}

QString LineField(const QStringList& fields, int index)
{
    return fields.value(index);
}

QString ScaledText(qint64 raw, int divisor)
{
    // A divisor of 0 or below also returns raw unscaled, so there is never a division by zero
    // here.
    if (divisor <= 1)
        return QString::number(raw);
    const int digits = PowerOfTen(divisor);
    if (digits < 0)
        return QString::number(double(raw) / divisor, 'g', 15);
    QString text = FixedPowerOfTen(raw, digits, digits);
    // Here digits is at least 1, so a point is present. Trailing zeros and then a bare point are
    // chopped: 1230 / 100 gives "12.30", then "12.3"; 500 / 100 gives "5.00", then "5".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

QString FixedText(qint64 raw, int divisor, int decimals)
{
    // A divisor of 1 or below counts as zero digits and still gets its decimals padded, for
    // example FixedText(7, 1, 2) gives "7.00".
    const int digits = divisor <= 1 ? 0 : PowerOfTen(divisor);
    if (digits < 0)
        return QString::number(double(raw) / divisor, 'f', decimals);
    return FixedPowerOfTen(raw, digits, decimals);
}

QString DbmText(qint64 raw, int divisor)
{
    // A divisor of 0 or below is treated as 1.
    const double mw = double(raw) / double(divisor <= 0 ? 1 : divisor);
    // Adding 0.001 mW makes raw 0 give -30 dBm instead of the logarithm of zero. A power at or
    // below -0.001 mW makes the result infinite or NaN and returns empty text.
    const double dbm = 10.0 * std::log10(mw + 0.001);
    if (!std::isfinite(dbm))
        return QString();
    QString text = QString::number(dbm, 'f', 2);
    // A result just below zero, for example 0.9999 mW giving about -0.0004 dBm, formats as "-0.00"
    // and is normalised to "0.00".
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

int AlarmClass(const QString& hihi, const QString& hi, const QString& lo, const QString& lolo,
               qint64 value)
{
    // The value is passed as decimal text because CheckAlarmLevel compares texts.
    return CheckAlarmLevel(hihi, hi, lo, lolo, QString::number(value));
}

QColor ClassColour(int alarmClass)
{
    // ClassAlarm and any other unknown class fall through to red.
    switch (alarmClass) {
    case ClassNormal:
        return QColor(0, 0, 0);
    case ClassWarning:
        return QColor(128, 128, 0);
    default:
        return QColor(255, 0, 0);
    }
}

LevelWord RfLevelWord(qint64 value, const QString& lo, const QString& hi)
{
    // A threshold that is not a number becomes -1. Low is tested first, so when lo exceeds hi, a
    // value below lo is Low even though it is also above hi.
    if (value < StrToIntDefTrim(lo, -1))
        return LevelWord::Low;
    if (value > StrToIntDefTrim(hi, -1))
        return LevelWord::High;
    return LevelWord::Normal;
}

QString LevelWordText(LevelWord word)
{
    switch (word) {
    case LevelWord::Low:
        return GetUserMessage(QStringLiteral("OtxQJWGF_InPutRFLevel_low"),
                              QStringLiteral("电平偏低"));
    case LevelWord::High:
        return GetUserMessage(QStringLiteral("OtxQJWGF_InPutRFLevel_hight"),
                              QStringLiteral("电平偏高"));
    case LevelWord::Normal:
        break;
    }
    // Normal, and any value outside the enum, fall through to the normal text.
    return GetUserMessage(QStringLiteral("OtxQJWGF_InPutRFLevel_normal"),
                          QStringLiteral("电平正常"));
}

QString StatusWordText(int state)
{
    if (state == 1)
        return GetUserMessage(QStringLiteral("panel_status_normal"), QStringLiteral("正常"));
    if (state == 2)
        return GetUserMessage(QStringLiteral("panel_status_abnormal"), QStringLiteral("异常"));
    return QString();
}

std::optional<qint64> ParseScaledDecimal(const QString& text, int divisor)
{
    // Only a power-of-ten divisor of at least 1 is accepted. A divisor of 1 allows zero decimals,
    // so any digit after the point is refused.
    const int digits = divisor < 1 ? -1 : PowerOfTen(divisor);
    if (digits < 0)
        return std::nullopt;
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    const qsizetype point = t.indexOf(u'.');
    const QString whole = point < 0 ? t : t.left(point);
    const QString fraction = point < 0 ? QString() : t.mid(point + 1);
    // An empty text, "." or a lone sign is refused, while "5." and ".5" pass this check.
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (fraction.size() > digits)
        return std::nullopt;
    qint64 value = 0;
    // The whole part and the fraction, right-padded to digits, are read as one integer. "4.35"
    // with divisor 100 reads "435"; "4.3" reads "430"; "-.5" with divisor 10 reads 5 and becomes
    // -5.
    for (const QChar c : whole + fraction.leftJustified(digits, u'0')) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // The loop stops once the magnitude passes 2^31. Long digit strings therefore cannot
        // overflow, and the +1 still lets -2147483648 through to the sign step.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    // After the sign is applied, the value must fit qint32, so "2147483648" is refused but
    // "-2147483648" is accepted.
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return value;
}

int DecimalsOf(int divisor)
{
    return divisor < 1 ? -1 : PowerOfTen(divisor);
}

bool HasTooManyDecimals(const QString& text, int divisor)
{
    const int digits = DecimalsOf(divisor);
    const QString t = text.trimmed();
    const qsizetype point = t.indexOf(u'.');
    // Gives false for a non-power-of-ten divisor, for a text without a point, or when the decimals
    // fit the divisor.
    if (digits < 0 || point < 0 || t.size() - point - 1 <= digits)
        return false;
    // Every extra character must be a digit, so "12.3x" with divisor 10 gives false.
    for (const QChar c : t.mid(point + 1 + digits))
        if (c < u'0' || c > u'9')
            return false;
    // The text cut to the allowed decimals must itself parse. "12.34" with divisor 10 is cut to
    // "12.3", which parses, so the result is true; "a.34" gives false.
    return ParseScaledDecimal(t.left(point + 1 + digits), divisor).has_value();
}

} // namespace panels
