/*
 * Table-driven tests fix the exact output of the text conversion helpers, each case streaming its
 * input as failure context. They cover cutting device text, integer parsing with a default, date
 * parsing with a 1900-01-01 fallback, SQL quoting, and date, integer and float formatting. The
 * tests share no state; only the float cases depend on the system locale's decimal point.
 */
#include "core/base/convert.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Text is cut at the first NUL, leading control characters and outer blanks are dropped, and
// everything from a later control character on is lost: "\x01\x02 Model A \x05xyz" gives "Model
// A". Non-ASCII text passes unchanged.
TEST(Convert, CleanTextCutsDeviceTexts)
{
    struct Case
    {
        QString in;
        QString out;
    } cases[] = {
        {QString::fromUtf8("GD-8600\0garbage after", 21), "GD-8600"},
        {"  OTX-1550 \t\r\n", "OTX-1550"},
        {QStringLiteral("\x01\x02 Model A \x05xyz"), "Model A"},
        {"", ""},
        {QString::fromUtf8("\0\0\0", 3), ""},
        {"中文 型号", "中文 型号"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanText(c.in), c.out) << qPrintable(c.in);
}

TEST(Convert, StrToIntDefTrim)
{
    struct Case
    {
        const char* in;
        int out;
    } cases[] = {
        {"  42  ", 42}, {"42", 42},  {"-7", -7},   {"+5", 5},     {"4 2", -1},
        {"", -1},       {"   ", -1}, {"abc", -1},  {"12abc", -1}, {"99999999999", -1},
        {"3.5", -1},    {"$1F", 31}, {"0x10", 16}, {"$", -1},     {"2147483647", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToIntDefTrim(QString::fromUtf8(c.in), -1), c.out) << c.in;
}

TEST(Convert, StrToDateTimeDef)
{
    // Empty, blank, unparsable or impossible dates such as month 13 all give this sentinel, not an
    // invalid QDateTime.
    const QDateTime none(QDate(1900, 1, 1), QTime(0, 0, 0));
    EXPECT_EQ(StrToDateTimeDef(""), none);
    EXPECT_EQ(StrToDateTimeDef("   "), none);
    EXPECT_EQ(StrToDateTimeDef("not a date"), none);
    EXPECT_EQ(StrToDateTimeDef("2023-13-45 10:00:00"), none);
    EXPECT_EQ(StrToDateTimeDef(" 2023-05-06 07:08:09 "),
              QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)));
    // Single-digit fields are accepted, and a date without a time reads as midnight.
    EXPECT_EQ(StrToDateTimeDef("2023-5-6 7:08:09"), QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(StrToDateTimeDef("2023-05-06"), QDateTime(QDate(2023, 5, 6), QTime(0, 0)));
    // Rows written with a two-digit year still read as this century.
    EXPECT_EQ(StrToDateTimeDef("23-05-06 07:08:09"), QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)));
    // Here 99 maps to 1999 while 23 mapped to 2023, so the century depends on the two-digit value
    // and is not fixed.
    EXPECT_EQ(StrToDateTimeDef("99-12-31 23:00:00"),
              QDateTime(QDate(1999, 12, 31), QTime(23, 0, 0)));
}

TEST(Convert, QuoteSql)
{
    // Trailing blanks are trimmed, each single quote is doubled and the result is wrapped in
    // quotes, so the injection text stays one literal.
    EXPECT_EQ(QuoteSql("O'Brien "), "'O''Brien'");
    EXPECT_EQ(QuoteSql(""), "''");
    EXPECT_EQ(QuoteSql("  "), "''");
    EXPECT_EQ(QuoteSql("''"), "''''''");
    EXPECT_EQ(QuoteSql("a'; DROP TABLE x; --"), "'a''; DROP TABLE x; --'");
}

TEST(Convert, DateTexts)
{
    const QDateTime t(QDate(2024, 2, 29), QTime(23, 59, 1));
    EXPECT_EQ(DateTimeToSqlText(t), "2024-02-29 23:59:01");
    EXPECT_EQ(QuotedDateTimeText(t), "'2024-02-29 23:59:01'");
    EXPECT_EQ(DateToText(t), "2024-02-29");
    // An invalid QDateTime gives an empty SQL text, a quoted empty literal, and "00:00:00" from
    // DateToText.
    EXPECT_EQ(DateTimeToSqlText(QDateTime()), "");
    EXPECT_EQ(QuotedDateTimeText(QDateTime()), "''");
    EXPECT_EQ(DateToText(QDateTime()), "00:00:00");
}

TEST(Convert, IntegerTexts)
{
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(-2147483648LL), "-2147483648");
    // Values past 32 bits, such as 123456789012, are written in full.
    EXPECT_EQ(SafeIntToStr(123456789012LL), "123456789012");
}

// Output keeps at most 15 significant digits (1/3 gives fifteen threes), writes integral values
// without a point, and uses an uppercase E with no plus sign or padded exponent for 1e20 and
// 1.5e-7.
TEST(Convert, FloatToTextGeneralFormat)
{
    struct Case
    {
        double in;
        const char* out;
    } cases[] = {
        {0.0, "0"},
        {1.5, "1.5"},
        {-12.25, "-12.25"},
        {100.0, "100"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e20, "1E20"},
        {1.5e-7, "1.5E-7"},
        {1234567.0, "1234567"},
    };
    // The texts use the system's decimal separator.
    const QString point = QLocale::system().decimalPoint();
    for (const Case& c : cases)
        EXPECT_EQ(FloatToText(c.in), QString::fromLatin1(c.out).replace(u'.', point)) << c.out;
}

} // namespace
