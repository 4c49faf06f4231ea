// The bidirectional amplifier: words, port types by model, the two settings
// against the fake agent with their read-backs, a refused set.
#include "closedfixture.h"
#include "core/devices/familytables.h"
#include "panels/closed/addamplifier.h"

namespace {

using namespace panels;
using devices::EOid;

// Each word table maps a device code to its word, and a code outside the table gives an empty
// string: attenuation 4 and control type 5. The two QDW-4817/4818 models offer four port types,
// while QDW-4000 offers three.
TEST(AddWords, TablesOfTheDeviceValuesAndPorts)
{
    EXPECT_EQ(AddAttenuationWord(2), "低衰减");
    EXPECT_EQ(AddAttenuationWord(4), "");
    EXPECT_EQ(AddSupplyModeWord(3), "独立供电");
    EXPECT_EQ(AddControlTypeWord(4), "无固定");
    EXPECT_EQ(AddControlTypeWord(5), "");
    EXPECT_EQ(AddPortTypes("QDW-4817").size(), 4);
    EXPECT_EQ(AddPortTypes("QDW-4818").size(), 4);
    EXPECT_EQ(AddPortTypes("QDW-4000").size(), 3);
}

class AddAmplifierTest : public ClosedPanelTest
{
protected:
    void SetUp() override
    {
        ClosedPanelTest::SetUp();
        // Kind 12 with the QDW-4000 model, so only three port types are offered in the settings.
        Node = AgentDevice(12, "QDW-4000");
        Agent.SetValue(EOid("12.11.3.0"), "60", 2);
        Agent.SetValue(EOid("12.11.4.0"), "0", 2);
        // What a read-back finds.
        Agent.SetValue(EOid("12.2.0"), "1", 2);
        // Builds row 1 of the port table with seven columns. Column 5 carries the name "OUT-A"
        // with type 4 and the rest carry "1" with type 2, so a read-back finds exactly one port
        // named OUT-A.
        for (int c = 1; c <= 7; ++c)
            Agent.SetValue(EOid(QStringLiteral("12.4.1.%1.1").arg(c)), c == 5 ? "OUT-A" : "1",
                           c == 5 ? 4 : 2);
        Agent.SetValue(EOid("12.11.2.0"), "3", 2);
    }
    void Fill(TFmeAddQDW& panel)
    {
        // The two port rows, the settings (60 becomes the set level, 3 the port type) and two
        // power lines. The power lines are what create the Settings and Power parts.
        panel.ShowDeviceData(Node, {"1,1,0,100,P1,1,1", "2,5,0,101,,1,1"}, {"2", "60", "3"},
                             {"250", "2", "600", "3"}, {"120,30,", "121,31,"});
        panel.Settings()->Pause = nullptr;
    }
    TMainNode Node;
};

TEST_F(AddAmplifierTest, ShowsValuesPortsAndSettingsOfItsModel)
{
    TFmeAddQDW panel;
    Fill(panel);
    EXPECT_EQ(panel.DeviceValues()->EdtMasterAttControl->text(), "低衰减");
    EXPECT_EQ(panel.DeviceValues()->EdtPowerSupplyMode->text(), "独立供电");
    ASSERT_EQ(panel.RFPorts()->Count(), 2);
    EXPECT_EQ(panel.RFPorts()->Row(0)->EdtControlType->text(), "自动电平");
    EXPECT_EQ(panel.RFPorts()->Row(1)->EdtControlType->text(), "");
    // The caption row (its highest caption designed 12 down) clears the title.
    const int down = std::max(0, panel.RFPorts()->grpAddRFPort->contentsRect().top() - 12);
    // Each port row takes 27 and the frame takes 45, plus any caption overhang. For example, a
    // contents top of 20 gives down = 8, and 27 * 2 + 45 + 8 = 107.
    EXPECT_EQ(panel.RFPorts()->height(), 27 * 2 + 45 + down);
    // Port type 3 is not offered for this model: the first item stays.
    EXPECT_EQ(panel.Settings()->CboRFPortType->count(), 3);
    EXPECT_EQ(panel.Settings()->CboRFPortType->currentIndex(), 0);
    EXPECT_EQ(panel.Settings()->EdtSetLevel->text(), "60");
    // An attenuation state of 4 later leaves the word as it was.
    panel.DeviceValues()->ShowDevice(Node, {"250", "4", "600", "9"});
    EXPECT_EQ(panel.DeviceValues()->EdtMasterAttControl->text(), "低衰减");
}

TEST_F(AddAmplifierTest, ConstantLevelRefusesBadEntriesAndSendsZero)
{
    TFmeAddQDW panel;
    Fill(panel);
    // Each bad entry raises its own prompt and sends nothing, which is why three boxes appear.
    for (const char* typed : {"-1", "abc", ""}) {
        panel.Settings()->EdtSetLevel->setText(typed);
        panel.Settings()->BtnFromClick();
    }
    EXPECT_TRUE(Sets().isEmpty());
    ASSERT_EQ(Prompter->Count(), 3);
    EXPECT_EQ(Prompter->Boxes()[0].Text, "请输入数字");

    panel.Settings()->EdtSetLevel->setText("0");
    panel.Settings()->BtnFromClick();
    // Zero is accepted as a level and goes out as a single set on 12.11.3.0.
    EXPECT_EQ(Sets(), QStringList{EOid("12.11.3.0") + "=0"});
    // Read back: one port from the agent and the new settings.
    EXPECT_EQ(panel.RFPorts()->Count(), 1);
    EXPECT_EQ(panel.RFPorts()->Row(0)->EdtName->text(), "OUT-A");
    EXPECT_EQ(panel.Settings()->EdtSetLevel->text(), "0");
    EXPECT_EQ(Prompter->Boxes().last().Text, "设置成功");
}

TEST_F(AddAmplifierTest, RefusedPortTypeIsAFailureAndNothingIsRead)
{
    // The agent refuses the port-type set, so the panel reports a failure and skips the read-back.
    Agent.RefuseSet(EOid("12.11.4.0"), 4);
    TFmeAddQDW panel;
    Fill(panel);
    panel.Settings()->CboRFPortType->setCurrentIndex(2);
    panel.Settings()->CboRFPortTypeChange();
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_EQ(Prompter->Boxes()[0].Text, "网络不稳定,请重试");
    EXPECT_EQ(panel.RFPorts()->Count(), 2); // not cleared
    // After the refusal the combo returns to its first item.
    EXPECT_EQ(panel.Settings()->CboRFPortType->currentIndex(), 0);
}

TEST_F(AddAmplifierTest, WithoutPowerLinesThereAreNoSettings)
{
    TFmeAddQDW panel;
    // With an empty power-line list, neither Settings nor Power is created.
    panel.ShowDeviceData(Node, {"1,1,0,100,P1,1,1"}, {"2", "60", "1"}, {"250", "2", "600", "3"},
                         {});
    EXPECT_EQ(panel.Settings(), nullptr);
    EXPECT_EQ(panel.Power(), nullptr);
}

} // namespace
