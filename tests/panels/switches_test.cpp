// The optical and RF switch panels: which frame a device gets, the mode
// display, the commands each frame sends, the switch point entry, and the
// whole loop against simulated switches whose written values are kept.
#include "core/devices/familytables.h"
#include "panels/stationpanels.h"
#include "panels/switch/switchpanel.h"
#include "tests/panels/common/simplant.h"

#include <QSignalSpy>

namespace {

using namespace panels;
using devices::EOid;

// Finds the frame spec by exact name in SwitchFrames; a misspelled name throws runtime_error
// carrying the name rather than yielding a reference to nothing.
const TSwitchFrameSpec& FrameNamed(const char* name)
{
    for (const TSwitchFrameSpec& s : SwitchFrames())
        if (QLatin1String(s.Name) == QLatin1String(name))
            return s;
    throw std::runtime_error(name);
}

// For kind 15 the frame follows the model code, matched without regard to case ("kuvm202") and
// after a prefix ("X-KUVM102"); KUVM301 gets no frame. Kind 16 always gets bRFfrm2x1 whatever the
// model, and kind 9 gets none even with a switch model code.
TEST(SwitchFrames, ChosenByKindAndModelCode)
{
    const struct
    {
        int kind;
        const char* model;
        const char* frame; // nullptr: no panel
    } cases[] = {{15, "KUVM201-A", "bkuvmfrm2x1"}, {15, "kuvm202", "bkuvmfrm2x2"},
                 {15, "X-KUVM102", "bkuvmfrm1x2"}, {15, "KUVM101", "bkuvmfrm1x1"},
                 {15, "KUVM301", nullptr},         {16, "anything", "bRFfrm2x1"},
                 {16, "KUVM201", "bRFfrm2x1"},     {9, "KUVM201", nullptr}};
    for (const auto& c : cases) {
        TMainNode n;
        n.SortIndex = c.kind;
        n.Model = QString::fromLatin1(c.model);
        const TSwitchFrameSpec* spec = SwitchFrameOf(n);
        SCOPED_TRACE(c.model);
        if (!c.frame) {
            EXPECT_EQ(spec, nullptr);
            // HasPanel is only required to be false for kind 15 rows; for the kind 9 row only the
            // missing frame spec is checked.
            EXPECT_FALSE(c.kind == 15 && StationPanels().HasPanel(n));
            continue;
        }
        ASSERT_NE(spec, nullptr);
        EXPECT_STREQ(spec->Name, c.frame);
        // The panel comes from the station registry, so this also checks that the registry builds
        // a TbSwitchFrame named after the chosen frame, with no poll tag and job step 0.
        std::unique_ptr<TDevicePanel> panel(StationPanels().Create(n, nullptr));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->objectName(), QString::fromLatin1(c.frame));
        EXPECT_TRUE(panel->PollTag().isEmpty());
        EXPECT_EQ(panel->JobStep(), 0);
    }
}

// bkuvmfrm1x2 is the only frame with swapped values: its sw_1 sends 1 and its mode 1 shows picture
// 1, where the other frames use 2 for both.
TEST(SwitchFrames, ModeDisplayAndTheValuesEachButtonSends)
{
    // sw_1's and sw_2's values, the toggle's from a manual mode and from
    // automatic, and the picture each read mode shows (1, 2, 3).
    const struct
    {
        const char* frame;
        int sw1, sw2;
        int pictureOfMode1, pictureOfMode2;
    } cases[] = {{"bkuvmfrm2x1", 2, 1, 2, 1},
                 {"bkuvmfrm2x2", 2, 1, 2, 1},
                 {"bkuvmfrm1x2", 1, 2, 1, 2},
                 {"bkuvmfrm1x1", 2, 1, 2, 1},
                 {"bRFfrm2x1", 2, 1, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        TbSwitchFrame panel(FrameNamed(c.frame));
        EXPECT_EQ(panel.Spec().Sw1Value, c.sw1);
        EXPECT_EQ(panel.Spec().Sw2Value, c.sw2);
        // Ten readings, all "0"; only index 0, the mode, is changed in this test.
        QStringList values(10, "0");
        // Returns the number of the first visible state picture, or 0 if none is visible;
        // isVisibleTo is used because the panel is never shown.
        auto picture = [&] {
            return panel.Img_state1->isVisibleTo(&panel)   ? 1
                   : panel.Img_state2->isVisibleTo(&panel) ? 2
                   : panel.Img_state3->isVisibleTo(&panel) ? 3
                                                           : 0;
        };
        // Mode 3 is automatic: both switch buttons are disabled, picture 3 shows, and ToggleMode
        // given the disabled sw_1 returns 1, the manual command.
        values[0] = "3";
        panel.ShowValues(values);
        EXPECT_FALSE(panel.sw_1->isEnabled());
        EXPECT_FALSE(panel.sw_2->isEnabled());
        EXPECT_EQ(panel.sw_0->text(), QStringLiteral("手动切换"));
        EXPECT_EQ(picture(), 3);
        EXPECT_EQ(ToggleMode(panel.sw_1->isEnabled()), 1);
        for (int mode : {1, 2}) {
            values[0] = QString::number(mode);
            panel.ShowValues(values);
            EXPECT_TRUE(panel.sw_1->isEnabled());
            EXPECT_EQ(panel.sw_0->text(), QStringLiteral("自动切换"));
            EXPECT_EQ(picture(), mode == 1 ? c.pictureOfMode1 : c.pictureOfMode2);
            // In a manual mode (1 or 2) sw_1 is enabled, so the toggle sends 3, back to automatic.
            EXPECT_EQ(ToggleMode(panel.sw_1->isEnabled()), 3);
        }
        values[0] = "7"; // unknown: buttons, caption and picture stay
        panel.ShowValues(values);
        EXPECT_TRUE(panel.sw_1->isEnabled());
        // After an unknown mode the picture is still the one mode 2 left behind.
        EXPECT_EQ(picture(), c.pictureOfMode2);
    }
}

TEST(SwitchFrames, ReadingsGoToTheFramesEdits)
{
    // The readings are chosen so that each converts visibly: 120 tenths shows as "12", -35 as
    // "-3.5", the whole-degree 25 stays "25", and " 65 " is trimmed before becoming "6.5".
    const QStringList values{"1", "50", "120", "-35", "11", "22", "33", "44", "25", " 65 "};
    const struct
    {
        const char* frame;
        const char *edit5, *edit6, *edit7, *edit8; // nullptr: the frame has no such edit
    } cases[] = {{"bkuvmfrm2x1", "3.3", nullptr, "1.1", "2.2"},
                 {"bkuvmfrm2x2", "3.3", "4.4", "1.1", "2.2"},
                 {"bkuvmfrm1x2", "3.3", "4.4", "2.2", nullptr},
                 {"bkuvmfrm1x1", "3.3", nullptr, "1.1", nullptr},
                 {"bRFfrm2x1", "3.3", nullptr, "1.1", "2.2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        TbSwitchFrame panel(FrameNamed(c.frame));
        panel.ShowValues(values);
        EXPECT_EQ(panel.Edit3->text(), "12");
        EXPECT_EQ(panel.Edit4->text(), "-3.5");
        EXPECT_EQ(panel.Edit1->text(), "25"); // whole degrees
        EXPECT_EQ(panel.Edit2->text(), "6.5");
        // Which reading lands in Edit5 to Edit8 depends on the frame: for example Edit7 shows
        // reading 4 ("1.1") in bkuvmfrm2x1 but reading 5 ("2.2") in bkuvmfrm1x2.
        const std::pair<TUEdit*, const char*> edits[] = {{panel.Edit5, c.edit5},
                                                         {panel.Edit6, c.edit6},
                                                         {panel.Edit7, c.edit7},
                                                         {panel.Edit8, c.edit8}};
        for (const auto& [edit, text] : edits) {
            // A frame without a given edit leaves that pointer null, and the table must say the
            // same by its nullptr.
            EXPECT_EQ(edit != nullptr, text != nullptr);
            if (edit)
                EXPECT_EQ(edit->text(), QString::fromLatin1(text));
        }
    }
    // Text that is not a number, and empty text, both become "0" rather than an error.
    EXPECT_EQ(TenthsText("abc"), "0");
    EXPECT_EQ(WholeText(""), "0");
}

TEST(SwitchFrames, SwitchPointEntry)
{
    const TSwitchFrameSpec& optical = FrameNamed("bkuvmfrm2x1");
    const TSwitchFrameSpec& rf = FrameNamed("bRFfrm2x1");
    const struct
    {
        const TSwitchFrameSpec* spec;
        const char* typed;
        // value_or(-1) maps a refused entry to -1; no accepted case uses -1, so the two cannot be
        // confused.
        qint64 tenths; // -1: refused
        const char* error;
    } cases[] = {
        {&optical, "2.5", 25, ""},
        {&optical, " 30.0 ", 300, ""},
        {&optical, "0", 0, ""},
        {&optical, "abc", -1, "switchpoint_inputnumberic"},
        {&optical, "", -1, "switchpoint_inputnumberic"},
        {&optical, "2.25", -1, "switchpoint_inputnumberic"},
        {&optical, "40", -1, "switchpoint_range"},
        {&optical, "30.1", -1, "switchpoint_range"},
        {&optical, "-0.5", -1, "switchpoint_range"},
        {&rf, "40", 400, ""},
        {&rf, "-3.5", -35, ""},
        {&rf, "55.55", -1, "switchpoint_inputnumberic"},
        {&rf, "99999999999", -1, "switchpoint_inputnumberic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const TSwitchPoint p = ParseSwitchPoint(*c.spec, QString::fromLatin1(c.typed));
        EXPECT_EQ(p.Tenths.value_or(-1), c.tenths);
        EXPECT_EQ(p.ErrorKey, QString::fromLatin1(c.error));
    }
}

class SwitchPanelTest : public SimPlantTest
{
protected:
    // Reads one object through the application's own GetOidValue rather than snmpget; a failed
    // read fails the test and returns empty.
    QString Read(const QString& community, const QString& oid)
    {
        QString value;
        EXPECT_TRUE(GetOidValue(oid, community, Host(), value));
        return value;
    }
};

TEST_F(SwitchPanelTest, ReadsOfAnotherLengthAreNetworkErrorsAndRefreshesDoNotNest)
{
    TbSwitchFrame panel(FrameNamed("bkuvmfrm2x2"));
    QSignalSpy status(&panel, &TDevicePanel::StatusText);
    QStringList good{"1", "50", "120", "121", "11", "22", "33", "44", "25", "50"};
    bool nestedRefused = false;
    // The inner RefreshState call is made while the outer one is still reading, so it must return
    // false.
    panel.ReadSwitch = [&](QStringList& values) {
        nestedRefused = !panel.RefreshState(); // a second refresh from inside the first
        values = good;
        return true;
    };
    ASSERT_TRUE(panel.RefreshState());
    EXPECT_TRUE(nestedRefused);
    EXPECT_EQ(panel.Edit5->text(), "3.3");
    // One status signal, the refresh time text, follows the good read.
    ASSERT_EQ(status.size(), 1);
    EXPECT_TRUE(status[0][0].toString().startsWith(QStringLiteral("上次刷新时间")));

    // Any count other than ten (9, 11 or 0) is treated as a network error even though the read
    // reported success.
    for (int count : {9, 11, 0}) {
        SCOPED_TRACE(count);
        panel.ReadSwitch = [&](QStringList& values) {
            values = QStringList(count, "2");
            return true;
        };
        EXPECT_FALSE(panel.RefreshState());
        EXPECT_EQ(panel.Edit5->text(), "3.3"); // kept
        EXPECT_EQ(Prompter->Boxes().last().Text, QStringLiteral("网络不稳定,请重试"));
        EXPECT_EQ(status.last()[0].toString(), QStringLiteral("网络不稳定,请重试"));
    }
    // A failed read refuses the refresh as well, giving the fourth box after the three length
    // errors.
    panel.ReadSwitch = [&](QStringList& values) {
        values = good;
        return false; // the read itself failed
    };
    EXPECT_FALSE(panel.RefreshState());
    EXPECT_EQ(Prompter->Count(), 4);
}

TEST_F(SwitchPanelTest, OpticalSwitchCommandsRoundTrip)
{
    const QString mode = EOid("15.2.0");
    const QString point = EOid("15.3.0");
    // The mode and point objects are passed so the simulated switch accepts and keeps what the
    // panel sets on them.
    ASSERT_TRUE(StartDevice("osw", {mode, point}));
    const TMainNode node = Register("osw");
    ASSERT_EQ(node.SortIndex, 15);
    QWidget container;
    // The panel is opened from the registered node, so the frame follows from the model the node
    // was registered with.
    auto* panel = dynamic_cast<TbSwitchFrame*>(StationPanels().Open(node, &container, nullptr));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), "bkuvmfrm2x1");
    // Opened in automatic mode: the toggle offers manual switching.
    EXPECT_FALSE(panel->sw_1->isEnabled());
    EXPECT_EQ(panel->sw_0->text(), QStringLiteral("手动切换"));
    EXPECT_EQ(panel->Edit3->text(), "12");
    EXPECT_EQ(panel->Edit7->text(), "-3.5");
    EXPECT_EQ(panel->Edit2->text(), "5");
    EXPECT_EQ(panel->Edit1->text(), "28");

    panel->sw_0->click(); // manual: sends 1, the auxiliary input
    EXPECT_EQ(Read("osw", mode), "1");
    EXPECT_TRUE(panel->sw_1->isEnabled());
    EXPECT_TRUE(panel->Img_state2->isVisibleTo(panel));
    panel->sw_1->click(); // main input: 2
    EXPECT_EQ(Read("osw", mode), "2");
    EXPECT_TRUE(panel->Img_state1->isVisibleTo(panel));
    panel->sw_0->click(); // back to automatic: 3
    EXPECT_EQ(Read("osw", mode), "3");
    EXPECT_FALSE(panel->sw_2->isEnabled());

    panel->Edit2->setText("2.5");
    panel->btn_set_switch_point->click();
    // 2.5 is sent in tenths as 25, and the edit then shows the value read back from the device.
    EXPECT_EQ(Read("osw", point), "25");
    EXPECT_EQ(panel->Edit2->text(), "2.5"); // as read back
    EXPECT_EQ(Prompter->Count(), 0);

    // Refused entries send nothing.
    for (const char* typed : {"abc", "2.25", "40"}) {
        panel->Edit2->setText(QString::fromLatin1(typed));
        panel->btn_set_switch_point->click();
        EXPECT_EQ(Read("osw", point), "25") << typed;
    }
    ASSERT_EQ(Prompter->Count(), 3);
    EXPECT_EQ(Prompter->Boxes()[0].Text, QStringLiteral("请输入数字"));
    EXPECT_EQ(Prompter->Boxes()[2].Text, QStringLiteral("自动切换点超出范围(0-30.0)"));
}

TEST_F(SwitchPanelTest, RfSwitchTakesAnyPointAndReportsARefusedSet)
{
    const QString point = EOid("16.3.0");
    // Only the point is writable, so any mode command sent to this switch is refused.
    ASSERT_TRUE(StartDevice("rfsw", {point})); // the mode is read-only here
    const TMainNode node = Register("rfsw");
    ASSERT_EQ(node.SortIndex, 16);
    QWidget container;
    auto* panel = dynamic_cast<TbSwitchFrame*>(StationPanels().Open(node, &container, nullptr));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), "bRFfrm2x1");
    EXPECT_EQ(panel->PictureKey(), node.DevIdStr);
    EXPECT_EQ(panel->Edit2->text(), "50");
    // The RF switch shows its Edit1 reading as a whole number, "285".
    EXPECT_EQ(panel->Edit1->text(), "285");
    EXPECT_TRUE(panel->Img_state2->isVisibleTo(panel)); // mode 1: auxiliary input

    // 62.5 is beyond the optical limit of 30.0, but the RF frame takes it and sends 625.
    panel->Edit2->setText("62.5");
    panel->btn_set_switch_point->click();
    EXPECT_EQ(Read("rfsw", point), "625");
    EXPECT_EQ(panel->Edit2->text(), "62.5");

    panel->Edit7->setText("marker"); // a refused set is not followed by a read
    panel->sw_1->click();
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_EQ(Prompter->Boxes()[0].Text, QStringLiteral("网络不稳定,请重试"));
    EXPECT_EQ(panel->Edit7->text(), "marker");
    // The refused set leaves the device's mode at 1.
    EXPECT_EQ(Read("rfsw", EOid("16.2.0")), "1");
}

} // namespace
