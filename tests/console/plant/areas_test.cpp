/*
 * Exercises the area forms of the plant module: adding, modifying, deleting with a cascade, and
 * picking areas. Each test builds rows through PlantTest helpers and calls the forms' handlers
 * directly. It then reads back nm_Area, nm_SubArea and Devicestation, the boxes recorded by
 * Prompter, and the run log. A recording speech object replaces the global voice so a test can see
 * which run-log lines are also spoken. Yes/no answers are queued on Prompter before the handler
 * that asks.
 */
#include "plant_fixture.h"

#include "console/plant/areafrms.h"
#include "console/plant/townfrms.h"
#include "core/ui/runlog.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

namespace {

// Records every text it is asked to speak and reports success, ignoring the second argument.
class SpokenTexts : public ISpeech
{
public:
    QStringList Texts;
    bool Speak(const QString& text, const QString&) override
    {
        Texts << text;
        return true;
    }
};

class Areas : public PlantTest
{
protected:
    // Installs the recorder as the global SpeechVoice and turns voice alarms on, so the forms
    // under test speak into Voice.
    void SetUp() override
    {
        PlantTest::SetUp();
        Voice = std::make_shared<SpokenTexts>();
        SpeechVoice = Voice;
        VoiceAlarmEnabled = true;
    }
    // Clears the globals before the base teardown, so no later test speaks into this fixture's
    // recorder or runs with voice alarms on.
    void TearDown() override
    {
        SpeechVoice.reset();
        VoiceAlarmEnabled = false;
        PlantTest::TearDown();
    }
    std::shared_ptr<SpokenTexts> Voice;
};

TEST_F(Areas, AddChecksBoxesAndRefusesOnlyLiveNames)
{
    AddAreaRow("Live");
    AddAreaRow("Gone", 1);
    struct Case
    {
        QString City, Region;
        bool Added;
        QString Box;
    };
    // The name is trimmed before the duplicate check, so " Live " collides, while a name held only
    // by a deleted area is free again.
    const Case cases[] = {
        {"", "R", false, "'城市名称'不能为空"},
        {"X", "", false, "'所属地区'不能为空"},
        {" Live ", "R", false, "城市 Live 已存在,请重新输入"},
        {"Gone", "R", true, "城市 Gone 添加成功"},
        {"   ", "R", true, "城市  添加成功"}, // blanks pass and are stored trimmed
    };
    // Each case gets a fresh form, and each press must show exactly one box.
    for (const Case& c : cases) {
        const int boxes = Prompter->Count();
        TFrmAreaNew form;
        form.EdtCity->setText(c.City);
        form.EdtArea->setText(c.Region);
        form.BtnOKClick();
        EXPECT_EQ(form.Done(), c.Added) << c.City.toStdString();
        ASSERT_EQ(Prompter->Count(), boxes + 1);
        EXPECT_EQ(BoxTexts().last(), c.Box);
    }
    // The blank name was stored empty, which leaves the trailing comma after Gone.
    EXPECT_EQ(Column("select AreaName from nm_Area where Del = 0 order by AreaId"), "Live,Gone,");
    // Empty-field refusals are not logged. The duplicate refusal and both additions are, and the
    // blank addition's text carries no name.
    EXPECT_EQ(RunLog(), QStringList({"admin添加城市Live失败,城市Live已存在",
                                     "admin添加城市Gone成功", "admin添加城市成功"}));
    // The refusal and the additions are spoken.
    EXPECT_EQ(Voice->Texts, RunLog());
}

TEST_F(Areas, ModifyStoresTextsAsTypedAndAllowsAnotherLiveName)
{
    const int a = AddAreaRow("A");
    AddAreaRow("B");
    TAreaNode node{a, "A", "R", "A scope"};
    TFrmAreaModify form(nullptr, node);
    EXPECT_EQ(form.EdtCity->text(), "A");
    form.EdtCity->setText(" B ");
    form.EdtScope->setText(" s ");
    form.BtnOKClick();
    EXPECT_TRUE(form.Done());
    // Neither the blanks around the texts nor the clash with the live area B stops the update.
    EXPECT_EQ(Scalar("select AreaName || '|' || AreaScope from nm_Area where AreaId = ?", {a}),
              " B | s ");
    // The log shows the name trimmed while the row keeps the blanks, and a modification is not
    // spoken.
    EXPECT_EQ(RunLog(), QStringList{"admin更新城市'B'成功"});
    EXPECT_TRUE(Voice->Texts.isEmpty());
}

TEST_F(Areas, DeleteCascadesToRoomsAndDevicesAndRenumbers)
{
    const int keep1 = AddAreaRow("K1");
    const int doomed = AddAreaRow("D");
    const int keep2 = AddAreaRow("K2");
    const int room = AddRoomRow("r1", doomed);
    // The room r0 is already deleted, yet its device is still caught by the cascade below.
    const int oldRoom = AddRoomRow("r0", doomed, 1);
    const int other = AddRoomRow("r2", keep1);
    const int d1 = AddDeviceRow("10.0.0.1", room);
    const int d0 = AddDeviceRow("10.0.0.2", oldRoom); // a room deleted before
    const int d2 = AddDeviceRow("10.0.0.3", other);
    // The group holds a device that the cascade deletes, and its membership row survives.
    const int g = AddGroupRow("G", 0, {d1});
    CountingTrees trees;
    TFrmAreaMan form(nullptr, &trees);
    form.FormShow();
    // Lines gives "position:name", so renumbering after a delete shows in the first part.
    ASSERT_EQ(Lines(form.LvCitylist), QStringList({"1:K1", "2:D", "3:K2"}));

    Select(form.LvCitylist, "D");
    form.BtnDeleteClick(); // the question is answered No
    // The default answer is No, so the area stays live.
    EXPECT_EQ(Scalar("select Del from nm_Area where AreaId = ?", {doomed}), "0");

    Prompter->Answer(IDYES);
    Select(form.LvCitylist, "D");
    form.BtnDeleteClick();
    EXPECT_EQ(Lines(form.LvCitylist), QStringList({"1:K1", "2:K2"}));
    // Only D is flagged deleted. Both of its rooms and their devices follow, while K1's room and
    // device stay live.
    EXPECT_EQ(Column("select Del from nm_Area order by AreaId"), "0,1,0");
    EXPECT_EQ(Column("select Del from nm_SubArea order by SubAreaId"), "1,1,0");
    EXPECT_EQ(Column("select del from Devicestation order by id"), "1,1,0");
    EXPECT_EQ(Scalar("select count(*) from ringnetdevicetb where netid = ?", {g}), "1");
    EXPECT_EQ(RunLog(), QStringList{"admin删除城市D成功"});
    // The area tree is reloaded once after the delete.
    EXPECT_EQ(trees.AreaLoads, 1);
    (void)keep2;
    (void)d0;
    (void)d2;
}

TEST_F(Areas, FailedCascadeChangesNothingAndSaysSo)
{
    const int a = AddAreaRow("A");
    AddDeviceRow("10.0.0.1", AddRoomRow("r", a));
    // The trigger makes the device step of the cascade abort. The area and room flags then stay 0,
    // so none of the cascade's updates survive.
    Exec("create trigger no_device_update before update on Devicestation "
         "begin select raise(abort, 'device rows are locked'); end");
    TFrmAreaMan form;
    form.FormShow();
    Prompter->Answer(IDYES);
    Select(form.LvCitylist, "A");
    form.BtnDeleteClick();
    EXPECT_EQ(Column("select Del from nm_Area"), "0");
    EXPECT_EQ(Column("select Del from nm_SubArea"), "0");
    // The database's error text reaches the message box, and nothing is logged.
    EXPECT_TRUE(BoxTexts().last().contains("device rows are locked"));
    EXPECT_TRUE(RunLog().isEmpty());
    EXPECT_EQ(Lines(form.LvCitylist), QStringList{"1:A"});
}

TEST_F(Areas, ModifyAndDeleteWantASelection)
{
    AddAreaRow("A");
    TFrmAreaMan form;
    form.FormShow();
    form.BtnModifyClick();
    form.BtnDeleteClick();
    // With no row selected, each button prompts instead of acting.
    EXPECT_EQ(BoxTexts(), QStringList({"请选择要修改的城市！", "请选择要删除的城市！"}));
}

TEST_F(Areas, OperatorWithoutTheRightChangesNothing)
{
    AddAreaRow("A");
    // Rights are read when FormShow runs, so the three buttons start disabled.
    LogInWithoutRights();
    TFrmAreaMan form;
    form.FormShow();
    EXPECT_FALSE(form.BtnAdd->isEnabled());
    EXPECT_FALSE(form.BtnModify->isEnabled());
    EXPECT_FALSE(form.BtnDelete->isEnabled());
    Select(form.LvCitylist, "A");
    // Calling the handlers directly shows that they check the rights themselves. No box appears,
    // not even the queued yes/no question, and nothing is deleted.
    form.LvCitylistDblClick();
    Prompter->Answer(IDYES);
    form.BtnDeleteClick();
    EXPECT_EQ(Prompter->Count(), 0);
    EXPECT_EQ(Column("select Del from nm_Area"), "0");

    // Granting OperatorRights[8] and showing the form again enables delete.
    OperatorRights[8] = true;
    form.FormShow();
    EXPECT_TRUE(form.BtnDelete->isEnabled());
}

TEST_F(Areas, PickerListsLiveAreasAndAppendsTheSelectedInOrder)
{
    AddAreaRow("A");
    AddAreaRow("B", 1);
    AddAreaRow("C");
    std::vector<TAreaNode> chosen;
    TFrmAreaQuery form(nullptr, chosen);
    form.show();
    EXPECT_FALSE(form.GroupBox1->isVisible());
    // The deleted area B is left out, and the live ones are numbered 1 and 2.
    ASSERT_EQ(Lines(form.LvCitylist), QStringList({"1:A", "2:C"}));
    // Choosing with nothing selected prompts, and the picker stays open.
    form.BtnChoiceClick();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(BoxTexts(), QStringList{"请选择城市信息！"});
    // C is selected before A, but chosen receives them in list order.
    form.LvCitylist->topLevelItem(1)->setSelected(true);
    form.LvCitylist->topLevelItem(0)->setSelected(true);
    form.BtnChoiceClick();
    EXPECT_TRUE(form.Chosen());
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].AreaName, "A");
    EXPECT_EQ(chosen.back().AreaName, "C");

    // The hidden conditions are contains tests, without case as on SQL Server;
    // no match keeps the list.
    form.EdtCity->setText(" c");
    form.BtnQueryClick();
    EXPECT_EQ(Lines(form.LvCitylist), QStringList({"1:C"}));
    form.EdtCity->setText("x");
    form.BtnQueryClick();
    EXPECT_EQ(Lines(form.LvCitylist), QStringList({"1:C"}));
    EXPECT_EQ(BoxTexts().last(), "对不起，没有符合条件的城市");
}

TEST_F(Areas, PickerOnEmptyDatabaseSaysSo)
{
    std::vector<TAreaNode> chosen;
    TFrmAreaQuery form(nullptr, chosen);
    form.show();
    EXPECT_EQ(form.LvCitylist->topLevelItemCount(), 0);
    // An empty result is reported as soon as the picker is shown.
    EXPECT_EQ(BoxTexts(), QStringList{"对不起，没有符合条件的城市"});
}

} // namespace
