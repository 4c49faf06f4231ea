/*
 * Turns the short forms typed into an edit box into full date, time, date-time, year-month,
 * integer and decimal texts. Date and time input first goes through SeparatorPass, which drops
 * leading non-digits and folds each run of other characters into one separator. The scanners then
 * try the separated form, and a digits-only text is read by its length, with a preferred and a
 * fallback reading. Two-digit years always go through ExpandShortYear with the caller's today, so
 * a result depends only on the arguments.
 */
#include "core/ui/editnormalize.h"

#include <QTime>

#include <cmath>
#include <limits>

namespace {

// True only for a non-empty run of ASCII 0-9, so an empty part fails every scanner below.
bool AllDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Characters other than digits before the first digit go; after a digit, a
// run of them becomes one separator.
QString SeparatorPass(const QString& text, QChar separator)
{
    QString out;
    bool seenDigit = false;
    bool inRun = false;
    for (QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        if (digit) {
            if (inRun)
                out += separator;
            inRun = false;
            seenDigit = true;
            out += c;
        } else if (seenDigit) {
            inRun = true;
        }
    }
    // A trailing run also leaves one separator: "a12..3x" gives "12-3-", which ScanDate accepts
    // since it drops one trailing '-'.
    if (inRun)
        out += separator;
    return out;
}

int Digits(const QString& text, int from, int count)
{
    return text.mid(from, count).toInt();
}

QDate MakeDate(int year, int month, int day)
{
    // Years outside 1..9999 are refused here, so QDate never gets year 0 or a five-digit year.
    if (year < 1 || year > 9999)
        return {};
    return QDate(year, month, day); // invalid when month or day is out of range
}

// A date of the form Y-M-D or M-D (this year), as the workstation reads it; a
// trailing separator is allowed.
QDate ScanDate(const QString& text, const QDate& today)
{
    QString t = text;
    if (t.endsWith(u'-'))
        t.chop(1);
    const QStringList parts = t.split(u'-');
    // Each part must be one to four digits; a digits-only text is one part, matches neither count
    // below and is left to the length readings.
    for (const QString& p : parts)
        if (!AllDigits(p) || p.size() > 4)
            return {};
    if (parts.size() == 2)
        return MakeDate(today.year(), parts[0].toInt(), parts[1].toInt());
    if (parts.size() != 3)
        return {};
    int year = parts[0].toInt();
    // Only a one- or two-digit year is windowed; "123-1-1" keeps year 123.
    if (parts[0].size() <= 2)
        year = ExpandShortYear(year, today);
    return MakeDate(year, parts[1].toInt(), parts[2].toInt());
}

// H[:M[:S]] as the workstation reads a time.
std::optional<QTime> ScanTime(const QString& text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() > 3)
        return std::nullopt;
    for (const QString& p : parts)
        if (!AllDigits(p) || p.size() > 4)
            return std::nullopt;
    // Without a colon the whole text is the hour: "12" gives 12:00:00 here, while "930" (hour 930)
    // fails and is left to the length readings.
    const int h = parts[0].toInt();
    const int m = parts.size() > 1 ? parts[1].toInt() : 0;
    const int s = parts.size() > 2 ? parts[2].toInt() : 0;
    if (h > 23 || m > 59 || s > 59)
        return std::nullopt;
    return QTime(h, m, s);
}

QString DateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

int ExpandShortYear(int year, const QDate& today)
{
    // Today in 2024: base 1974 and 1900 is added, so 80 gives 1980, while 5 gives 1905, below
    // 1974, hence 2005; the window is 1974 to 2073.
    const int base = today.year() - 50;
    year += base / 100 * 100;
    if (year < base)
        year += 100;
    return year;
}

QString NormalizeDateText(const QString& input, const QDate& today)
{
    const QString trimmed = input.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Separators are normalised first, so "2024/3/15" and "24.3.15" both reach ScanDate as dashed
    // text.
    const QString text = SeparatorPass(trimmed, u'-');
    if (const QDate d = ScanDate(text, today); d.isValid())
        return DateText(d);
    if (!AllDigits(text))
        return {};

    auto y2 = [&](int from) { return ExpandShortYear(Digits(text, from, 2), today); };
    const int year = today.year();
    QDate first, second;
    // The length picks the reading; the second is used only when the first is no valid date. With
    // today 2024-06-10: "5" is 2024-06-05, "315" reads month 31 (invalid) then March 15, "240115"
    // is 2024-01-15, and "2024115" gives November 5 before January 15.
    switch (text.size()) {
    case 1:
        first = MakeDate(year, today.month(), Digits(text, 0, 1));
        break;
    case 2:
        first = MakeDate(year, Digits(text, 0, 1), Digits(text, 1, 1));
        break;
    case 3:
        first = MakeDate(year, Digits(text, 0, 2), Digits(text, 2, 1));
        second = MakeDate(year, Digits(text, 0, 1), Digits(text, 1, 2));
        break;
    case 4:
        first = MakeDate(year, Digits(text, 0, 2), Digits(text, 2, 2));
        second = MakeDate(y2(0), Digits(text, 2, 1), Digits(text, 3, 1));
        break;
    case 5:
        first = MakeDate(y2(0), Digits(text, 2, 2), Digits(text, 4, 1));
        second = MakeDate(y2(0), Digits(text, 2, 1), Digits(text, 3, 2));
        break;
    case 6:
        first = MakeDate(y2(0), Digits(text, 2, 2), Digits(text, 4, 2));
        second = MakeDate(Digits(text, 0, 4), Digits(text, 4, 1), Digits(text, 5, 1));
        break;
    case 7:
        first = MakeDate(Digits(text, 0, 4), Digits(text, 4, 2), Digits(text, 6, 1));
        second = MakeDate(Digits(text, 0, 4), Digits(text, 4, 1), Digits(text, 5, 2));
        break;
    case 8:
        first = MakeDate(Digits(text, 0, 4), Digits(text, 4, 2), Digits(text, 6, 2));
        break;
    default:
        return {};
    }
    return DateText(first.isValid() ? first : second);
}

QString NormalizeTimeText(const QString& input)
{
    const QString trimmed = input.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString text = SeparatorPass(trimmed, u':');
    const auto format = QStringLiteral("HH:mm:ss");
    if (auto t = ScanTime(text))
        return t->toString(format);
    if (!AllDigits(text))
        return {};

    auto make = [](int h, int m, int s) -> std::optional<QTime> {
        if (h > 23 || m > 59 || s > 59)
            return std::nullopt;
        return QTime(h, m, s);
    };
    std::optional<QTime> first, second;
    // Digits-only texts ScanTime refused, read by length: "25" is hour 25 (invalid) then 02:05:00,
    // "930" is 09:30:00, "1230" is 12:30:00 and "123045" is 12:30:45.
    switch (text.size()) {
    case 1:
        first = make(Digits(text, 0, 1), 0, 0);
        break;
    case 2:
        first = make(Digits(text, 0, 2), 0, 0);
        second = make(Digits(text, 0, 1), Digits(text, 1, 1), 0);
        break;
    case 3:
        first = make(Digits(text, 0, 2), Digits(text, 2, 1), 0);
        second = make(Digits(text, 0, 1), Digits(text, 1, 2), 0);
        break;
    case 4:
        first = make(Digits(text, 0, 2), Digits(text, 2, 2), 0);
        break;
    case 5:
        first = make(Digits(text, 0, 2), Digits(text, 2, 2), Digits(text, 4, 1));
        break;
    case 6:
        first = make(Digits(text, 0, 2), Digits(text, 2, 2), Digits(text, 4, 2));
        break;
    default:
        return {};
    }
    if (first)
        return first->toString(format);
    if (second)
        return second->toString(format);
    return {};
}

QString NormalizeDateTimeText(const QString& input, const QDate& today)
{
    const QString text = input.trimmed();
    // Only the first blank splits; a text with no blank has an empty date part and so gives an
    // empty result.
    const qsizetype blank = text.indexOf(u' ');
    const QString datePart = blank < 0 ? QString() : text.left(blank);
    const QString timePart = (blank < 0 ? text : text.mid(blank + 1)).trimmed();
    const QString date = NormalizeDateText(datePart, today);
    if (date.isEmpty())
        return {};
    QString time = NormalizeTimeText(timePart);
    // A missing or unreadable time part becomes midnight rather than failing the whole text.
    if (time.isEmpty())
        time = QStringLiteral("00:00:00");
    return date + u' ' + time;
}

QString NormalizeYearMonthText(const QString& input, const QDate& today)
{
    // No separator pass here: any non-digit in the year or month text makes reading return empty.
    const QString text = input.trimmed();
    // A reading: year text (2 digits take the century window) and month text.
    auto reading = [&](const QString& y, const QString& m) -> QString {
        if (!AllDigits(y) || !AllDigits(m))
            return {};
        int year = y.toInt();
        if (y.size() <= 2)
            year = ExpandShortYear(year, today);
        const QDate d = MakeDate(year, m.toInt(), 1);
        return d.isValid() ? d.toString(QStringLiteral("yyyyMM")) : QString();
    };
    const QString thisYear = QString::number(today.year());
    QString first, second;
    // By length, with today in 2024: "3" is this year's March, "243" is 202403, "202403" is
    // 202403, "240199" (month 99) falls back to 202401 and "2024139" (month 13) falls back to
    // 202401.
    switch (text.size()) {
    case 1:
    case 2:
        first = reading(thisYear, text);
        break;
    case 3:
        first = reading(text.left(2), text.mid(2, 1));
        break;
    case 4:
        first = reading(text.left(2), text.mid(2, 2));
        break;
    case 5:
        first = reading(text.left(4), text.mid(4, 1));
        break;
    case 6:
        first = reading(text.left(4), text.mid(4, 2));
        second = reading(text.left(2), text.mid(2, 2));
        break;
    case 7:
        first = reading(text.left(4), text.mid(4, 2));
        second = reading(text.left(4), text.mid(4, 1));
        break;
    case 8:
        first = reading(text.left(4), text.mid(4, 2));
        break;
    default:
        return {};
    }
    return first.isEmpty() ? second : first;
}

QString NormalizeIntegerText(const QString& input)
{
    QString text = input;
    qsizetype i = 0;
    // Only leading blanks are skipped; an all-blank text counts as empty and gives "0".
    while (i < text.size() && text[i] == u' ')
        ++i;
    text = text.mid(i);
    if (text.isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // A plain signed number is written back as it reads ("-12" stays "-12"); a leading '+' or any
    // blank sends the text to the digit scan, which drops the sign.
    if (ok && !text.contains(u' ') && !text.startsWith(u'+'))
        return QString::number(value);
    // Not a whole number: the value of the digits before the first wrong
    // character, without sign.
    qsizetype p = (text[0] == u'-' || text[0] == u'+') ? 1 : 0;
    // Examples: "+5" gives "5", "-12a" gives "12", "12 34" gives "12" and "abc" gives "0".
    qint64 digits = 0;
    for (; p < text.size() && text[p] >= u'0' && text[p] <= u'9'; ++p) {
        digits = digits * 10 + (text[p].unicode() - u'0');
        // The running value is 64-bit so it can be seen passing the int limit; an over-long digit
        // run gives "2147483647".
        if (digits > std::numeric_limits<int>::max())
            return QString::number(std::numeric_limits<int>::max());
    }
    return QString::number(digits);
}

std::optional<QString> NormalizeFloatText(const QString& input, int precision, int decimals,
                                          const QLocale& inLocale)
{
    QLocale locale = inLocale;
    // Group separators are refused, so in an English locale "1,234" is not a number.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;

    precision = std::clamp(precision, 1, 18);
    decimals = std::clamp(decimals, 0, 18);
    // Rounded to the significant digits first, as the fixed format does.
    const double rounded = QString::number(value, 'e', precision - 1).toDouble();
    const double magnitude = std::fabs(rounded);
    // With precision 3 and decimals 2: 12.345 rounds to 12.3, two integer digits, so "12.30";
    // 123456 rounds to 123000, six integer digits exceed 3, so "1.23E+05".
    const int intDigits = magnitude < 1.0 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    QString out = intDigits > precision ? QString::number(rounded, 'E', precision - 1)
                                        : QString::number(rounded, 'f', decimals);
    if (out.startsWith(u'-') && out.mid(1).toDouble() == 0.0)
        out.remove(0, 1); // no "-0.00"
    // QString::number writes '.', so it is swapped for the locale's decimal point as the last
    // step.
    return out.replace(u'.', locale.decimalPoint());
}
