/*
 * Tests the start-up wizard TFsyxd. It checks which step the marker shows as areas, rooms and
 * devices are added, and that an activation change refreshes it. It also checks that the "do not
 * show again" box mirrors the inisyxd setting in Message.ini, and that the step labels pass their
 * menu entry names to the constructor's callback. Step 0 means every step is done.
 */
#include "plant_fixture.h"

#include "console/plant/wizardfrm.h"
#include "core/base/inifile.h"
#include "core/ui/ucontrols.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

using Wizard = PlantTest;

TEST_F(Wizard, MarkerPointsAtTheFirstStepNotDone)
{
    struct Case
    {
        const char* Plant;
        int Step;
    };
    // Each case adds to what the ones before left.
    const Case cases[] = {
        {"empty", 1}, {"deleted area", 1},   {"area", 2},   {"deleted room", 2},
        {"room", 3},  {"deleted device", 3}, {"device", 0},
    };
    // area and room keep the ids from earlier cases, because each case builds on the rows left
    // before it.
    int area = 0, room = 0;
    TFsyxd wizard(nullptr);
    for (const Case& c : cases) {
        const QString plant = c.Plant;
        // A "deleted" case inserts with del 1, and such a row must not move the marker on.
        const int del = plant.startsWith("deleted") ? 1 : 0;
        if (plant.endsWith("area"))
            area = AddAreaRow("A", del);
        if (plant.endsWith("room"))
            room = AddRoomRow("R", area, del);
        if (plant.endsWith("device"))
            AddDeviceRow("10.0.0.1", room, 1, del);
        // The wizard is refreshed by hand after each insert.
        wizard.RefreshSteps();
        EXPECT_EQ(wizard.MarkedStep(), c.Step) << c.Plant;
    }
}

TEST_F(Wizard, MarkerMovesOnWhenTheWindowGainsOrLosesTheFocus)
{
    TFsyxd wizard(nullptr);
    wizard.RefreshSteps();
    ASSERT_EQ(wizard.MarkedStep(), 1);
    AddAreaRow("A");
    QEvent activation(QEvent::ActivationChange);
    // The step moves with no RefreshSteps call, so the activation change alone makes the wizard
    // count again.
    QCoreApplication::sendEvent(&wizard, &activation);
    EXPECT_EQ(wizard.MarkedStep(), 2);
}

TEST_F(Wizard, DoNotShowAgainBoxFollowsAndWritesTheSetting)
{
    for (const auto& [stored, ticked] :
         {std::pair{"", false}, std::pair{"0", true}, std::pair{"1", false}}) {
        // An empty value writes nothing, so the first case reads a missing setting and shows the
        // box unticked; "0" ticks it and "1" unticks it.
        if (*stored)
            UpdateIniFileItem(MessageIniFile, "IniMain", "inisyxd", stored);
        TFsyxd wizard(nullptr);
        EXPECT_EQ(wizard.cbx_next->isChecked(), ticked) << stored;
    }
    TFsyxd wizard(nullptr);
    wizard.cbx_next->click();
    // The read defaults are the opposite of the expected values, so the checks pass only if the
    // click really wrote the setting.
    EXPECT_FALSE(IniReadBool(MessageIniFile, "IniMain", "inisyxd", true));
    wizard.cbx_next->click();
    EXPECT_TRUE(IniReadBool(MessageIniFile, "IniMain", "inisyxd", false));
}

TEST_F(Wizard, StepTextsOpenTheirMenuEntries)
{
    QStringList opened;
    TFsyxd wizard([&](const QString& item) { opened << item; });
    for (QLabel* step : {wizard.lb_step1, wizard.lb_step2, wizard.lb_step3}) {
        // A left-button release at (2, 2) inside the label is what each step receives.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(step, &release);
    }
    EXPECT_EQ(opened, QStringList({"miManage_City", "miManage_Viliage", "miManage_Machine"}));
}

} // namespace
