#include "console/rights.h"
#include "core/base/globals.h"
#include "tests/support/qtprint.h"

#include <gtest/gtest.h>

namespace {

QString Flags(int first, int count)
{
    QString s;
    for (int i = first; i < first + count; ++i)
        s += OperatorRights[i] ? '1' : '0';
    return s;
}

struct ParseCase
{
    int Manager;
    QString Rights;
    QString Basic, Otd, Dor; // expected flags 0-9, 10-15, 16-21
};

class ParseRights : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseRights, FillsTheFlagsByGroup)
{
    const ParseCase& c = GetParam();
    OperatorRights.fill(false);
    ParseRightsString(c.Manager, c.Rights);
    EXPECT_EQ(Flags(0, 10), c.Basic);
    EXPECT_EQ(Flags(10, 6), c.Otd);
    EXPECT_EQ(Flags(16, 6), c.Dor);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRights,
    ::testing::Values(
        // A manager gets everything whatever the string holds.
        ParseCase{1, "", "1111111111", "111111", "111111"},
        ParseCase{1, QString(40, '0'), "1111111111", "111111", "111111"},
        // Too short for every group: defaults.
        ParseCase{0, "", "0111111001", "110000", "110000"},
        ParseCase{0, "10101", "0111111001", "110000", "110000"},
        // Ten characters: only the device pages take their defaults.
        ParseCase{0, "1000000000", "1000000000", "110000", "110000"},
        // Sixteen: the transmitter page from the string, the receiver default.
        ParseCase{0, "0000000000001111", "0000000000", "001111", "110000"},
        ParseCase{0, "1111111111000000001111", "1111111111", "000000", "001111"},
        // Any digit but 0 counts; anything that is not a digit does not.
        ParseCase{0, "2x 90-0000000000000000", "1001000000", "000000", "000000"}));

TEST(DeviceRights, ComeFromTheReceiverPageForKindNineOnly)
{
    ParseRightsString(0, "0000000000"
                         "111111"
                         "101011");
    EXPECT_EQ(GetDeviceRights(9, "any"), "101011");
    EXPECT_EQ(GetDeviceRights(7, "any"), ""); // no rights page for this family
    EXPECT_EQ(GetDeviceRights(6, "any"), ""); // the transmitter platform is closed
    ParseRightsString(1, "");
    EXPECT_EQ(GetDeviceRights(9, ""), "111111");
}

struct FillCase
{
    QString Stored;
    QString Before; // box states before filling (40 characters)
    QString After;
};

class FillBoxes : public ::testing::TestWithParam<FillCase>
{
};

RightsBoxes FromText(const QString& s)
{
    RightsBoxes b{};
    for (int i = 0; i < RightsBoxCount; ++i)
        b[i] = s[i] == '1';
    return b;
}

const QString Defaults = "0111111001" + QString("110000").repeated(5);

TEST_P(FillBoxes, FromStoredString)
{
    const FillCase& c = GetParam();
    RightsBoxes boxes = FromText(c.Before);
    FillRightsBoxes(boxes, c.Stored);
    EXPECT_EQ(RightsStringFromBoxes(boxes), c.After);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillBoxes,
    ::testing::Values(FillCase{"", QString(40, '1'), QString(40, '0')},
                      FillCase{"   ", QString(40, '1'), QString(40, '0')},
                      FillCase{"11111", QString(40, '0'), Defaults},
                      // Sixteen characters: page 1 and page 2 from it, the rest default.
                      FillCase{"1010101010"
                               "000111",
                               QString(40, '0'),
                               "1010101010"
                               "000111" +
                                   QString("110000").repeated(4)},
                      // An incomplete device page is not read.
                      FillCase{"1111111111"
                               "0101",
                               QString(40, '0'), "1111111111" + QString("110000").repeated(5)},
                      // Characters other than 0 and 1 leave their box as it was.
                      FillCase{"1x0?111111" + QString(30, '0'), "0110" + QString(36, '1'),
                               "1100111111" + QString(30, '0')},
                      FillCase{QString(40, '1') + "0000", QString(40, '0'), QString(40, '1')}));

TEST(RightsBoxesString, IsAlwaysFortyCharactersAndDefaultsMatchTheLogin)
{
    EXPECT_EQ(RightsStringFromBoxes(DefaultRightsBoxes()), Defaults);
    EXPECT_EQ(RightsStringFromBoxes(RightsBoxes{}).size(), 40);
    // What the editor writes by default is what the login assumes for an
    // empty string.
    ParseRightsString(0, RightsStringFromBoxes(DefaultRightsBoxes()));
    const auto fromDefaults = OperatorRights;
    ParseRightsString(0, "");
    EXPECT_EQ(OperatorRights, fromDefaults);
}

} // namespace
