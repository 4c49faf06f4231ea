// The alarm property tables: cell addressing, the enable octet and the two
// walks against the simulated devices.
#include "core/devices/familytables.h"
#include "core/devices/propertytables.h"
#include "devicesim.h"

namespace {

using devices::EOid;

TEST(PropertyAddressing, CellsCarryTheLengthArcOfTheParameter)
{
    // Going by the cases, the length arc is 13 for a five-arc tail and 15 for a seven-arc tail, so
    // each extra arc adds one.
    EXPECT_EQ(devices::PropertyIndexLength(EOid(QStringLiteral("6.3.1.10.1"))), 13);
    EXPECT_EQ(devices::PropertyIndexLength(EOid(QStringLiteral("3.3.2.2.1.12.1"))), 15);
    // Arcs of 128 and more take two bytes.
    EXPECT_EQ(devices::PropertyIndexLength(EOid(QStringLiteral("6.3.1.10.200"))), 14);
    EXPECT_EQ(devices::AnalogPropertyCell(4, EOid(QStringLiteral("6.3.1.10.2"))),
              "1.3.6.1.4.1.39652.1.1.1.1.4.13.1.3.6.1.4.1.39652.1.6.3.1.10.2");
    // A discrete cell is built like an analog cell, with the row index ("2") appended after the
    // parameter OID.
    EXPECT_EQ(devices::DiscretePropertyCell(3, EOid(QStringLiteral("9.3.1.4.1")), "2"),
              "1.3.6.1.4.1.39652.1.1.2.1.3.13.1.3.6.1.4.1.39652.1.9.3.1.4.1.2");
}

TEST(PropertyAddressing, EnableOctetBitsInTheOrderLoloLoHiHihi)
{
    const struct
    {
        int octet;
        const char* bits;
    } cases[] = {{8, "1000"},    {4, "0100"},    {2, "0010"}, {1, "0001"},
                 {0x0A, "1010"}, {0x0F, "1111"}, {0, "0000"}};
    // Each case is checked both ways, octet to bits and bits to octet. For example, 0x0A = 8 + 2
    // gives "1010", which sets the LOLO and HI bits.
    for (const auto& c : cases) {
        EXPECT_EQ(devices::EnableOctetToBits(c.octet), c.bits);
        EXPECT_EQ(devices::EnableBitsToOctet(QString::fromLatin1(c.bits)), c.octet);
    }
}

class PropertyTablesTest : public DeviceSimTest
{
};

QString P(const char* tail)
{
    // Expands a family-relative tail through EOid into the full parameter OID, as the walks report
    // it.
    return EOid(QString::fromLatin1(tail));
}

TEST_F(PropertyTablesTest, AnalogWalkGivesEightLinesPerRowInIndexOrder)
{
    TAnalogPropertyTable analog;
    QStringList lines{QStringLiteral("old")};
    // The stale "old" entry must be gone: exactly 64 lines are expected, which is eight rows of
    // eight lines.
    ASSERT_TRUE(analog.ReadAll(QStringLiteral("otd"), Host(), lines));
    ASSERT_EQ(lines.size(), 8 * 8);
    QStringList parameters;
    for (int i = 0; i < lines.size(); i += 8)
        parameters << lines.at(i);
    // Ordered by index: the length arc first, then the parameter OID.
    EXPECT_EQ(parameters,
              QStringList({P("6.3.1.5.1"), P("6.3.1.8.1"), P("6.3.1.9.1"), P("6.3.1.10.1"),
                           P("6.3.1.11.1"), P("6.8.1.2.1"), P("6.8.1.2.2"), P("3.3.2.2.1.12.1")}));
    // Output power row: enable 0x0F, state 1, HIHI 130, HI 120, LO 80, LOLO 70, deadband 5.
    EXPECT_EQ(lines.mid(24, 8), QStringList({P("6.3.1.10.1"), QString(QChar(0x0F)), "1", "130",
                                             "120", "80", "70", "5"}));
    // Index 41 is 5 * 8 + 1, the enable octet of the sixth row.
    EXPECT_EQ(lines.at(41), QString(QChar(0x06))); // first supply: HI and LO enabled
}

TEST_F(PropertyTablesTest, DiscreteWalkGivesFourLinesPerRow)
{
    TDiscretePropertyTable discrete;
    QStringList lines;
    ASSERT_TRUE(discrete.ReadAll(QStringLiteral("dor"), Host(), lines));
    // Each row gives the parameter OID followed by three values.
    EXPECT_EQ(lines, QStringList({P("9.3.1.4.1"), "2", "1", "1", P("9.3.1.4.2"), "2", "2", "1"}));
}

TEST_F(PropertyTablesTest, DeviceWithoutPropertyTablesGivesTrueAndNoLines)
{
    TDiscretePropertyTable discrete;
    QStringList lines;
    // Unlike the multicast read, a device with no rows here still returns true.
    EXPECT_TRUE(discrete.ReadAll(QStringLiteral("osw"), Host(), lines));
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace
