// Identity, the common groups and the trap receiver and multicast walks
// against the simulated devices.
#include "core/devices/commongroups.h"
#include "devicesim.h"

namespace {

// Adds nothing of its own, so every test here runs against the shared simulator and the
// always-answering pinger that DeviceSimTest sets up.
class CommonGroupsTest : public DeviceSimTest
{
};

// Builds one QChar per octet, so octet-string values compare character for character with what the
// readers return; for example, Bytes({0}) is a one-character string holding U+0000, not an empty
// string.
QString Bytes(std::initializer_list<int> octets)
{
    QString text;
    for (int o : octets)
        text += QChar(o);
    return text;
}

TEST_F(CommonGroupsTest, IdentityGivesSixLinesAndClearsTheList)
{
    TFrmCommonIdent ident;
    // The list starts with a stale entry and the expected result holds exactly the six identity
    // values, so ReadIdent must replace the list rather than append to it.
    QStringList lines{QStringLiteral("old")};
    ASSERT_TRUE(ident.ReadIdent(QStringLiteral("dor"), Host(), lines));
    EXPECT_EQ(lines, QStringList({"dor-0903", "Morvane Photonics", "DOR-8604", "DOR-0903",
                                  "1.3.6.1.4.1.39652.1.9", "MV-DOR-0903"}));
}

TEST_F(CommonGroupsTest, AdminBackoffAndRfGroupsAppendInPositionOrder)
{
    // Unlike ReadIdent, the admin group appends: "kept" stays at index 0 and the 16 group values
    // follow it, so group position n is found at index n + 1.
    QStringList lines{QStringLiteral("kept")};
    ASSERT_TRUE(ReadCommonAdminGroup(QStringLiteral("otd"), Host(), lines));
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines.at(0), "kept");
    EXPECT_EQ(lines.at(1), "otd-0601");               // position 0
    // The status octet comes back as a raw one-character string, not as a decimal number.
    EXPECT_EQ(lines.at(6), Bytes({0}));               // status octet
    EXPECT_EQ(lines.at(7), "2");                      // alarm detection control
    EXPECT_EQ(lines.at(8), "192.168.10.10");          // network address
    EXPECT_EQ(lines.at(11), "28");                    // internal temperature
    EXPECT_EQ(lines.at(15), "1.3.6.1.4.1.39652.1.6"); // device type OID
    EXPECT_EQ(lines.at(16), "MV-OTD-0601");

    // Both lists start empty, so each expectation is exactly that group's values in position
    // order.
    QStringList backoff;
    ASSERT_TRUE(ReadCommonBackoffGroup(QStringLiteral("dor"), Host(), backoff));
    EXPECT_EQ(backoff, QStringList({"8", "50", "3", "255", "2", "6"}));
    QStringList rf;
    ASSERT_TRUE(ReadCommonRfGroup(QStringLiteral("dor"), Host(), rf));
    EXPECT_EQ(rf, QStringList({"30000", "550000", "25", "60", "45"}));
}

TEST_F(CommonGroupsTest, TrapReceiversFourLinesPerRowKeyedByTheirIndex)
{
    TCommonAgentTrapTable traps;
    QStringList lines;
    // Each row gives four lines, and the first of them is the row index as the table reports it.
    ASSERT_TRUE(traps.Read(QStringLiteral("otx"), Host(), lines));
    EXPECT_EQ(lines, QStringList(
                         {"1", "192.168.10.2", "public", "1", "2", "192.168.10.3", "public", "2"}));
    // Rows 3 and 7 are read at 3 and 7, not at 1 and 2.
    lines.clear();
    ASSERT_TRUE(traps.Read(QStringLiteral("osw"), Host(), lines));
    EXPECT_EQ(lines, QStringList({"3", "192.168.10.2", "public", "1", "7", "192.168.10.9",
                                  "private", "2"}));
}

TEST_F(CommonGroupsTest, MulticastRowsAndAnEmptyTable)
{
    TCommonMulticastAddressTable multicast;
    QStringList lines;
    ASSERT_TRUE(multicast.Read(QStringLiteral("dor"), Host(), lines));
    EXPECT_EQ(lines, QStringList({"1", Bytes({0x01, 0x00, 0x5E, 0x00, 0x00, 0x01}), "2",
                                  Bytes({0x01, 0x00, 0x5E, 0x00, 0x00, 0xFB})}));
    lines.clear();
    // An empty multicast table is reported as a failed read, and nothing is added to the list.
    EXPECT_FALSE(multicast.Read(QStringLiteral("otd"), Host(), lines));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(CommonGroupsTest, TransmitterCountScalars)
{
    // Each count is a separate scalar read into its own string: one module, two fans and two
    // supplies.
    TFrmOtdIdent otd;
    QString modules, fans, supplies;
    ASSERT_TRUE(otd.GetOptDeviceNumber(QStringLiteral("otd"), Host(), modules));
    ASSERT_TRUE(otd.GetFansNumber(QStringLiteral("otd"), Host(), fans));
    ASSERT_TRUE(otd.GetDCPowerNumber(QStringLiteral("otd"), Host(), supplies));
    EXPECT_EQ(QStringList({modules, fans, supplies}), QStringList({"1", "2", "2"}));
}

} // namespace
