// The value rules of the panels: which fields count, exact scaling without
// the locale, alarm classes at and around the thresholds, level words and
// typed decimals.
#include "panels/common/panelvalues.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace panels;

namespace {

// Surrounding spaces are trimmed, and zero and negatives count. -1 gives nullopt, like empty,
// fractional or partly numeric text, so a reported -1 is never shown as a value.
TEST(PanelValues, FieldsCountOnlyAsIntegersOtherThanMinusOne)
{
    const struct
    {
        const char* text;
        std::optional<qint64> value;
    } cases[] = {
        {"125", 125},           {" 42 ", 42},          {"0", 0},
        {"-35", -35},           {"-1", std::nullopt},  {"", std::nullopt},
        {"12.5", std::nullopt}, {"abc", std::nullopt}, {"3x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(PanelValues, ScaledTextIsExactAndIgnoresTheLocale)
{
    // Under a German default a locale-aware formatter would write a decimal comma. The C locale is
    // set back at the end so that later tests start from it.
    QLocale::setDefault(QLocale(QLocale::German)); // a comma locale must not leak in
    // Trailing zeros are dropped (430/100 gives 4.3), and divisors 0 and 1 return the integer as
    // it is. The 32-bit minimum divides without overflow, and a divisor that is not a power of ten
    // gives 15 significant digits.
    const struct
    {
        qint64 raw;
        int divisor;
        const char* text;
    } cases[] = {
        {123, 10, "12.3"},
        {50, 10, "5"},
        {173, 10, "17.3"},
        {-5, 10, "-0.5"},
        {-50, 10, "-5"},
        {435, 100, "4.35"},
        {430, 100, "4.3"},
        {7, 100, "0.07"},
        {0, 10, "0"},
        {52, 1, "52"},
        {52, 0, "52"},
        {-2147483648LL, 10, "-214748364.8"},
        {10, 3, "3.33333333333333"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaledText(c.raw, c.divisor), QString::fromLatin1(c.text))
            << c.raw << "/" << c.divisor;

    // FixedText always writes the number of decimals asked for, padding 100/10 to 10.0 or rounding
    // 12.34 to 12.3.
    EXPECT_EQ(FixedText(95, 10, 1), "9.5");
    EXPECT_EQ(FixedText(100, 10, 1), "10.0");
    EXPECT_EQ(FixedText(-1, 10, 2), "-0.10");
    EXPECT_EQ(FixedText(51, 1, 1), "51.0");
    EXPECT_EQ(FixedText(1234, 100, 1), "12.3"); // rounded to the decimals asked
    QLocale::setDefault(QLocale::c());
}

// The expected texts fit 10·log10(raw/divisor + 0.001) at two decimals. The added 0.001 keeps a
// zero reading finite, at 10·log10(0.001) = -30.00.
TEST(PanelValues, DbmOfAnInputPower)
{
    EXPECT_EQ(DbmText(12, 10), "0.80"); // 10 x log10(1.201)
    EXPECT_EQ(DbmText(0, 10), "-30.00");
    EXPECT_EQ(DbmText(10, 10), "0.00");
    EXPECT_EQ(DbmText(100, 10), "10.00");
}

// The inner band (LO, HI) is tried before the outer band (LOLO, HIHI), and both are open at their
// ends. So with HIHI and LOLO empty, 15 is still normal, while with every threshold at -1 both
// bands are empty and 0 is an alarm.
TEST(PanelValues, ClassesAreStrictAndEmptyThresholdsCountAsMinusOne)
{
    const struct
    {
        const char *hihi, *hi, *lo, *lolo;
        qint64 value;
        int cls;
    } cases[] = {
        {"30", "20", "10", "0", 15, ClassNormal},
        {"30", "20", "10", "0", 10, ClassWarning}, // equal to LO: outside its band
        {"30", "20", "10", "0", 20, ClassWarning},
        {"30", "20", "10", "0", 0, ClassAlarm}, // equal to LOLO
        {"30", "20", "10", "0", 30, ClassAlarm},
        {"30", "20", "10", "0", -5, ClassAlarm},
        {"", "", "", "", 0, ClassAlarm}, // no thresholds at all
        {"", "20", "10", "", 15, ClassNormal},
        {"x", "20", "10", "0", 25, ClassAlarm}, // HIHI not a number: -1
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlarmClass(c.hihi, c.hi, c.lo, c.lolo, c.value), c.cls)
            << c.value << " against " << c.lolo << "/" << c.lo << "/" << c.hi << "/" << c.hihi;
    EXPECT_EQ(ClassColour(ClassNormal), QColor(0, 0, 0));
    EXPECT_EQ(ClassColour(ClassWarning), QColor(128, 128, 0));
    EXPECT_EQ(ClassColour(ClassAlarm), QColor(255, 0, 0));
}

// Only a value below LO is low and only one above HI is high. With both thresholds empty (-1), a
// reading of 0 lies above HI.
TEST(PanelValues, LevelWordsCompareWithLoAndHiStrictly)
{
    EXPECT_EQ(RfLevelWord(99, "100", "200"), LevelWord::Low);
    EXPECT_EQ(RfLevelWord(100, "100", "200"), LevelWord::Normal);
    EXPECT_EQ(RfLevelWord(200, "100", "200"), LevelWord::Normal);
    EXPECT_EQ(RfLevelWord(201, "100", "200"), LevelWord::High);
    EXPECT_EQ(RfLevelWord(0, "", ""), LevelWord::High); // both thresholds -1
    EXPECT_EQ(LevelWordText(LevelWord::Low), QStringLiteral("电平偏低"));
    EXPECT_EQ(LevelWordText(LevelWord::High), QStringLiteral("电平偏高"));
    EXPECT_EQ(LevelWordText(LevelWord::Normal), QStringLiteral("电平正常"));
    EXPECT_EQ(StatusWordText(1), QStringLiteral("正常"));
    EXPECT_EQ(StatusWordText(2), QStringLiteral("异常"));
    EXPECT_EQ(StatusWordText(0), QString());
}

TEST(PanelValues, TypedDecimalsScaleExactly)
{
    // tooMany: refused only for decimals the divisor cannot carry.
    const struct
    {
        const char* text;
        int divisor;
        std::optional<qint64> value;
        bool tooMany = false;
    } cases[] = {
        {"4.35", 100, 435},
        {"0.29", 100, 29},
        {"1.1", 10, 11},
        {"23.2", 10, 232},
        {" 36 ", 10, 360},
        {"-2.5", 10, -25},
        {"+3", 10, 30},
        {".5", 10, 5},
        {"5.", 10, 50},
        {"4.35", 10, std::nullopt, true},
        {"12.34", 10, std::nullopt, true},
        {" -0.05 ", 10, std::nullopt, true},
        {".25", 10, std::nullopt, true},
        {"1.0", 1, std::nullopt, true},
        {"1.5", 3, std::nullopt}, // not a power of ten: no decimals to name
        {"", 10, std::nullopt},
        {".", 10, std::nullopt},
        {"1,5", 10, std::nullopt},
        {"1e2", 10, std::nullopt},
        {"abc", 10, std::nullopt},
        {"1.2.3", 10, std::nullopt},
        {"1.23x", 10, std::nullopt},
        {"x.23", 10, std::nullopt},
        {"12", 1, 12},
        {"214748364.7", 10, 2147483647},
        {"214748364.8", 10, std::nullopt},
        {"214748364.85", 10, std::nullopt}, // out of range as well
        {"99999999999999999999", 1, std::nullopt},
    };
    // The divisor's power of ten sets how many decimals are allowed: 4.35 is 435 with divisor 100
    // but too many with 10, and 1.0 is too many with divisor 1. The result must also fit 32 bits,
    // so 214748364.7 gives 2147483647 and one tenth more is refused.
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ParseScaledDecimal(text, c.divisor), c.value)
            << '"' << c.text << "\" /" << c.divisor;
        EXPECT_EQ(HasTooManyDecimals(text, c.divisor), c.tooMany)
            << '"' << c.text << "\" /" << c.divisor;
    }
    // A divisor that is not a power of ten gives -1, which is why 1.5 with divisor 3 is refused
    // without counting as too many decimals.
    EXPECT_EQ(DecimalsOf(1), 0);
    EXPECT_EQ(DecimalsOf(1000), 3);
    EXPECT_EQ(DecimalsOf(3), -1);
}

} // namespace
