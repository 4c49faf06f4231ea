/*
 * Checks the helpers that turn trap data into alarm records and text. ParseAlarmInformation is
 * round-tripped against blobs that AlarmInformation builds from a known time, state, OID and
 * value, and truncated or overlong blobs must be refused. Time texts, row stamps, scaled values,
 * hex text, state labels and input-level classes are compared against fixed expected strings or
 * numbers. The scaled-value test also sweeps a wide spread of values against double division.
 */
#include "core/alarm/alarminfo.h"
#include "core/alarm/alarmstate.h"
#include "core/alarm/specialdevice.h"
#include "tests/support/trapbuilder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

const QString Oid = QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.12.2");

TEST(AlarmInformation, DecodesTimeStateOidAndSignedValues)
{
    struct Case
    {
        QByteArray Value;
        std::int32_t Expected;
    };
    // Values are one to four big-endian octets read as signed from the top bit. For example FF38
    // is 0xFF38 - 0x10000 = -200, while 0080 stays 128 because its top octet is zero.
    const Case cases[] = {
        {QByteArray::fromHex("FF"), -1},
        {QByteArray::fromHex("FF38"), -200},
        {QByteArray::fromHex("7F"), 127},
        {QByteArray::fromHex("0080"), 128},
        {QByteArray::fromHex("800000"), -8388608},
        {QByteArray::fromHex("7FFFFFFF"), 2147483647},
        {QByteArray::fromHex("80000000"), std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        TAlarmRecord a;
        QString error;
        ASSERT_TRUE(ParseAlarmInformation(AlarmInformation(0x5F000001, 3, Oid, c.Value), a, &error))
            << error.toStdString();
        EXPECT_EQ(a.Value, c.Expected) << c.Value.toHex().toStdString();
        EXPECT_EQ(a.Time, 0x5F000001);
        EXPECT_EQ(a.AlarmState, 3);
        EXPECT_EQ(a.Oid, Oid);
    }
}

TEST(AlarmInformation, RefusesWhatCannotBeAnAlarm)
{
    const QByteArray good = AlarmInformation(0, 2, Oid, QByteArray::fromHex("01"));
    TAlarmRecord a;
    EXPECT_FALSE(ParseAlarmInformation({}, a));
    // Seven octets stop just before the OID length octet at index 7.
    EXPECT_FALSE(ParseAlarmInformation(good.left(7), a));
    // OID length points past the end.
    QByteArray longOid = good.left(8);
    // The OID length is set to 127 octets with none following it.
    longOid[7] = char(0x7F);
    EXPECT_FALSE(ParseAlarmInformation(longOid, a));
    // Value missing, and a value of five octets.
    EXPECT_FALSE(ParseAlarmInformation(good.left(good.size() - 1), a));
    // Four octets is the most a value may have, so five are refused.
    EXPECT_FALSE(
        ParseAlarmInformation(AlarmInformation(0, 2, Oid, QByteArray::fromHex("0102030405")), a));
}

TEST(AlarmInformation, TimeTextHasNoTimeZone)
{
    EXPECT_EQ(AlarmTimeText(0), QStringLiteral("1970-01-01 00:00:00"));
    // Times are formatted without a time zone offset: 86400 + 309 seconds reads as 1970-01-02
    // 00:05:09. The largest unsigned 32-bit time still formats, reaching 2106.
    EXPECT_EQ(AlarmTimeText(86400 + 5 * 60 + 9), QStringLiteral("1970-01-02 00:05:09"));
    EXPECT_EQ(AlarmTimeText(0xFFFFFFFFLL), QStringLiteral("2106-02-07 06:28:15"));
    EXPECT_EQ(AlarmTimeText(951868799), QStringLiteral("2000-02-29 23:59:59"));
}

// Row stamps are kept per second: each reads as its own date-time, also
// when only the day changes from the one before.
TEST(AlarmInformation, RowTimesReadAsTheirDateTimes)
{
    // The last stamp before the leap day's end, the next day, a stamp whose 999 ms are dropped,
    // and an ordinary date must each format in full.
    for (const QDateTime& t : {QDateTime(QDate(2000, 2, 29), QTime(23, 59, 59)),
                               QDateTime(QDate(2000, 3, 1), QTime(23, 59, 59)),
                               QDateTime(QDate(2000, 3, 1), QTime(0, 0, 0, 999)),
                               QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7))})
        EXPECT_EQ(AlarmRowTime(t), t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // An invalid date-time gives an empty text.
    EXPECT_EQ(AlarmRowTime(QDateTime()), QString());
}

TEST(AlarmInformation, ValueTextsAndLabels)
{
    // 125/10 gives 12.5, 300/100 gives 3 with no trailing zeros, and negatives keep their sign
    // (-1/10 gives -0.1). With divisor 1000 the value comes back unscaled.
    EXPECT_EQ(ScaledValueText(125, 10), QStringLiteral("12.5"));
    EXPECT_EQ(ScaledValueText(300, 100), QStringLiteral("3"));
    EXPECT_EQ(ScaledValueText(-1, 10), QStringLiteral("-0.1"));
    EXPECT_EQ(ScaledValueText(-200, 1), QStringLiteral("-200"));
    EXPECT_EQ(ScaledValueText(55, 1000), QStringLiteral("55"));
    // Tenths and hundredths read as the quotient's shortest decimal text,
    // over the whole range of the value.
    std::vector<std::int32_t> values{std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max(), -100000, 100000};
    for (std::int32_t v = -2500; v <= 2500; ++v)
        values.push_back(v);
    // A fixed-seed linear congruential sequence gives 20000 repeatable values across the whole
    // 32-bit range. Each must equal the double quotient printed with 15 significant digits.
    std::uint32_t spread = 12345;
    for (int i = 0; i < 20000; ++i)
        values.push_back(std::int32_t(spread = spread * 1664525u + 1013904223u));
    for (const int divisor : {10, 100})
        for (const std::int32_t v : values)
            ASSERT_EQ(ScaledValueText(v, divisor), QString::number(double(v) / divisor, 'g', 15))
                << v << " / " << divisor;
    // HexText is uppercase with no separators; HexDump puts a space after every octet, including
    // the last.
    EXPECT_EQ(HexText(QByteArray::fromHex("00a1ff")), QStringLiteral("00A1FF"));
    EXPECT_EQ(HexDump(QByteArray::fromHex("0a1b")), QStringLiteral("0A 1B "));
    EXPECT_EQ(AlarmStateLabel(9), QStringLiteral("断开连接"));
    EXPECT_EQ(AlarmStateLabel(8), QStringLiteral("连接正常"));
    // Among the states tested here, only 8 and 9 have labels; 0 and 10 give empty text.
    EXPECT_TRUE(AlarmStateLabel(0).isEmpty());
    EXPECT_TRUE(AlarmStateLabel(10).isEmpty());
}

TEST(InputLevel, ClassesAndStates)
{
    // Readings below 200 are class 1, 200 to 1000 are class 2, and above 1000 are class 3. The
    // classes then map to alarm states 1→4, 2→1 and 3→3.
    const std::pair<int, int> cases[] = {{-1, 1},   {150, 1},  {199, 1}, {200, 2},
                                         {1000, 2}, {1001, 3}, {5000, 3}};
    for (auto [reading, cls] : cases)
        EXPECT_EQ(InputLevelClass(reading), cls) << reading;
    EXPECT_EQ(InputLevelAlarmState(1), 4);
    EXPECT_EQ(InputLevelAlarmState(2), 1);
    EXPECT_EQ(InputLevelAlarmState(3), 3);
}

} // namespace
