// The transmitter platform: the module thresholds rewritten around each set
// power on the device and in the station's copy, the module table, fans,
// chassis values and the slot states recorded for the chassis picture.
#include "closedfixture.h"
#include "core/devices/familytables.h"
#include "core/devices/propertytables.h"
#include "panels/closed/chassis.h"
#include "panels/closed/otdplatform.h"

namespace {

using namespace panels;
using devices::EOid;

TEST(OtdModuleLine, FieldsAndTheSetPower)
{
    const struct
    {
        const char* line;
        bool row;
        const char* slot;
        const char* input;
        qint64 power;
    } cases[] = {{"3,650,250,300,130,12,50", true, "3", "650", 50},
                 {"3,x,250,300,130,12,50", true, "3", "", 50}, // not a number: empty
                 {"3,650,250,300,130,12,", false, "", "", 0},  // no set power: no row
                 {"3,650,250,300,130,12,abc", false, "", "", 0},
                 {"3,650,250", false, "", "", 0},
                 {"4,,,,,,-20", true, "4", "", -20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto m = ParseOtdModuleLine(QString::fromLatin1(c.line));
        ASSERT_EQ(m.has_value(), c.row);
        if (!m)
            continue;
        EXPECT_EQ(m->Slot, c.slot);
        EXPECT_EQ(m->Input, c.input);
        EXPECT_EQ(m->SetPower, c.power);
    }
    EXPECT_EQ(ModuleThresholds(50), (std::array<qint64, 4>{530, 520, 480, 470}));
}

class OtdPlatformTest : public ClosedPanelTest
{
protected:
    void SetUp() override
    {
        ClosedPanelTest::SetUp();
        Node = AgentDevice(6);
        ResetSlotStates(6);
        // The agent knows the threshold cells of slots 1 to 5.
        for (int slot = 1; slot <= 5; ++slot)
            for (int column = 4; column <= 7; ++column)
                Agent.SetValue(Cell(column, slot), "0", 2);
    }
    static QString Cell(int column, int slot)
    {
        return devices::AnalogPropertyCell(column, EOid(QStringLiteral("6.3.1.10.%1").arg(slot)));
    }
    TMainNode Node;
};

TEST_F(OtdPlatformTest, ThresholdsRewrittenInOrderAndAFailedModuleKeepsItsCopy)
{
    AddThreshold(Node, "6.3.1.10.1", 1, 2, 3, 4);
    AddThreshold(Node, "6.3.1.10.2", 1, 2, 3, 4);
    AddThreshold(Node, "6.3.1.10.3", 1, 2, 3, 4);
    // Slot 2's third set (LO) is refused: its LOLO is never sent.
    Agent.RefuseSet(Cell(6, 2), 4);

    TFmeOtdJBM2400 panel;
    panel.ShowDeviceData(Node, {"1,,,,,,50", "2,,,,,,40", "3,,,,,,-5"}, QString(), {}, {});

    EXPECT_EQ(Sets(), (QStringList{Cell(4, 1) + "=530", Cell(5, 1) + "=520", Cell(6, 1) + "=480",
                                   Cell(7, 1) + "=470", Cell(4, 2) + "=430", Cell(5, 2) + "=420",
                                   // the refused set, tried three times
                                   Cell(6, 2) + "=380", Cell(6, 2) + "=380", Cell(6, 2) + "=380",
                                   Cell(4, 3) + "=-20", Cell(5, 3) + "=-30", Cell(6, 3) + "=-70",
                                   Cell(7, 3) + "=-80"}));
    EXPECT_EQ(StoredThresholds(Node, EOid("6.3.1.10.1")), "530,520,480,470");
    EXPECT_EQ(StoredThresholds(Node, EOid("6.3.1.10.2")), "1,2,3,4");
    EXPECT_EQ(StoredThresholds(Node, EOid("6.3.1.10.3")), "-20,-30,-70,-80");
    // One box for the pass, naming the failed module; every module shown.
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_TRUE(Prompter->Boxes()[0].Text.startsWith(QStringLiteral("网络通信不畅,请稍后再试")));
    EXPECT_TRUE(Prompter->Boxes()[0].Text.contains("2#"));
    ASSERT_EQ(panel.ModuleTable()->Count(), 3);
    EXPECT_EQ(panel.ModuleTable()->Row(1)->LblIndex->text(), "2#");
}

TEST_F(OtdPlatformTest, ModulesColouredAgainstTheNewThresholdsAndRecordedInTheirSlots)
{
    AddThreshold(Node, "6.3.1.10.1", 1, 2, 3, 4);
    AddThreshold(Node, "6.3.1.11.1", 1000, 900, 0, -10); // TEC current
    AddThreshold(Node, "6.3.1.5.2", 900, 800, 700, 600); // slot 2's input level
    AddModuleNote(Node, 1, "otdOptDeviceTable", "Tosend", "to hub 4");

    TFmeOtdJBM2400 panel;
    // Slot 1: output 505 inside 480..520 once the thresholds follow the set
    // power 50. A line without a set power shows no row and the next moves up.
    panel.ShowDeviceData(Node, {"1,650,250,300,505,12,50", "9,1,1,1,1,1,", "2,650,1,1,1,1,40"},
                         QString(), {}, {});
    TFmeOtdOptDevice* table = panel.ModuleTable();
    ASSERT_EQ(table->Count(), 2);
    TFmeOtdOptDeviceModule* row = table->Row(0);
    EXPECT_EQ(row->EdtOpicalOutputPower->text(), "50.5");
    EXPECT_EQ(Colour(row->EdtOpicalOutputPower), Black);
    EXPECT_EQ(row->EdtTecCurrent->text(), "120"); // ten times, whatever the divisor
    EXPECT_EQ(row->EdtSetPower->text(), "50");
    EXPECT_EQ(row->EdtSend->text(), "to hub 4");
    EXPECT_EQ(table->Row(1)->LblIndex->text(), "2#");
    EXPECT_EQ(Colour(table->Row(1)->EdtInputRFLevel), Olive);
    EXPECT_EQ(OtdPlatformSlots[2].State, 1); // slot 1 -> chassis slot 3
    EXPECT_EQ(OtdPlatformSlots[3].State, 2); // slot 2 -> chassis slot 4, warning
    // Every row fits inside the table.
    EXPECT_GE(table->height(), table->Row(1)->geometry().bottom());
}

TEST_F(OtdPlatformTest, ModuleWithoutThresholdRowsStaysRawAndUnrecorded)
{
    TFmeOtdJBM2400 panel;
    panel.ShowDeviceData(Node, {"5,650,250,300,505,12,50"}, QString(), {}, {});
    EXPECT_EQ(panel.ModuleTable()->Row(0)->EdtInputRFLevel->text(), "650");
    EXPECT_EQ(Colour(panel.ModuleTable()->Row(0)->EdtInputRFLevel), Black);
    EXPECT_EQ(OtdPlatformSlots[6].Kind, -1);
}

TEST_F(OtdPlatformTest, PowerGroupsOfThreeRecordTheirSupplyStates)
{
    // Six supplies: the second group holds one class-100 voltage.
    for (int row = 1; row <= 6; ++row)
        AddThreshold(Node, QStringLiteral("6.8.1.2.%1").arg(row), 130, 125, 115, 110);
    TFmeOtdJBM2400 panel;
    panel.ShowDeviceData(Node, {}, QStringLiteral("300"),
                         {"120,,", "120,,", "120,,", "120,,", "200,,", "120,,"}, {});
    EXPECT_EQ(panel.ModuleTable(), nullptr);
    EXPECT_EQ(panel.Fans(), nullptr);
    ASSERT_NE(panel.Power(), nullptr);
    EXPECT_EQ(OtdPlatformSlots[0].Kind, 2);
    EXPECT_EQ(OtdPlatformSlots[0].State, 1);
    EXPECT_EQ(OtdPlatformSlots[1].State, 3);
    EXPECT_EQ(panel.Power()->GroupLabels().size(), 2);
}

TEST_F(OtdPlatformTest, ChassisValuesFromTheLastModuleAndTheTemperature)
{
    const struct
    {
        QStringList modules;
        QString temperature;
        QString level1;
        bool temperatureShown;
    } cases[] = {{{"1,0,1,1,1,1,50"}, "300", "12", true},
                 {{"1,0,1,1,1,1,50"}, "", "0", false},
                 {{"1,7,1,1,1,1,50"}, "x", "19", false},
                 {{}, "300", "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE((c.modules.join("|") + " / " + c.temperature).toStdString());
        TFmeOtdMachine machine(nullptr);
        machine.ShowMachine(Node, c.modules, c.temperature);
        EXPECT_EQ(machine.EdtMachineInPutLevel1->text(), c.level1);
        EXPECT_EQ(!machine.EdtMachineTemp->isHidden(), c.temperatureShown);
    }
}

// The machine model reads its two input levels from the device behind the
// wait window (the levels plus 8; a level of 0 stays 0).
TEST_F(OtdPlatformTest, MachineModelReadsItsLevelsBehindTheWaitWindow)
{
    Agent.SetValue(EOid("6.3.1.5.1"), "70", 2);
    Agent.SetValue(EOid("6.3.1.5.5"), "0", 2);
    Agent.SetResponder(Agent.Late(300));
    WaitWindowWatch watch;
    TFmeOtdMachine machine(nullptr);
    machine.MachineModel = [] { return true; };
    machine.ShowMachine(Node, {"1,0,1,1,1,1,50"}, "300");
    EXPECT_TRUE(watch.Seen);
    EXPECT_EQ(machine.EdtMachineInPutLevel1->text(), "78");
    EXPECT_EQ(machine.EdtMachineInPutLevel2->text(), "0");
    EXPECT_TRUE(machine.EdtMachineTemp->isHidden());
}

TEST_F(OtdPlatformTest, FansShowTheirWordsAndColours)
{
    AddThreshold(Node, "6.5.1.3.2", 3000, 2500, 500, 100); // fan 2's speed
    TQuery q;
    ASSERT_TRUE(ExcuteQuery(q,
                            SqlStatement("insert into discretePropertyTb (StationID, "
                                         "discreteParameterOID, discreteAlarmValue, MODULEID) "
                                         "values (?, ?, 2, 1)",
                                         {Node.Id, EOid("6.5.1.2.1")}),
                            false));
    TFmeOtdFans fans(nullptr);
    fans.ShowFans(Node, {"2,1200,1,", "1,3500,2,Rear fan"});
    ASSERT_EQ(fans.Count(), 2);
    EXPECT_EQ(fans.Row(0)->EdtFansState->text(), "失效");
    EXPECT_EQ(Colour(fans.Row(0)->EdtFansState), Olive);
    EXPECT_EQ(fans.Row(0)->EdtFansName->text(), "风扇1");
    EXPECT_EQ(fans.Row(1)->EdtFansControl->text(), "关");
    EXPECT_EQ(fans.Row(1)->EdtFansName->text(), "Rear fan");
    EXPECT_EQ(Colour(fans.Row(1)->EdtFansSpeed), Red);
    const int down = std::max(0, fans.grpFans->contentsRect().top() - 16);
    EXPECT_EQ(fans.height(), 22 * 2 + 38 + down);
}

} // namespace
