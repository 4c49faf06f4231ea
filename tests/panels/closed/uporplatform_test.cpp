// The upstream receiver platform: modules of the occupied slots, their
// lamps in the receiver chassis table, supplies in pairs, the temperature.
#include "closedfixture.h"
#include "core/devices/familytables.h"
#include "panels/closed/chassis.h"
#include "panels/closed/uporplatform.h"

namespace {

using namespace panels;
using devices::EOid;

TEST(UporModules, SlotsOfTheMaskAndTheRecordOfTwoLines)
{
    EXPECT_EQ(UporSlotsOfMask("101", 6), (std::vector<int>{1, 3}));
    EXPECT_EQ(UporSlotsOfMask("101", 5), (std::vector<int>{1})); // slot 3 lacks line 6
    EXPECT_EQ(UporSlotsOfMask("110", 6), (std::vector<int>{2, 3}));
    EXPECT_EQ(UporSlotsOfMask("0", 6), (std::vector<int>{}));
    // The index and input power come from each line's first two fields. The AGC value comes from
    // the first line's fifth field, 2.
    const TUporDevice d = AssembleUporDevice("5,-32,a,b,2", "6,-40,c,d,1");
    EXPECT_EQ(d.Index1, 5);
    EXPECT_EQ(d.Index2, 6);
    EXPECT_EQ(d.InputPower1, "-32");
    EXPECT_EQ(d.InputPower2, "-40");
    EXPECT_EQ(d.AGCControl, 2);
    // A first line too short to hold the AGC field leaves it at −1.
    EXPECT_EQ(AssembleUporDevice("x,1", "").AGCControl, -1);
    EXPECT_EQ(UporAgcWord(1), "关闭");
    EXPECT_EQ(UporAgcWord(2), "开启");
    // Only 1 and 2 have AGC words; anything else gives an empty string.
    EXPECT_EQ(UporAgcWord(0), "");
}

class UporPlatformTest : public ClosedPanelTest
{
protected:
    void SetUp() override
    {
        ClosedPanelTest::SetUp();
        Node = AgentDevice(8);
        ResetSlotStates(8);
    }
    TMainNode Node;
};

TEST_F(UporPlatformTest, MaskFiveShowsSlotsOneAndThreeWithTheirLamps)
{
    AddThreshold(Node, "8.3.1.2.5", 100, 50, -100, -150); // input 5: -200 is class 100
    AddThreshold(Node, "8.3.1.3.6", 1, 1, 1, 1);          // input 6: rows, none for power
    AddModuleNote(Node, 6, "uporDeviceTable", "front", "from node 12");
    const QStringList lines{"1,-20,0,0,2", "2,-21,0,0,2",  "3,0,0,0,1",
                            "4,0,0,0,1",   "5,-200,0,0,1", "6,-30,0,0,1"};
    TFmeUporZKT3600 panel;
    panel.ShowDeviceData(Node, QString(), lines, {}, "101");
    TFmeUporDevice* modules = panel.Modules();
    ASSERT_EQ(modules->Count(), 2);
    const int down = std::max(0, modules->grpDevice->contentsRect().top() - 12);
    // Two rows give 30 + 2 × 23 + 5 = 81, plus however far the group's title pushes the rows down.
    EXPECT_EQ(modules->height(), 30 + 2 * 23 + 5 + down);
    EXPECT_EQ(modules->Row(0)->LblIndex->text(), "1#");
    EXPECT_EQ(modules->Row(0)->EdtAGCControl->text(), "开启");
    TFmeUporDeviceModule* slot3 = modules->Row(1);
    EXPECT_EQ(slot3->LblIndex->text(), "3#");
    EXPECT_EQ(slot3->EdtOpicalInputPower1->text(), "-20");
    EXPECT_EQ(Colour(slot3->EdtOpicalInputPower1), Red);
    // The note for module 6, slot 3's second line, appears in the second front box.
    EXPECT_EQ(slot3->EdtFront2->text(), "from node 12");
    // No power lines: modules alone.
    EXPECT_EQ(panel.Power(), nullptr);
    EXPECT_EQ(panel.Machine(), nullptr);

    const TUporSlot& e1 = UporPlatformSlots[2]; // slot 1
    EXPECT_EQ(e1.Kind, 1);
    EXPECT_EQ(e1.State2, 1);                    // AGC on
    EXPECT_EQ(e1.State3, -1);                   // no threshold rows: no state
    const TUporSlot& e3 = UporPlatformSlots[4]; // slot 3
    // Chassis entries sit one place past the slot number: slot 1 is entry 2 and slot 3 is entry 4.
    EXPECT_EQ(e3.Position, 3);
    EXPECT_EQ(e3.State2, 2);
    // The red first input gives state 3.
    EXPECT_EQ(e3.State3, 3);
    EXPECT_EQ(e3.State4, 1); // rows, but none of the input power: normal
}

TEST_F(UporPlatformTest, SupplyPairsSumTheirClassesIntoTheUnitState)
{
    // Unit 1: voltage and current of both lines olive (4 x 10 = 40, state 2).
    // Unit 2: one red voltage (state 3).
    for (int row = 1; row <= 4; ++row) {
        AddThreshold(Node, QStringLiteral("8.6.1.2.%1").arg(row), 130, 125, 115, 110);
        AddThreshold(Node, QStringLiteral("8.6.1.3.%1").arg(row), 50, 40, 20, 10);
    }
    TQuery q;
    // With the current's division value set to 1, the currents 45 and 15 fall between 40 and 50
    // and between 10 and 20.
    ASSERT_TRUE(ExcuteQuery(q,
                            SqlStatement("update Mibnote set divisionvalue = 1 where name = "
                                         "'uporDCPowerCurrent'"),
                            false));
    AddThreshold(Node, "3.3.2.2.1.12.1", 600, 500, 0, -100, -99);
    TFmeUporZKT3600 panel;
    // Four supply lines make two units of two lines each, and mask "0" shows no modules. In unit
    // 2, 200 is above 130, so the unit records state 3.
    panel.ShowDeviceData(Node, "235", {}, {"127,45,", "127,15,", "200,30,", "120,30,"}, "0");
    ASSERT_NE(panel.Power(), nullptr);
    EXPECT_EQ(panel.Power()->Count(), 4);
    EXPECT_EQ(UporPlatformSlots[0].Kind, 2);
    EXPECT_EQ(UporPlatformSlots[0].State1, 2);
    EXPECT_EQ(UporPlatformSlots[1].State1, 3);
    // The temperature row added above turns 235 into 23.5.
    EXPECT_EQ(panel.Machine()->EdtMachineTemp->text(), "23.5");
}

TEST_F(UporPlatformTest, TemperatureWithoutItsRowStaysEmpty)
{
    TFmeUporZKT3600 panel;
    panel.ShowDeviceData(Node, "235", {}, {"120,,"}, "0");
    ASSERT_NE(panel.Machine(), nullptr);
    // Without its threshold row, the temperature box is left empty rather than showing 235 raw.
    EXPECT_EQ(panel.Machine()->EdtMachineTemp->text(), "");
    // The single supply line has no current, so no unit state is recorded and the entry stays −1.
    EXPECT_EQ(UporPlatformSlots[0].Kind, -1); // no current: no unit state
}

} // namespace
