// The panels' writes against a simulated device: the amplifier's output
// power dialog and the second-vendor transmitter's remote control. A set the
// device refuses reports failure and leaves the panel as it was.
#include "core/devices/familytables.h"
#include "core/ui/translate.h"
#include "panels/common/panelvalues.h"
#include "panels/oa/oapanel.h"
#include "panels/oa/powersetfrm.h"
#include "panels/vandrel/vandrelpanel.h"
#include "tests/panels/common/simplant.h"

#include <QTest>

namespace {

using devices::E2Oid;
using devices::EOid;

class WritesTest : public SimPlantTest
{
protected:
    QString Read(const QString& community, const QString& oid)
    {
        QString value;
        EXPECT_TRUE(GetOidValue(oid, community, Host(), value));
        return value;
    }
};

// The value edit is read-only: only the track bar and its "-" and "+" steps
// change the value, which stays within 0.0 to 36.0.
TEST(PowerDialog, TheStepsMoveTheTrackBarAndTheEditOnlyShowsIt)
{
    Tfrm_powerset dialog;
    EXPECT_TRUE(dialog.edt_power->isReadOnly());
    const struct
    {
        int start;
        const char* presses; // "+" or "-" per click
        int position;
        const char* shown;
    } cases[] = {{230, "", 230, "23.0"}, {230, "++", 232, "23.2"}, {230, "++-", 231, "23.1"},
                 {0, "-", 0, "0.0"},     {360, "+", 360, "36.0"},  {355, "+++", 358, "35.8"},
                 {5, "------", 0, "0.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.presses) + " from " + std::to_string(c.start));
        dialog.SetPosition(c.start);
        for (const char* p = c.presses; *p; ++p)
            (*p == '+' ? dialog.SpeedButton2 : dialog.SpeedButton1)->click();
        EXPECT_EQ(dialog.Position(), c.position);
        EXPECT_EQ(dialog.edt_power->text(), c.shown);
    }

    // Typing is refused by the edit itself; OK takes the track bar's value.
    dialog.SetPosition(200);
    dialog.edt_power->setFocus();
    QTest::keyClicks(dialog.edt_power, "9");
    EXPECT_EQ(dialog.edt_power->text(), "20.0");
    dialog.show();
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Position(), 200);
}

TEST_F(WritesTest, AmplifierOutputPowerRefusedByTheDevice)
{
    // 11.11.0 is read-only here: the device answers the set with an error.
    ASSERT_TRUE(StartDevice("oa"));
    TMainNode node = AddDevice(11, "KQB", Host());
    node.Mac = "oa";
    TFmeOa panel;
    panel.SetNode(node);
    SetTag(panel.configoutpower, 200);
    panel.configoutpower->setEnabled(true);
    panel.AskPower = [](QWidget*, int start) { return std::optional<int>(start + 1); };
    panel.configoutpowerClick();
    EXPECT_EQ(Read("oa", EOid("11.11.0")), "200");
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_EQ(Prompter->Boxes()[0].Text, QStringLiteral("设置输出光功率失败！"));
    EXPECT_FALSE(panel.configoutpower->isEnabled());

    // Cancelled: nothing is sent, no box.
    panel.AskPower = [](QWidget*, int) { return std::optional<int>(); };
    panel.configoutpowerClick();
    EXPECT_EQ(Prompter->Count(), 1);
}

TEST_F(WritesTest, SecondVendorRemoteControl)
{
    const QString pump = E2Oid("3.25.0");
    QStringList config;
    for (int n = 15; n <= 22; ++n)
        config << E2Oid(QStringLiteral("3.%1.0").arg(n));
    ASSERT_TRUE(StartDevice("vandrel", QStringList{pump} + config));
    TMainNode node = AddDevice(-2, "Vandrel 6800", Host());
    node.Mac = "vandrel";
    TbFm_sarvoemot panel;
    panel.SetNode(node);
    QStringList status(30, "0");
    status[28] = "2";
    const QStringList device{"-20", "35", "2", "170", "1", "5", "-3", "10"};
    auto display = [&](const QStringList& configuration) {
        panel.DeliverPoll(Poll(node, "Vandrel6800", {status, configuration}));
    };
    display(device);
    EXPECT_EQ(panel.TSB->value(), 34);
    EXPECT_EQ(panel.edt_sbs->text(), "17dBm");
    EXPECT_EQ(panel.edt_att->text(), "-2dB");
    EXPECT_EQ(panel.edt_rfmod->ItemIndex(), 1);
    EXPECT_FALSE(panel.Item(TbFm_sarvoemot::PumpOff)->isChecked());

    // Pump off sends 1, on sends 2; the display after each is skipped.
    panel.Item(TbFm_sarvoemot::PumpOff)->click();
    EXPECT_EQ(Read("vandrel", pump), "1");
    EXPECT_EQ(panel.SkipDisplayCount, 1);
    display(device); // skipped: the pump item stays checked
    EXPECT_TRUE(panel.Item(TbFm_sarvoemot::PumpOff)->isChecked());
    panel.Item(TbFm_sarvoemot::PumpOff)->click();
    EXPECT_EQ(Read("vandrel", pump), "2");

    // Editing: polls leave the configuration alone; applying sends all eight.
    panel.Item(TbFm_sarvoemot::EditConfig)->click();
    EXPECT_TRUE(panel.GENT->isEnabled());
    EXPECT_FALSE(panel.Item(TbFm_sarvoemot::EditConfig)->isEnabled());
    display(device); // skipped
    display({"40", "35", "2", "170", "1", "5", "-3", "10"});
    EXPECT_EQ(panel.TRA->value(), -20);
    panel.TRA->setValue(-30);
    EXPECT_EQ(panel.edt_att->text(), "-3dB");
    panel.edt_rfmod->SetItemIndex(2);
    panel.Item(TbFm_sarvoemot::ApplyConfig)->click();
    EXPECT_EQ(Read("vandrel", config[0]), "-30");
    EXPECT_EQ(Read("vandrel", config[2]), "3");
    EXPECT_EQ(Read("vandrel", config[3]), "170"); // position 34 x 5
    EXPECT_FALSE(panel.GENT->isEnabled());
    EXPECT_TRUE(panel.Item(TbFm_sarvoemot::EditConfig)->isEnabled());
    EXPECT_FALSE(panel.Item(TbFm_sarvoemot::ApplyConfig)->isChecked());
    EXPECT_EQ(Prompter->Count(), 0);

    // A device that does not answer: the box, and the item as it was.
    Sim->Stop();
    panel.SkipDisplayCount = 0;
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "200");
    panel.Item(TbFm_sarvoemot::PumpOff)->click();
    qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
    EXPECT_FALSE(panel.Item(TbFm_sarvoemot::PumpOff)->isChecked());
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_EQ(Prompter->Boxes()[0].Text, QStringLiteral("网络不稳定,请重试"));
    EXPECT_EQ(panel.SkipDisplayCount, 0);
}

TEST(SecondVendorDisplay, LampsMasksAndMissingReadings)
{
    TbFm_sarvoemot panel;
    TMainNode node;
    node.IP = "10.0.0.2";
    panel.SetNode(node);
    auto status = [](char lamps, QString monitored, QString major, QString minor) {
        QStringList s(30, "10");
        s[0] = QString(QChar(uchar(lamps)));
        s[20] = monitored;
        s[21] = major;
        s[22] = minor;
        s[24] = s[25] = s[26] = QString();
        return s;
    };
    const struct
    {
        char lamps;
        int alarmLamp;
        const char16_t *major, *minor;
        QColor colour;
    } cases[] = {
        {0x18, TbFm_sarvoemot::LampRed, u"\x01", u"", Red},
        {0x28, TbFm_sarvoemot::LampGreen, u"", u"\x02", Olive},
        {0x08, TbFm_sarvoemot::LampAmber, u"", u"", Black},
        {0x00, TbFm_sarvoemot::LampGrey, u"\x04", u"", Black}, // another group's bit
    };
    for (const auto& c : cases) {
        panel.ShowDeviceData(node,
                             status(c.lamps, QString(QChar(0x03)), QString::fromUtf16(c.major),
                                    QString::fromUtf16(c.minor)),
                             {});
        EXPECT_EQ(TbFm_sarvoemot::LampImage(panel.led_alarm), c.alarmLamp) << int(c.lamps);
        EXPECT_TRUE(panel.m_inlevel->isEnabled());
        EXPECT_EQ(Colour(panel.m_inlevel), c.colour) << int(c.lamps);
        EXPECT_FALSE(panel.m_opt_temp->isEnabled()); // its bits are not monitored
        EXPECT_FALSE(panel.p5v->isEnabled());        // no supply masks
    }
    // Readings that are not numbers show empty, not "-1mA" or "-0.1dB".
    QStringList s = status(0x20, QString(), QString(), QString());
    s[5] = "x";
    s[7] = "";
    panel.ShowDeviceData(node, s, {});
    EXPECT_EQ(panel.m_optcurrent->text(), "");
    EXPECT_EQ(panel.m_inlevel->text(), "");
    EXPECT_EQ(panel.m_comrf->text(), "1dB");
    // An empty status list leaves everything.
    panel.ShowDeviceData(node, {}, {});
    EXPECT_EQ(panel.m_comrf->text(), "1dB");
}

} // namespace
