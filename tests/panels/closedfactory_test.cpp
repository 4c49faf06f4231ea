// The chassis families in the panel factory: closed in the station's table,
// reachable with the test switch; one whole opening of the receiver platform
// read from a simulated device.
#include "panels/closed/chassis.h"
#include "panels/closed/closedfamilies.h"
#include "panels/closed/uporplatform.h"
#include "panels/stationpanels.h"
#include "tests/panels/common/simplant.h"

namespace {

using namespace panels;

TEST(ClosedFamilies, StationTableKeepsThemClosedAndTheSwitchOpensEach)
{
    TPanelFactory open;
    // OpenFamilyTests() is the test switch that opens the closed families in this factory.
    RegisterClosedFamilies(open, OpenFamilyTests());
    const struct
    {
        int kind;
        const char* panel;
    } cases[] = {
        {6, "TFmeOtdJBM2400"}, {8, "TFmeUporZKT3600"}, {10, "TFmeFnPMV4"}, {12, "TFmeAddQDW"}};
    QWidget container;
    for (const auto& c : cases) {
        TMainNode node;
        node.SortIndex = c.kind;
        node.Model = QStringLiteral("M-1");
        SCOPED_TRACE(c.panel);
        // With the switch on, each of kinds 6, 8, 10 and 12 has a panel, and Create gives it the
        // expected object name.
        EXPECT_TRUE(open.HasPanel(node));
        TDevicePanel* panel = open.Create(node, &container);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->objectName(), c.panel);
        if (c.kind != 6) // kind 6 without the platform test is the single transmitter
            EXPECT_FALSE(StationPanels().HasPanel(node));
        delete panel;
    }
}

class ClosedEndToEndTest : public SimPlantTest
{
};

TEST_F(ClosedEndToEndTest, ReceiverPlatformOpensFromOneReadAndRecordsItsSlots)
{
    ASSERT_TRUE(StartDevice("upor"));
    TMainNode node = AddDevice(8, "ZKT-3600", Host());
    // The node's Mac is set to the same name the simulated device was started under.
    node.Mac = "upor";
    AddThreshold(node, "8.3.1.2.2", 0, -10, -35, -50); // input 2: -40 is olive
    TPanelFactory open;
    RegisterClosedFamilies(open, OpenFamilyTests());
    QWidget area;
    // Slot states are cleared before opening, so the entries checked at the end come from this
    // opening alone.
    ResetSlotStates(8);
    // Open builds the panel and fills it from the device. qobject_cast yields null if the panel is
    // of any other type.
    auto* panel = qobject_cast<TFmeUporZKT3600*>(open.Open(node, &area, nullptr));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->Modules(), nullptr);
    ASSERT_EQ(panel->Modules()->Count(), 1);
    TFmeUporDeviceModule* row = panel->Modules()->Row(0);
    EXPECT_EQ(row->LblIndex->text(), "1#");
    EXPECT_EQ(row->EdtOpicalInputPower1->text(), "-32");
    // The device's second input reads −40 in tenths, shown as −4. That lies between −35 and −50,
    // so it is olive.
    EXPECT_EQ(row->EdtOpicalInputPower2->text(), "-4");
    EXPECT_EQ(Colour(row->EdtOpicalInputPower2), Olive);
    EXPECT_EQ(row->EdtAGCControl->text(), "开启");
    ASSERT_NE(panel->Power(), nullptr);
    EXPECT_EQ(panel->Power()->Count(), 2);
    EXPECT_EQ(panel->Power()->Cell(1)->LblPowerName->text(), "PSU-2");
    // Slot 1 is recorded in entry 2, and its State4 of 2 follows the olive second input.
    EXPECT_EQ(UporPlatformSlots[2].Kind, 1);
    EXPECT_EQ(UporPlatformSlots[2].State4, 2);
}

} // namespace
