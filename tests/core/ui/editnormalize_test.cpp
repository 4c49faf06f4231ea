/*
 * Checks the text normalizers that turn short typed forms into canonical dates, times, date-times,
 * year-months, integers and fixed-decimal numbers. Most cases are table rows of input and exact
 * expected output, run through one loop per table. The date and year-month normalizers take the
 * reference day as an argument, so every case is pinned to Today rather than the clock. An empty
 * expected string marks input the normalizer refuses.
 */
#include "core/ui/editnormalize.h"

#include <gtest/gtest.h>

namespace {

// Fixed reference day: short forms without a year or month take them from here, so "7" becomes
// 2024-05-07 and "3-5" becomes 2024-03-05.
const QDate Today(2024, 5, 3);

// One table row: the raw input and the exact text the normalizer must return, empty where the
// input is refused.
struct Case
{
    const char* input;
    const char* expected;
};

TEST(EditNormalize, DatesFromShortForms)
{
    const Case cases[] = {
        {"7", "2024-05-07"},    // day of this month
        {"0", ""},              // day 0
        {"35", "2024-03-05"},   // month digit, day digit
        {"1231", "2024-12-31"}, // month and day of this year
        {"1302", ""},           // month 13, nor year 13 with month 0
        {"0315", "2024-03-15"},
        {"20240229", "2024-02-29"}, // leap day
        {"20230229", ""},           // no leap day
        {"2024/3/5", "2024-03-05"}, // separators become "-"
        {"  2024.3.5 ", "2024-03-05"},
        {"x2024--3--5", "2024-03-05"}, // leading junk goes, runs collapse
        {"2024-3-5/", "2024-03-05"},   // a trailing separator is allowed
        {"3-5", "2024-03-05"},         // month-day of this year
        {"850312", "1985-03-12"},      // two-digit years: window from 1974
        {"200312", "2020-03-12"},
        {"740101", "1974-01-01"},
        {"730101", "2073-01-01"},
        {"85-3-12", "1985-03-12"},
        {"202435", "2024-03-05"},  // 2020-24-35 fails, then 2024-3-5
        {"2024315", "2024-03-15"}, // 2024-31-5 fails, 2024-3-15
        {"123456789", ""},         // too many digits
        {"", ""},
        {"abc", ""},
        {"2024-3-5 10:20", ""}, // a time is no date
    };
    // The input is streamed after a failed comparison so the failing row can be found in the test
    // output.
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeDateText(QString::fromUtf8(c.input), Today),
                  QString::fromUtf8(c.expected))
            << c.input;
}

TEST(EditNormalize, TimesFromShortForms)
{
    // Digits are read as hour, then minutes, then seconds: "95" gives 9 and 5, "130" gives 13 and
    // 0, "12305" gives 12:30:05. Hours of 24 or 25 and seven digits are refused.
    const Case cases[] = {
        {"7", "07:00:00"},
        {"130", "13:00:00"},
        {"95", "09:05:00"},
        {"959", "09:59:00"},
        {"1230", "12:30:00"},
        {"12305", "12:30:05"},
        {"123059", "12:30:59"},
        {"2400", ""},
        {"1234567", ""},
        {"13.5", "13:05:00"},
        {"12:30:45", "12:30:45"},
        {"25:00", ""},
        {"", ""},
        {"ab", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeTimeText(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << c.input;
}

TEST(EditNormalize, DateTimesAndYearMonths)
{
    // The part before the first blank is normalized as a date and the rest as a time. An
    // unreadable time such as "xx" falls back to midnight, while "99" reads as 09:09.
    EXPECT_EQ(NormalizeDateTimeText("1231 1230", Today), "2024-12-31 12:30:00");
    EXPECT_EQ(NormalizeDateTimeText("2024/1/2 xx", Today), "2024-01-02 00:00:00");
    EXPECT_EQ(NormalizeDateTimeText("2024/1/2 99", Today), "2024-01-02 09:09:00");
    EXPECT_EQ(NormalizeDateTimeText("2024/1/2  ", Today), ""); // trimmed: no blank left
    EXPECT_EQ(NormalizeDateTimeText("1230", Today), "");       // no blank: no date part

    // Year-months come back as yyyyMM with no separator. A lone month takes Today's year, a
    // leading "24" in "245" is read as 2024, and an eight-digit date keeps only its year and
    // month.
    const Case months[] = {
        {"3", "202403"},      {"12", "202412"},       {"13", ""},
        {"245", "202405"},    {"2411", "202411"},     {"20245", "202405"},
        {"202411", "202411"}, {"202413", ""}, // month 13, and year 20 with month 24
        {"2024-05", ""},      {"20240512", "202405"}, {"", ""},
        {"123456789", ""},
    };
    for (const auto& c : months)
        EXPECT_EQ(NormalizeYearMonthText(QString::fromUtf8(c.input), Today),
                  QString::fromUtf8(c.expected))
            << c.input;
}

TEST(EditNormalize, Numbers)
{
    // The sign and leading digits are kept, and reading stops at the first other character, so
    // "12a3" gives 12. Blank or letters give "0", and a value beyond int range clamps to
    // 2147483647.
    const Case ints[] = {{"", "0"},
                         {"  42", "42"},
                         {"-17", "-17"},
                         {"12a3", "12"},
                         {"-1a", "1"},
                         {"abc", "0"},
                         {"99999999999", "2147483647"}};
    for (const auto& c : ints)
        EXPECT_EQ(NormalizeIntegerText(c.input), c.expected) << c.input;

    // The last number is the count of decimals written, and the locale picks the decimal mark. So
    // German "2,5" comes back as "2,50", and "-0.004" rounds to "0.00" with no sign.
    const QLocale c(QLocale::C);
    EXPECT_EQ(NormalizeFloatText("12.5", 10, 2, c), QString("12.50"));
    EXPECT_EQ(NormalizeFloatText("-0.004", 10, 2, c), QString("0.00"));
    EXPECT_EQ(NormalizeFloatText("1.23456", 3, 4, c), QString("1.2300"));
    EXPECT_EQ(NormalizeFloatText("1E2", 10, 1, c), QString("100.0"));
    // Empty text, a group separator under the C locale, and letters each give a result that tests
    // false.
    EXPECT_FALSE(NormalizeFloatText("", 10, 2, c));
    EXPECT_FALSE(NormalizeFloatText("1,000", 10, 2, c));
    EXPECT_FALSE(NormalizeFloatText("abc", 10, 2, c));
    EXPECT_EQ(NormalizeFloatText("2,5", 10, 2, QLocale(QLocale::German)), QString("2,50"));
}

} // namespace
