// Each family end to end: a simulated device registered like the
// registration window does, its panel opened through the station's panel
// table with the one-shot read, then emptied and filled again by the first
// real poll, one reading pushed out of its thresholds through the
// simulator's writable data.
#include "core/devices/familytables.h"
#include "core/jobs/getthread.h"
#include "core/ui/translate.h"
#include "panels/dor/dorpanel.h"
#include "panels/oa/oapanel.h"
#include "panels/otd/otdpanel.h"
#include "panels/otx/otxpanel.h"
#include "panels/stationpanels.h"
#include "panels/vandrel/vandrelpanel.h"
#include "tests/panels/common/simplant.h"

#include <QTest>

namespace {

using devices::E2Oid;
using devices::EOid;

// Each test serves one family from the simulator, registers it, and opens its panel with a real
// TGetThread as poller.
class EndToEndTest : public SimPlantTest
{
protected:
    void SetUp() override
    {
        SimPlantTest::SetUp();
        PollInterval = 10000;
        Container.resize(720, 640);
        Poller = std::make_unique<TGetThread>();
        // The global GetThread is pointed at the same poller the panels are given, so both paths
        // poll through one object.
        GetThread = Poller.get();
    }
    void TearDown() override
    {
        Poller.reset(); // stops before the panel and the database go
        SimPlantTest::TearDown();
    }
    // dynamic_cast yields null when the panel table built a panel of another class, and each test
    // asserts against that. With readOnce true the panel is filled once at opening, before any
    // poll.
    template <class T> T* Open(const TMainNode& node, bool readOnce = true)
    {
        panels::TDevicePanel* panel =
            StationPanels().Open(node, &Container, Poller.get(), readOnce);
        EXPECT_NE(panel, nullptr);
        return dynamic_cast<T*>(panel);
    }
    // Empties the panel and waits for the poller's first refresh.
    void ClearAndWaitForPoll(panels::TDevicePanel* panel)
    {
        // Emptying first means every value checked afterwards came from a poll, not from the
        // one-shot read done at opening.
        panel->ClearValues();
        // qWaitFor keeps the event loop running for up to 20000 ms, until LastRefresh becomes
        // valid after a successful poll.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Poller->LastRefresh().isValid(); }, 20000))
            << "no successful poll";
    }

    QWidget Container;
    std::unique_ptr<TGetThread> Poller;
};

TEST_F(EndToEndTest, DirectModulationTransmitter)
{
    const QString input = EOid("6.3.1.5.1");
    ASSERT_TRUE(StartDevice("otd", {input}));
    const TMainNode node = Register("otd");
    // Register takes SortIndex from the last dotted component of the device's type identity, so 6
    // confirms the device was read as this family.
    ASSERT_EQ(node.SortIndex, 6);
    SetReading("otd", input, 1100); // HIHI is 1000

    auto* panel = Open<TFmeOtd>(node);
    ASSERT_NE(panel, nullptr);
    // Checked before clearing, so this shows the one-shot read filled the field.
    EXPECT_EQ(panel->m_opt_temp->text(), "25"); // from the one-shot read
    ClearAndWaitForPoll(panel);
    // The raw reading is shown divided by ten: 1100 appears as "110".
    EXPECT_EQ(panel->m_inlevel->text(), "110");
    EXPECT_EQ(Colour(panel->m_inlevel), Red);
    EXPECT_EQ(panel->m_opt_temp->text(), "25");
    EXPECT_EQ(Colour(panel->m_opt_temp), Black);
    EXPECT_EQ(panel->m_optcurrent->text(), "45.2");
    EXPECT_EQ(panel->m_tec->text(), "350");
    EXPECT_EQ(panel->Power()->NameLabel(1)->text(), "+24V");
    EXPECT_EQ(panel->Power()->Voltage(1)->text(), "24.3");
}

TEST_F(EndToEndTest, ExternalModulationTransmitterStoresItsTrapReceivers)
{
    const QString input = EOid("7.3.1.12.1");
    ASSERT_TRUE(StartDevice("otx", {input}));
    const TMainNode node = Register("otx");
    ASSERT_EQ(node.SortIndex, 7);
    TQuery q;
    ASSERT_TRUE(ExcuteQuery(q,
                            SqlStatement("update commonAgentTrapTable set commonAgentTrapIP = "
                                         "'0.0.0.0' where stationid = ?",
                                         {node.Id}),
                            false));
    // A reading under LO shows the low-level word in place of a number.
    SetReading("otx", input, 650); // below LO 750 and LOLO 700

    // With readOnce false the panel does no one-shot read and gets its values only from the poll.
    auto* panel = Open<TFmeOtx>(node, false);
    ASSERT_NE(panel, nullptr);
    ClearAndWaitForPoll(panel);
    EXPECT_EQ(panel->m_inlevel->text(), QStringLiteral("电平偏低"));
    EXPECT_EQ(Colour(panel->m_inlevel), Red);
    EXPECT_EQ(panel->m_optcurrent->text(), "120.5");
    EXPECT_EQ(Colour(panel->m_optcurrent), Black);
    EXPECT_EQ(panel->edt_agc->text(), "AGC");
    EXPECT_EQ(panel->edt_sbs->text(), "16.0");
    EXPECT_EQ(panel->edt_temp->text(), "31.2");
    EXPECT_EQ(QueryRows("select commonAgentTrapIP from commonAgentTrapTable where stationid = ? "
                        "order by commonAgentTrapIndex",
                        {node.Id}),
              (QStringList{"192.168.10.2", "192.168.10.3"}));
    // One write per trap receiver the device reports, two here.
    EXPECT_EQ(panel->TrapReceivers().Writes(), 2);
}

TEST_F(EndToEndTest, DownstreamReceiver)
{
    const QString input2 = EOid("9.3.1.2.2");
    ASSERT_TRUE(StartDevice("dor", {input2}));
    // This family registers in mode 1 instead of the default 2.
    const TMainNode node = Register("dor", 1);
    ASSERT_EQ(node.SortIndex, 9);
    SetReading("dor", input2, 0); // at or below LOLO 1: no light

    auto* panel = Open<TFmeDorJXN>(node);
    ASSERT_NE(panel, nullptr);
    ClearAndWaitForPoll(panel);
    EXPECT_EQ(panel->m_ipt_mw[0]->text(), "1.2");
    EXPECT_EQ(panel->m_ipt_dbm[0]->text(), "0.80");
    EXPECT_EQ(Colour(panel->m_ipt_dbm[0]), Black);
    EXPECT_EQ(panel->m_ipt_mw[1]->text(), "0");
    // An input of 0 mW shows "No Input" in the dBm field instead of a number, coloured red.
    EXPECT_EQ(panel->m_ipt_dbm[1]->text(), "No Input");
    EXPECT_EQ(Colour(panel->m_ipt_dbm[1]), Red);
    EXPECT_EQ(panel->level[0]->text(), QStringLiteral("电平正常"));
    EXPECT_EQ(panel->edt_temp->text(), "26.5");
    // 2 * 22 + 53 = 97 pixels.
    EXPECT_EQ(panel->inputfram->maximumHeight(), 2 * 22 + 53);
}

TEST_F(EndToEndTest, OpticalAmplifierOffersItsOutputPowerSetting)
{
    const QString output = EOid("11.2.0");
    const QString setting = EOid("11.11.0");
    ASSERT_TRUE(StartDevice("oa", {output, setting}));
    const TMainNode node = Register("oa");
    ASSERT_EQ(node.SortIndex, 11);
    // 175 is shown as "17.5" and falls in the olive band.
    SetReading("oa", output, 175); // between LOLO 170 and LO 180

    auto* panel = Open<TFmeOa>(node);
    ASSERT_NE(panel, nullptr);
    ClearAndWaitForPoll(panel);
    EXPECT_EQ(panel->edt_output->text(), "17.5");
    EXPECT_EQ(Colour(panel->edt_output), Olive);
    EXPECT_EQ(panel->edt_input->text(), "3");
    EXPECT_EQ(Colour(panel->edt_input), Black);
    EXPECT_EQ(panel->edt_temp->text(), "29.8");
    EXPECT_FALSE(panel->configoutpower->isHidden());
    // The button's tag holds the device's current setting, 200, which the dialog then starts from.
    EXPECT_EQ(TagOf(panel->configoutpower), 200);

    // The dialog starts from the device's setting; "+" twice and OK sends 202.
    int started = -1;
    // Replacing AskPower means no dialog is shown; it records the start value and answers start +
    // 2.
    panel->AskPower = [&](QWidget*, int start) {
        started = start;
        return std::optional<int>(start + 2);
    };
    panel->configoutpowerClick();
    EXPECT_EQ(started, 200);
    QString value;
    // The setting is read back from the simulator to confirm the new value reached the device.
    ASSERT_TRUE(GetOidValue(setting, "oa", Host(), value));
    EXPECT_EQ(value, "202");
    // The button is disabled after sending, and no prompt was raised.
    EXPECT_FALSE(panel->configoutpower->isEnabled());
    EXPECT_EQ(Prompter->Count(), 0);
}

TEST_F(EndToEndTest, SecondVendorTransmitterColoursByTheDevicesMasks)
{
    const QString major = E2Oid("3.36.0");
    ASSERT_TRUE(StartDevice("vandrel", {major}));
    // This device is added directly with kind -2 and the simulator's host instead of through
    // Register. AddDevice stores the community 'public', so the copy below carries the right one
    // in Mac.
    const TMainNode node = AddDevice(-2, "Vandrel 6800", Host());
    TMainNode withCommunity = node;
    withCommunity.Mac = "vandrel";
    // Writes a one-byte string holding 0x01 to the writable object, using value type 4.
    ASSERT_TRUE(SetOidValue(major, "vandrel", Host(), QString(QChar(0x01)), 4));

    auto* panel = Open<TbFm_sarvoemot>(withCommunity);
    ASSERT_NE(panel, nullptr);
    // No ClearValues here; the test waits for the first poll directly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Poller->LastRefresh().isValid(); }, 20000));
    EXPECT_EQ(panel->m_inlevel->text(), "18dB");
    EXPECT_TRUE(panel->m_inlevel->isEnabled());
    EXPECT_EQ(Colour(panel->m_inlevel), Red);
    EXPECT_EQ(panel->m_opt_temp->text(), "25'C");
    EXPECT_EQ(Colour(panel->m_opt_temp), Black);
    EXPECT_FALSE(panel->m_comrf->isEnabled());
    EXPECT_EQ(panel->edt_sbs->text(), "17dBm");
    EXPECT_EQ(panel->TSB->value(), 34);
    EXPECT_EQ(TbFm_sarvoemot::LampImage(panel->led_alarm), TbFm_sarvoemot::LampGreen);
}

} // namespace
