// The direct-modulation transmitter panel: first display without thresholds,
// scaling and colouring with them, the supply pairs.
#include "panels/otd/otdpanel.h"
#include "tests/panels/common/panelfixture.h"

namespace {

class OtdPanelTest : public PanelDbTest
{
protected:
    void Show(const QStringList& modules, const QStringList& power = {})
    {
        ASSERT_TRUE(Panel.DeliverPoll(Poll(Node, "otd", {modules, power}, "300")));
    }
    void SetUp() override
    {
        PanelDbTest::SetUp();
        Node = AddDevice(6);
        Panel.SetNode(Node);
    }
    TMainNode Node;
    TFmeOtd Panel;
};

TEST_F(OtdPanelTest, WithoutThresholdsShowsTenthsAndTenTimesTheCoolingCurrentInBlack)
{
    Show({"1,125,250,300,90,12"});
    EXPECT_EQ(Panel.m_inlevel->text(), "12.5");
    EXPECT_EQ(Panel.m_opt_temp->text(), "25");
    EXPECT_EQ(Panel.m_optcurrent->text(), "30");
    EXPECT_EQ(Panel.m_tec->text(), "120");
    EXPECT_EQ(Panel.m_optpower->text(), ""); // shown only through its threshold row
    EXPECT_EQ(Colour(Panel.m_inlevel), Black);

    // A reading the device did not give stays empty instead of "-0.1" / "-10".
    Show({"1,-1,,300,90,x"});
    EXPECT_EQ(Panel.m_inlevel->text(), "");
    EXPECT_EQ(Panel.m_opt_temp->text(), "");
    EXPECT_EQ(Panel.m_tec->text(), "");
    EXPECT_EQ(Panel.m_optcurrent->text(), "30");
}

TEST_F(OtdPanelTest, ThresholdRowsScaleAndColourEachValueByItsOwnReading)
{
    AddThreshold(Node, "6.3.1.5.1", 900, 800, 700, 600); // input level
    AddThreshold(Node, "6.3.1.8.1", 400, 300, 200, 100); // laser temperature
    AddThreshold(Node, "6.3.1.10.1", 120, 100, 50, 30);  // output power
    AddThreshold(Node, "6.3.1.11.1", 100, 50, 10, 0);    // TEC current
    // Input 650 is between LOLO and LO (olive), temperature 250 inside (black),
    // output power 130 above HIHI (red), TEC 35 inside.
    Show({"1,650,250,300,130,35"});
    EXPECT_EQ(Panel.m_inlevel->text(), "65");
    EXPECT_EQ(Colour(Panel.m_inlevel), Olive);
    EXPECT_EQ(Panel.m_opt_temp->text(), "25");
    EXPECT_EQ(Colour(Panel.m_opt_temp), Black);
    EXPECT_EQ(Panel.m_optpower->text(), "13");
    EXPECT_EQ(Colour(Panel.m_optpower), Red);
    EXPECT_EQ(Panel.m_tec->text(), "350"); // times ten whatever its divisor
    EXPECT_EQ(Colour(Panel.m_tec), Black);
    EXPECT_EQ(Panel.m_optcurrent->text(), "30"); // no row: the first display stays
    EXPECT_EQ(Colour(Panel.m_optcurrent), Black);
}

TEST_F(OtdPanelTest, SupplyPairsFollowTheLinesUpToFive)
{
    AddThreshold(Node, "6.8.1.2.1", 60, 55, 48, 45);
    Show({}, {"52,0,+5V", "-50,0,", "120,0,+12V", "150,0,+15V", "240,0,+24V", "99,0,+9V"});
    auto* p = Panel.Power();
    EXPECT_EQ(p->NameLabel(0)->text(), "+5V");
    EXPECT_EQ(p->Voltage(0)->text(), "5.2");
    EXPECT_EQ(Colour(p->Voltage(0)), Black);
    EXPECT_TRUE(p->Voltage(1)->isHidden()); // no name: the pair is hidden
    EXPECT_TRUE(p->NameLabel(1)->isHidden());
    EXPECT_EQ(p->Voltage(2)->text(), "12"); // no threshold row: tenths
    EXPECT_EQ(p->NameLabel(4)->text(), "+24V");
    EXPECT_EQ(p->Voltage(4)->text(), "24");
    EXPECT_FALSE(p->Voltage(4)->isHidden());
}

} // namespace
