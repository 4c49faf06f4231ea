/*
 * Converts text to integers and date-times and back, falling back to a fixed value instead of
 * failing. The parsing functions first strip blanks and control characters with TrimBlanks. They
 * then try one form after another and keep the first that reads. NullDateTime is the "no date"
 * value the date parser returns on failure. The formatting functions write the fixed SQL date
 * layout, SQL string literals and locale-aware decimal text.
 */
#include "core/base/convert.h"

#include <QLocale>

#include <cmath>

namespace {

// Codes 0 to 32 cover the space and every C0 control character, so tab, CR and NUL all count as
// blanks.
bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Both loops stop when begin meets end, so an all-blank text yields an empty string.
    while (begin < end && IsBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && IsBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QDateTime NullDateTime()
{
    return QDateTime(QDate(1900, 1, 1), QTime(0, 0, 0));
}

QString CleanText(const QString& text)
{
    QString s = TrimBlanks(text);
    // The first trim has already removed leading controls, so this cuts at an inner one: "ab\tcd"
    // keeps "ab". The second trim then drops blanks left before the cut, so "ab \x01cd" also gives
    // "ab".
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).unicode() < 32) {
            s.truncate(i);
            break;
        }
    }
    return TrimBlanks(s);
}

int StrToIntDefTrim(const QString& text, int def)
{
    const QString s = TrimBlanks(text);
    if (s.isEmpty())
        return def;
    bool ok = false;
    // Hexadecimal forms are whole numbers too ("$1F", "0x1F"), up to 32 bits.
    QString hex;
    if (s.startsWith(QLatin1Char('$')))
        hex = s.mid(1);
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        hex = s.mid(2);
    else {
        // Base 10 only, so a leading zero does not switch to octal: "010" gives 10.
        const int value = s.toInt(&ok, 10);
        return ok ? value : def;
    }
    // A sign or blank right after the prefix makes the text no number, as does a bare "$" or "0x".
    if (hex.isEmpty() || !hex.at(0).isLetterOrNumber())
        return def;
    const uint value = hex.toUInt(&ok, 16);
    // The 32-bit pattern is kept, so "$FFFFFFFF" returns -1 and "0x80000000" returns the lowest
    // int.
    return ok ? int(value) : def;
}

QDateTime StrToDateTimeDef(const QString& text)
{
    const QString s = TrimBlanks(text);
    if (s.isEmpty())
        return NullDateTime();
    // The station's own forms first (also the old two-digit-year rows), then
    // the system's short formats.
    static const char* const formats[] = {
        "yyyy-M-d H:m:s", "yyyy-M-d H:m", "yyyy-M-d",      "yyyy/M/d H:m:s", "yyyy/M/d H:m",
        "yyyy/M/d",       "yy-M-d H:m:s", "yy-M-d H:m",    "yy-M-d",         "yyyy.M.d H:m:s",
        "yyyy.M.d",       "yyyyMMdd",     "yyyy-M-dTH:m:s"};
    // The first form that reads wins, so the order matters: "2024-03-05 14:07" fails the seconds
    // form and is taken by "yyyy-M-d H:m".
    for (const char* f : formats) {
        QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        // With "yy-M-d", "24-3-5" reads as 1924 and becomes 2024, while "75-3-5" stays 1975.
        if (dt.isValid()) {
            // Qt reads two-digit years as 19yy; years below 50 belong to this century.
            if (QLatin1String(f).startsWith(QLatin1String("yy-")) && dt.date().year() < 1950)
                dt = dt.addYears(100);
            return dt;
        }
    }
    // Only reached when none of the fixed forms read; the date-only short format gives midnight of
    // that day.
    const QLocale locale = QLocale::system();
    for (const QString& f :
         {locale.dateTimeFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::ShortFormat)}) {
        const QDateTime dt = locale.toDateTime(s, f);
        if (dt.isValid())
            return dt;
    }
    // Failure returns the same value as empty input, so a caller cannot tell the two apart.
    return NullDateTime();
}

QString SafeIntToStr(std::int64_t value)
{
    return QString::number(value);
}

QString IntToText(std::int64_t value)
{
    return QString::number(value);
}

QString QuoteSql(const QString& text)
{
    // Qt's trimmed() removes only Unicode whitespace, unlike TrimBlanks, so other control
    // characters stay inside the literal.
    const QString s = text.trimmed();
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('\'');
    // Doubling each quote keeps the value one literal: it's becomes 'it''s'.
    for (QChar c : s) {
        if (c == QLatin1Char('\''))
            out += QLatin1String("''");
        else
            out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

QString DateTimeToSqlText(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    // HH is the 24-hour clock, so 14:05 stays "14:05:00" and never becomes "2:05".
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString QuotedDateTimeText(const QDateTime& value)
{
    // For an invalid date-time this yields '', the empty literal.
    return QLatin1Char('\'') + DateTimeToSqlText(value) + QLatin1Char('\'');
}

QString DateToText(const QDateTime& value)
{
    if (!value.isValid())
        return QStringLiteral("00:00:00");
    return value.toString(QStringLiteral("yyyy-MM-dd"));
}

QString FloatToText(double value)
{
    // NaN and the infinities get fixed words whatever the locale.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::OmitLeadingZeroInExponent);
    // The 'g' format with 15 digits drops trailing zeros, so 2.50 gives "2.5". 1234567 gives
    // "1234567" with no group separator.
    QString s = locale.toString(value, 'g', 15);
    // General format writes the exponent as "E" with its sign only when negative.
    const qsizetype e = s.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    // For example, 1e20 becomes "1E20" and 1.5e-7 becomes "1.5E-7".
    if (e >= 0) {
        QString exponent = s.mid(e + 1);
        if (exponent.startsWith(QLatin1Char('+')))
            exponent.remove(0, 1);
        s = s.left(e) + QLatin1Char('E') + exponent;
    }
    return s;
}
