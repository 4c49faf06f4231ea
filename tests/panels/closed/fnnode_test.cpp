// The optical node: module groups from their lines, the power order, the
// chassis values by model and the two attenuation settings.
#include "closedfixture.h"
#include "core/base/devicekinds.h"
#include "core/devices/familytables.h"
#include "panels/closed/fnnode.h"

#include <QThread>

namespace {

using namespace panels;
using devices::EOid;

TEST(FnPower, LinesEndingAlikeAreReadAsTwoColumns)
{
    EXPECT_EQ(FnPowerOrder({"1,120,,PSU", "2,121,,PSU", "3,122,,B", "4,123,,C"}),
              (QStringList{"1,120,,PSU", "3,122,,B", "2,121,,PSU", "4,123,,C"}));
    // No two lines here end alike, so the order comes back unchanged.
    const QStringList plain{"1,120,,A", "2,121,,B", "3,122,,C"};
    EXPECT_EQ(FnPowerOrder(plain), plain);
}

class FnNodeTest : public ClosedPanelTest
{
protected:
    void SetUp() override
    {
        ClosedPanelTest::SetUp();
        // Every test gets a fresh node of kind 10 and model "PMV-4" from AgentDevice. The
        // Agent.SetValue calls in later tests give the values the panel reads for it.
        Node = AgentDevice(10, "PMV-4");
    }
    TMainNode Node;
};

TEST_F(FnNodeTest, GroupsAddRowsOnlyForCompleteLines)
{
    TFnGroup lasers(nullptr, TFnGroupKind::ReturnLaser, Node);
    // Each of these three lines ends in an empty last field. None of them counts as complete, so
    // no row is added.
    lasers.ShowRows(Node, {"1,30,25,1,DFB,1310,20,", "2,30,25,1,DFB,1310,20,", "3,1,1,1,a,b,1,"});
    EXPECT_EQ(lasers.Count(), 0);
    // The caption row (designed 10 down) goes below the group's title.
    const int down = std::max(0, lasers.findChild<QGroupBox*>()->contentsRect().top() - 10);
    // The height still follows the three lines given. Three times 27 is 81, plus 53 gives 134,
    // plus however far the group's title pushes the caption row down.
    EXPECT_EQ(lasers.height(), 3 * 27 + 53 + down);

    TFnGroup ports(nullptr, TFnGroupKind::RFPort, Node);
    // The note is stored for module 4 of fnRFPortTable. That matches the first field of the port
    // line below, and the note comes back in the row's EdtSend box.
    AddModuleNote(Node, 4, "fnRFPortTable", "Tosend", "street 9");
    // Only the first line makes a row. The second, whose last field is "x", adds nothing.
    ports.ShowRows(Node, {"4,5,1080,2,,2", "5,1,1000,1,P5,x"});
    ASSERT_EQ(ports.Count(), 1);
    TFnRow* row = ports.Row(0);
    // The index label is the line's first field, 4, with "#" appended.
    EXPECT_EQ(row->LblIndex->text(), "4#");
    // The line's fifth field is empty, so the name box stays empty.
    EXPECT_EQ(row->Edit("EdtName")->text(), "");
    EXPECT_EQ(row->Edit("EdtRevAttControl")->text(), "低衰减");
    EXPECT_EQ(row->Edit("EdtControlType")->text(), "无固定类型");
    EXPECT_EQ(row->Edit("EdtSend")->text(), "street 9");

    // An empty line stops the fill and the group keeps its created height.
    TFnGroup receivers(nullptr, TFnGroupKind::OpticalReceiver, Node);
    receivers.ShowRows(Node, {"1,-20,1,1", "", "2,-20,1,1"});
    // Only the line before the empty one becomes a row. "2,-20,1,1" after it is never read.
    EXPECT_EQ(receivers.Count(), 1);
    EXPECT_EQ(receivers.height(), 210);

    TFnGroup active(nullptr, TFnGroupKind::RFActive, Node);
    active.ShowRows(Node, {"1,2,100,35,5"});
    ASSERT_EQ(active.Count(), 1);
    // For this active-port line, the output-level and control-level boxes are hidden rather than
    // filled.
    EXPECT_TRUE(active.Row(0)->Edit("EdtOutputLevel")->isHidden());
    EXPECT_TRUE(active.Row(0)->Edit("EdtControlLevel")->isHidden());
    // The current is the line's fourth field, shown as given.
    EXPECT_EQ(active.Row(0)->Edit("EdtCurrent")->text(), "35");
}

TEST_F(FnNodeTest, ABSwitchStateOliveWhenItEqualsItsPositionsAlarmValue)
{
    TQuery q;
    // Stores 2 as the alarm value for the AB-switch state of position 2 (the OID ends in .2),
    // module 1, of this station.
    ASSERT_TRUE(ExcuteQuery(q,
                            SqlStatement("insert into discretePropertyTb (StationID, "
                                         "discreteParameterOID, discreteAlarmValue, MODULEID) "
                                         "values (?, ?, 2, 1)",
                                         {Node.Id, EOid("10.13.1.3.2")}),
                            false));
    TFnGroup switches(nullptr, TFnGroupKind::ABSwitch, Node, 250, 27);
    // Position 2 (index field 7) holds state 2 = its alarm value.
    switches.ShowRows(Node, {"1,2,1", "7,2,4"});
    ASSERT_EQ(switches.Count(), 2);
    // Position 1 has no stored alarm value, so its state stays black even though it also reads 2.
    EXPECT_EQ(Colour(switches.Row(0)->Edit("EdtABSwitchState")), Black);
    EXPECT_EQ(Colour(switches.Row(1)->Edit("EdtABSwitchState")), Olive);
    // The second line's state 2 reads as the B-channel word. Its third field, 4, picks the
    // B-priority control word.
    EXPECT_EQ(switches.Row(1)->Edit("EdtABSwitchState")->text(), "B通道");
    EXPECT_EQ(switches.Row(1)->Edit("EdtABSwitchControl")->text(), "B通道优先");
}

TEST_F(FnNodeTest, PanelPartsFollowTheirLists)
{
    // The nine chassis values. The first, 235, is the temperature: it is shown raw until a
    // threshold row for it exists, then divided by ten. The sixth, 40, later fills
    // EdtProRetPowLevel.
    const QStringList chassis{"235", "1", "2", "600", "1", "40", "3", "4", "17"};
    {
        TFmeFnPMV4 panel;
        // Only the fourth (power) and sixth lists are filled. The RF-active and AB-switch groups,
        // whose lists are empty, are not built and stay null.
        panel.ShowDeviceData(Node, {}, {}, {}, {"1,120,,A"}, {}, {",,,,"}, chassis);
        EXPECT_EQ(panel.Group(TFnGroupKind::RFActive), nullptr);
        ASSERT_NE(panel.Bottom(), nullptr);
        EXPECT_NE(panel.Power(), nullptr);
        EXPECT_EQ(panel.Group(TFnGroupKind::ABSwitch), nullptr);
        // First model: no total current; the temperature raw without rows.
        EXPECT_TRUE(panel.DeviceValues()->EdtPowerCurrent->isHidden());
        EXPECT_EQ(panel.DeviceValues()->EdtTemperature->text(), "235");
        EXPECT_EQ(panel.DeviceValues()->EdtOpticalAmpPresent->text(), "未包含");
        EXPECT_EQ(panel.DeviceValues()->EdtPortMasterAttControl->text(), "低衰减");
    }
    TFmeFnPMV4 panel;
    AddThreshold(Node, "3.1.13.0", 600, 500, 0, -100, 0);
    // This time only the AB-switch list has a line. The switch group is built and the power strip
    // is not.
    panel.ShowDeviceData(Node, {}, {}, {}, {}, {"1,1,1"}, {}, chassis);
    EXPECT_EQ(panel.Power(), nullptr);
    EXPECT_NE(panel.Group(TFnGroupKind::ABSwitch), nullptr);
    EXPECT_EQ(panel.DeviceValues()->EdtTemperature->text(), "23.5");
    // An empty RF-port list leaves the RF-port frame null. The forward-attenuation read-back in a
    // later test depends on that frame.
    EXPECT_EQ(panel.RFPortFrame(), nullptr);
}

TEST_F(FnNodeTest, AttenuationEntriesAndTheReturnPathReadBack)
{
    Agent.SetValue(EOid("10.20.1.0"), "0", 2);
    Agent.SetValue(EOid("10.20.2.0"), "0", 2);
    Agent.SetValue(EOid("3.2.2.3.0"), "77", 2);
    TFmeFnPMV4 panel;
    panel.ShowDeviceData(Node, {}, {}, {}, {}, {}, {},
                         {"235", "1", "2", "600", "1", "40", "3", "4"});
    TFmeFnDevice* values = panel.DeviceValues();
    // Clearing both hooks lets the buttons run straight through, with no pause and no notice step.
    values->PauseSecond = nullptr;
    values->PauseNotice = nullptr;
    // Both "-3" and "x" are refused by both buttons. That makes four prompts, and not one set is
    // sent.
    for (const char* typed : {"-3", "x"}) {
        values->EdtReturnLevelAtt->setText(typed);
        values->BtnReturnLevelAttClick();
        values->EdtForwardLevelAtt->setText(typed);
        values->BtnForwardLevelAttClick();
    }
    EXPECT_TRUE(Sets().isEmpty());
    EXPECT_EQ(Prompter->Count(), 4);
    EXPECT_EQ(Prompter->Boxes()[0].Text, "请输入数字");

    values->EdtReturnLevelAtt->setText("0");
    values->BtnReturnLevelAttClick();
    EXPECT_EQ(Sets(), QStringList{EOid("10.20.1.0") + "=0"});
    EXPECT_EQ(values->EdtProRetPowLevel->text(), "77");
    EXPECT_EQ(Prompter->Boxes().last().Text, "设置成功");

    // Forward set made, but no RF-port frame to read again.
    values->EdtForwardLevelAtt->setText("5");
    values->BtnForwardLevelAttClick();
    EXPECT_EQ(Sets().last(), EOid("10.20.2.0") + "=5");
    // The forward set is sent, but the read-back has no RF-port frame to refresh, so the retry
    // message is shown. The typed 5 stays in the box.
    EXPECT_EQ(Prompter->Boxes().last().Text, "网络不稳定,请重试");
    EXPECT_EQ(values->EdtForwardLevelAtt->text(), "5");
}

// The second's pause and the read-back after the return set run on a
// worker behind the wait window: the window's thread keeps turning.
TEST_F(FnNodeTest, TheReturnReadBackWaitsBehindTheWaitWindow)
{
    Agent.SetValue(EOid("10.20.1.0"), "0", 2);
    Agent.SetValue(EOid("3.2.2.3.0"), "77", 2);
    TFmeFnPMV4 panel;
    panel.ShowDeviceData(Node, {}, {}, {}, {}, {}, {},
                         {"235", "1", "2", "600", "1", "40", "3", "4"});
    WaitWindowWatch watch;
    std::atomic<bool> onWindowThread{true}, windowUp{false};
    // The hook records whether it runs on the GUI thread. If it does not, it polls for up to 300 ×
    // 10 ms, about three seconds, for the wait window to be seen again.
    panel.DeviceValues()->PauseSecond = [&] {
        onWindowThread = QThread::currentThread() == qApp->thread();
        watch.Seen = false; // the set's window has closed
        for (int i = 0; i < 300 && !watch.Seen && !onWindowThread; ++i)
            QThread::msleep(10);
        windowUp = watch.Seen.load();
    };
    panel.DeviceValues()->EdtReturnLevelAtt->setText("1");
    panel.DeviceValues()->BtnReturnLevelAttClick();
    // The pause ran off the GUI thread and saw the wait window come up, and the read-back value
    // still reached the box afterwards.
    EXPECT_FALSE(onWindowThread);
    EXPECT_TRUE(windowUp);
    EXPECT_EQ(panel.DeviceValues()->EdtProRetPowLevel->text(), "77");
}

TEST_F(FnNodeTest, ReturnSetWhoseReadBackFailsSaysNothing)
{
    Agent.SetValue(EOid("10.20.1.0"), "0", 2);
    Agent.SetValue(EOid("3.2.2.3.0"), "77", 2);
    TScopedPinger unreachable(std::make_shared<TNeverAnswers>()); // the read-back's ping fails
    TFmeFnPMV4 panel;
    panel.ShowDeviceData(Node, {}, {}, {}, {}, {}, {},
                         {"235", "1", "2", "600", "1", "40", "3", "4"});
    panel.DeviceValues()->PauseSecond = nullptr;
    panel.DeviceValues()->EdtReturnLevelAtt->setText("2");
    panel.DeviceValues()->BtnReturnLevelAttClick();
    // The box keeps 40, the sixth chassis value, because the failed read-back changes nothing. No
    // prompt appears, not even the success one.
    EXPECT_EQ(panel.DeviceValues()->EdtProRetPowLevel->text(), "40");
    EXPECT_EQ(Prompter->Count(), 0);
}

} // namespace
