// The family panels' own rules, from value lines and hand-made threshold
// rows: the transmitter's module line and level word, the receiver's bands
// and words, the amplifier's layout by its scalar lists and pumps.
#include "core/ui/translate.h"
#include "panels/dor/dorpanel.h"
#include "panels/oa/oapanel.h"
#include "panels/otx/otxpanel.h"
#include "tests/panels/common/panelfixture.h"

namespace {

class FamilyPanelTest : public PanelDbTest
{
};

TEST_F(FamilyPanelTest, ExternalModulationModuleLine)
{
    const TMainNode node = AddDevice(7);
    TFmeOtx panel;
    panel.SetNode(node);
    auto show = [&](const QString& line) {
        panel.DeliverPoll(Poll(node, "otx", {QStringList{line}, {}}));
    };
    struct Case
    {
        const char* line;
        const char* agc;
        const char* sbs;
        bool band;
    } cases[] = {
        {"1,0,800,1205,90,250,320,0,95,35", "AGC", "9.5", false},
        {"1,0,800,1205,90,250,320,1,100,35", "MGC", "10.0", true},
        {"1,0,800,1205,90,250,320,2,,35", "MGC", "", false}, // missing: empty, not "-0.1"
        {"1,0,800,1205,90,250,320,,160,35", "MGC", "16.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        show(c.line);
        EXPECT_EQ(panel.edt_agc->text(), c.agc);
        EXPECT_EQ(panel.edt_sbs->text(), c.sbs);
        EXPECT_EQ(panel.edt_omi->text(), "3.5");
        EXPECT_EQ(panel.Panel2->isHidden(), !c.band);
        EXPECT_EQ(panel.m_optcurrent->text(), ""); // no threshold rows: no module values
    }
    // A line whose last field is not a number changes nothing.
    show("1,0,800,1205,90,250,320,0,200,x");
    EXPECT_EQ(panel.edt_sbs->text(), "16.0");
    show("1,0,800");
    EXPECT_EQ(panel.edt_agc->text(), "MGC");

    // The input level word: equal to LO is normal whatever the divisor.
    AddThreshold(node, "7.3.1.12.1", 900, 850, 750, 700);
    AddThreshold(node, "7.3.1.14.1", 1500, 1400, 900, 800);
    const struct
    {
        int level;
        const char16_t* word;
        QColor colour;
    } words[] = {
        {750, u"电平正常", Black}, {749, u"电平偏低", Red},   {600, u"电平偏低", Red},
        {851, u"电平偏高", Red},   {850, u"电平正常", Black},
    };
    for (const auto& w : words) {
        show(QStringLiteral("1,0,%1,850,90,250,320,0,160,35").arg(w.level));
        EXPECT_EQ(panel.m_inlevel->text(), QString::fromUtf16(w.word)) << w.level;
        EXPECT_EQ(Colour(panel.m_inlevel), w.colour) << w.level;
        EXPECT_EQ(panel.m_optcurrent->text(), "85");
        EXPECT_EQ(Colour(panel.m_optcurrent), Olive); // 850 between LOLO 800 and LO 900
    }
}

TEST_F(FamilyPanelTest, DownstreamReceiverBandsAndWords)
{
    const TMainNode node = AddDevice(9);
    TFmeDorJXN panel;
    panel.SetNode(node);
    // No threshold rows: tenths and dBm in black, outputs as numbers.
    panel.DeliverPoll(Poll(node, "jxn",
                           {QStringList{"1,12,1310,1", "2,0,1550,1", "3,5,1550,"},
                            QStringList{"51,450,+5V"},
                            QStringList{"1,1,1,1079,1080,40,40,0", "2,1,1,1078,1080,40,40,0",
                                        "3,1,1,1000,1080,40,40,0"},
                            {},
                            QStringList{"1,20,35", "2,21,36"}},
                           "285"));
    EXPECT_EQ(panel.m_ipt_mw[0]->text(), "1.2");
    EXPECT_EQ(panel.m_ipt_dbm[0]->text(), "0.80");
    EXPECT_EQ(panel.m_ipt_dbm[1]->text(), "-30.00");
    EXPECT_TRUE(panel.m_ipt_mw[2]->isHidden()); // no status: not shown
    EXPECT_EQ(panel.inputfram->maximumHeight(), 3 * 22 + 53);
    EXPECT_EQ(panel.level[0]->text(), "107.9");
    EXPECT_EQ(panel.outputfram->maximumHeight(), 119);
    EXPECT_FALSE(panel.outputfram->isHidden());
    EXPECT_EQ(panel.rpower[1]->text(), "2.1");
    EXPECT_EQ(panel.rbias[1]->text(), "36");
    EXPECT_FALSE(panel.rpower[1]->isHidden());
    EXPECT_EQ(panel.Panel1->maximumHeight(), 2 * 22 + 53);
    EXPECT_EQ(panel.Power()->Voltage(0)->text(), "5.1");
    EXPECT_EQ(panel.edt_temp->text(), "285");

    // With rows: the input in class 100 reads "No Input" in red, a low output
    // between LOLO and LO reads low in olive.
    AddThreshold(node, "9.3.1.2.1", 25, 20, 3, 1);
    AddThreshold(node, "9.5.1.4.1", 1150, 1120, 1000, 950);
    AddThreshold(node, "3.3.2.2.1.12.1", 650, 550, 0, -100, -99);
    panel.DeliverPoll(Poll(
        node, "jxn", {QStringList{"1,0,1310,1"}, {}, QStringList{"1,1,1,980,1080,40,40,0"}, {}, {}},
        "285"));
    EXPECT_EQ(panel.m_ipt_mw[0]->text(), "0");
    EXPECT_EQ(panel.m_ipt_dbm[0]->text(), "No Input");
    EXPECT_EQ(Colour(panel.m_ipt_mw[0]), Red);
    EXPECT_EQ(panel.level[0]->text(), QStringLiteral("电平偏低"));
    EXPECT_EQ(Colour(panel.level[0]), Olive);
    EXPECT_EQ(panel.edt_temp->text(), "28.5");
    EXPECT_TRUE(panel.returnfram->isHidden()); // no return paths: the group goes
    EXPECT_FALSE(panel.Panel1->isHidden());    // its band stays

    // Four return lines fill all four pairs.
    panel.DeliverPoll(Poll(node, "jxn",
                           {QStringList{}, QStringList{}, QStringList{}, QStringList{},
                            QStringList{"1,1,1", "2,2,2", "3,3,3", "4,44,4"}}));
    EXPECT_EQ(panel.rpower[3]->text(), "4.4");
    EXPECT_FALSE(panel.returnfram->isHidden());
}

TEST_F(FamilyPanelTest, AmplifierLayoutPumpsAndSupplies)
{
    const TMainNode node = AddDevice(11, "KQB-7340");
    TFmeOa panel;
    panel.SetNode(node);
    AddThreshold(node, "11.2.0", 220, 210, 180, 170, 0);
    AddThreshold(node, "11.3.0", 100, 80, -30, -50, 0);
    AddThreshold(node, "11.9.0", 220, 210, 180, 170, 0);
    AddThreshold(node, "11.10.0", 100, 80, -30, -50, 0);
    AddThreshold(node, "3.3.2.2.1.12.1", 650, 550, 0, -100, -99);
    AddThreshold(node, "11.4.1.2.1", 4500, 4000, 1000, 500);
    AddThreshold(node, "11.4.1.2.2", 4500, 4000, 1000, 500);
    AddThreshold(node, "11.7.1.2.1", 60, 55, 45, 40);
    auto show = [&](QStringList main, QStringList second, QStringList pumps = {},
                    QStringList power = {}) {
        panel.DeliverPoll(Poll(node, "oa", {pumps, power, main, second}));
    };

    show({"173", "30", "298", "230"}, {"185", "25"});
    EXPECT_EQ(panel.edt_output->text(), "17.3");
    EXPECT_EQ(Colour(panel.edt_output), Olive);
    EXPECT_EQ(panel.edt_temp->text(), "29.8");
    EXPECT_FALSE(panel.edt_temp->isHidden());
    EXPECT_EQ(panel.edt_output2->text(), "18.5");
    EXPECT_FALSE(panel.edt_output2->isHidden());
    EXPECT_EQ(panel.p_device->maximumHeight(), 144);
    EXPECT_FALSE(panel.configoutpower->isHidden());
    EXPECT_EQ(TagOf(panel.configoutpower), 230);

    // Three values: no setting, the button goes; no second port: 86 pixels.
    show({"200", "30", "298"}, {"", ""});
    EXPECT_TRUE(panel.configoutpower->isHidden());
    EXPECT_TRUE(panel.edt_output2->isHidden());
    EXPECT_EQ(panel.p_device->maximumHeight(), 86);
    // A negative or garbled setting hides it too; two values hide the temperature.
    show({"200", "30", "298", "-1"}, {});
    EXPECT_TRUE(panel.configoutpower->isHidden());
    show({"200", "30"}, {});
    EXPECT_TRUE(panel.edt_temp->isHidden());
    // Five values change nothing.
    show({"190", "30", "298", "10", "1"}, {});
    EXPECT_EQ(panel.edt_output->text(), "20");

    // Pump mask 5: two lines in rows 1 and 2, rows 3 to 8 hidden, 90 pixels.
    show({}, {}, {"1,3120,45,250", "3,2980,41,252"});
    EXPECT_EQ(qobject_cast<QLineEdit*>(panel.PumpControl(11))->text(), "312");
    EXPECT_EQ(qobject_cast<QLineEdit*>(panel.PumpControl(21))->text(), "298");
    EXPECT_FALSE(panel.PumpControl(20)->isHidden());
    EXPECT_TRUE(panel.PumpControl(31)->isHidden());
    EXPECT_TRUE(panel.PumpControl(80)->isHidden());
    EXPECT_EQ(panel.gplaser->maximumHeight(), 90);
    EXPECT_EQ(panel.PumpControl(91)->objectName(), "UEdit1"); // beyond row 8

    // Supplies: only those with a threshold row are shown.
    show({}, {}, {}, {"51,900,+5V", "-51,900,-5V"});
    EXPECT_EQ(panel.edt_v1->text(), "5.1");
    EXPECT_FALSE(panel.edt_v1->isHidden());
    EXPECT_TRUE(panel.edt_v2->isHidden());

    // A special model hides the power band but still shows pumps.
    TMainNode special = node;
    special.Model = "kwj-1";
    panel.SetNode(special);
    panel.DeliverPoll(Poll(special, "oa",
                           {QStringList{"1,3000,45,250"}, QStringList{},
                            QStringList{"200", "30", "298"}, QStringList{}}));
    EXPECT_TRUE(panel.p_device->isHidden());
    EXPECT_EQ(qobject_cast<QLineEdit*>(panel.PumpControl(11))->text(), "300");
}

} // namespace
