/*
 * Exercises the head-end forms: adding and modifying a head-end kept in HEBase, and the manage
 * form listing head-ends with the class-one devices that share their IP. It also covers deleting
 * either a head-end or a device, the picker, and the rights checks on buttons and menu entries.
 * Forms are driven by calling their handlers, and message boxes are recorded by Prompter, on which
 * yes/no answers are queued before the handler asks. OnModal hooks a modal window opened by a
 * handler, so the test can inspect it and close it.
 */
#include "plant_fixture.h"

#include "console/devices/devicequeryfrm.h"
#include "console/devices/forcesearchfrm.h"
#include "console/plant/hefrms.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QDateTimeEdit>

namespace {

using HeadEnds = PlantTest;

TEST_F(HeadEnds, AddChecksTheAddressAndStaysOpen)
{
    AddHeadEndRow("10.1.1.1", "live");
    AddHeadEndRow("10.1.1.2", "gone", 1);
    struct Case
    {
        QString Ip, Name, Box;
        int Rows; // live head-ends afterwards
    };
    // One form takes all five presses, and refusals leave it open. An IP held only by a deleted
    // head-end is accepted once, then refused on the second press because its new row is live. An
    // address with a leading blank is matched after trimming but echoed as typed.
    const Case cases[] = {
        {"10.1.1", "n", "请输入正确的IP地址", 1},
        {"10.1.1.9", "", "HE名称不能为空", 1},
        {" 10.1.1.1", "n", "'IP地址为  10.1.1.1 的HE已存在'", 1},
        {"10.1.1.2", "new", "new 增加成功", 2},
        {"10.1.1.2", "new", "'IP地址为 10.1.1.2 的HE已存在'", 2}, // a second press
    };
    TFrmHEAdd form;
    // The chosen date is stored in fixdate as yyyy-MM-dd HH:mm:ss.
    form.calDateTime->setDateTime(QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9)));
    for (const Case& c : cases) {
        form.EdtHEIP->setText(c.Ip);
        form.EdtHEName->setText(c.Name);
        form.BtnOKClick();
        EXPECT_EQ(BoxTexts().last(), c.Box) << c.Ip.toStdString();
        EXPECT_EQ(Scalar("select count(*) from HEBase where del = 0"), QString::number(c.Rows));
    }
    // Done stays set by the one success even though later presses failed.
    EXPECT_TRUE(form.Done());
    EXPECT_EQ(Scalar("select fixdate from HEBase where name = 'new'"), "2025-05-06 07:08:09");
    EXPECT_EQ(RunLog(), QStringList{"admin添加HEnew成功"});
}

TEST_F(HeadEnds, ClickingAHeadEndListsItsClassOneDevices)
{
    const int room = AddRoomRow("R", AddAreaRow("A"));
    AddHeadEndRow("10.1.1.1", "he1");
    AddHeadEndRow("10.1.1.2", "he2");
    AddDeviceRow("10.1.1.1", room, 1, 0, "one");
    AddDeviceRow("10.1.1.1", room, 2, 0, "two");
    AddDeviceRow("10.1.1.1", room, 1, 1, "deleted");
    AddDeviceRow("10.1.1.5", room, 1, 0, "elsewhere");
    TFrmHEMan form;
    form.FormShow();
    // Head-ends are listed by IP and numbered. Before any click, the device list holds both live
    // class-one devices, "one" and "elsewhere".
    EXPECT_EQ(Lines(form.LvHE), QStringList({"1:10.1.1.1", "2:10.1.1.2"}));
    EXPECT_EQ(form.LvDevice->topLevelItemCount(), 2);
    // The third argument of Select chooses the column to match, here the name.
    Select(form.LvHE, "he1", 2);
    form.LvHEClick();
    // Only live class-one devices whose IP equals the head-end's remain, so the class-two, deleted
    // and other-address devices are left out.
    ASSERT_EQ(form.LvDevice->topLevelItemCount(), 1);
    const auto* row = form.LvDevice->topLevelItem(0);
    EXPECT_EQ(row->text(2), "one");
    EXPECT_EQ(row->text(4), "直接调制光发");
    EXPECT_EQ(row->text(6), "2026-01-02 03:04:05");
    EXPECT_EQ(row->text(7), "一类");
    Select(form.LvHE, "he2", 2);
    form.LvHEClick();
    EXPECT_EQ(form.LvDevice->topLevelItemCount(), 0);

    // After the language switch, showing the form again rebuilds the texts in English. The name is
    // cleared afterwards so later tests get the default language.
    LanguageName = "English";
    form.FormShow();
    EXPECT_EQ(form.LvDevice->topLevelItem(0)->text(4), "Direct modulation optical transmitter");
    EXPECT_EQ(form.LvDevice->topLevelItem(0)->text(7), "Cat One");
    LanguageName.clear();
}

TEST_F(HeadEnds, DeleteTakesTheHeadEndFirstThenADeviceWithReloads)
{
    const int room = AddRoomRow("R", AddAreaRow("A"));
    AddHeadEndRow("10.1.1.1", "he1");
    AddHeadEndRow("10.1.1.2", "he2");
    AddDeviceRow("10.1.1.1", room, 1, 0, "one");
    AddDeviceRow("10.1.1.1", room, 1, 0, "other");
    CountingTrees trees;
    TFrmHEMan form(nullptr, &trees);
    form.FormShow();
    // With nothing selected, delete only prompts.
    form.BtnDeleteClick();
    EXPECT_EQ(BoxTexts().last(), "请选择要删除的HE或者设备");

    Select(form.LvHE, "he1", 2);
    Select(form.LvDevice, "one", 2);
    Prompter->Answer(IDYES);
    // With both a head-end and a device selected, only the head-end is deleted. Its devices stay
    // live and no device reload is flagged.
    form.BtnDeleteClick();
    // Box 0 is the earlier prompt, so box 1 is the head-end question.
    EXPECT_EQ(Prompter->Boxes()[1].Text, "确实要删除该HE吗？");
    EXPECT_EQ(Lines(form.LvHE), QStringList{"1:10.1.1.2"});
    EXPECT_EQ(Column("select del from HEBase order by id"), "1,0");
    EXPECT_EQ(Column("select del from Devicestation order by id"), "0,0");
    EXPECT_FALSE(ExistDeviceReload);

    // With only a device selected, that device is deleted and the device list renumbered. Both
    // reload flags are set and the area tree is loaded once.
    form.LvHE->clearSelection();
    Select(form.LvDevice, "one", 2);
    Prompter->Answer(IDYES);
    form.BtnDeleteClick();
    EXPECT_EQ(Lines(form.LvDevice), QStringList{"1:10.1.1.1"});
    EXPECT_EQ(form.LvDevice->topLevelItem(0)->text(2), "other");
    EXPECT_EQ(Column("select del from Devicestation order by id"), "1,0");
    EXPECT_TRUE(ExistDeviceReload);
    EXPECT_TRUE(SpecialDeviceReload);
    EXPECT_EQ(trees.AreaLoads, 1);
    EXPECT_EQ(BoxTexts().last(), "设备 one 删除成功");
    EXPECT_EQ(RunLog(), QStringList({"admin删除HEhe1成功", "admin删除设备one成功"}));
}

TEST_F(HeadEnds, ModifyUpdatesTheRowAndStaysOpen)
{
    const int id = AddHeadEndRow("10.1.1.1", "he1");
    AddHeadEndRow("10.1.1.2", "he2");
    TFrmHEModify form(nullptr, THEBase{id, "he1", "10.1.1.1",
                                       QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6)), "roof"});
    EXPECT_EQ(form.calDateTime->dateTime().date(), QDate(2026, 2, 3));
    form.EdtHEIP->setText("10.1.1.2 "); // another live head-end's address is no obstacle
    form.EdtHEName->setText("renamed");
    // The address is stored trimmed, while fixdate keeps the date passed in with the row.
    form.BtnOKClick();
    EXPECT_TRUE(form.Done());
    EXPECT_EQ(Scalar("select IP || '|' || name || '|' || fixdate from HEBase where id = ?", {id}),
              "10.1.1.2|renamed|2026-02-03 04:05:06");
    EXPECT_EQ(BoxTexts(), QStringList{"renamed 修改成功"});
}

TEST_F(HeadEnds, PickerFindsByContainedTextsAndNeedsASelection)
{
    AddHeadEndRow("10.1.1.1", "North");
    AddHeadEndRow("10.2.1.1", "South");
    AddHeadEndRow("10.2.9.9", "Old", 1);
    std::vector<THEBase> chosen;
    TFrmHEQuery form(nullptr, chosen);
    // The picker starts empty.
    EXPECT_EQ(form.LvResult->topLevelItemCount(), 0);
    form.EdtHEIP->setText("10.2");
    form.BtnQueryClick();
    EXPECT_EQ(Lines(form.LvResult), QStringList{"1:10.2.1.1"});
    // Both fields now apply together, so "10.2" with a name containing "north" matches nothing and
    // the list keeps its last result.
    form.EdtHEName->setText("north");
    form.BtnQueryClick();
    EXPECT_EQ(Lines(form.LvResult), QStringList{"1:10.2.1.1"});
    form.BtnSelectClick();
    EXPECT_EQ(BoxTexts(), QStringList({"对不起，没有符合条件的HE", "请选择HE信息"}));
    Select(form.LvResult, "South", 2);
    form.BtnSelectClick();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].Name, "South");
}

TEST_F(HeadEnds, OperatorWithoutTheRightOnlyQueries)
{
    AddHeadEndRow("10.1.1.1", "he1");
    LogInWithoutRights();
    TFrmHEMan form;
    form.FormShow();
    for (auto* b : {form.BtnAdd, form.BtnModify, form.BtnDelete})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(form.pmHEAdd->isEnabled());
    EXPECT_FALSE(form.pmHEModify->isEnabled());
    EXPECT_TRUE(form.BtnQuery->isEnabled());
    Select(form.LvHE, "he1", 2);
    // Double-click and delete reached directly do nothing, and do not even ask the queued
    // question.
    form.LvHEDblClick();
    Prompter->Answer(IDYES);
    form.BtnDeleteClick();
    EXPECT_EQ(Prompter->Count(), 0);
    // Adding devices needs the right; finding them does not.
    EXPECT_FALSE(form.pmAddDevice->isEnabled());
    EXPECT_TRUE(form.pmDeviceQuery->isEnabled());
}

// The device entries open the device administration's windows: adding a
// device is the forced registration with class one chosen, finding one the
// device query.
TEST_F(HeadEnds, DeviceEntriesOpenTheDeviceWindows)
{
    // With the default login the add-device entry is enabled.
    TFrmHEMan form;
    form.FormShow();
    ASSERT_TRUE(form.pmAddDevice->isEnabled());
    bool classOne = false;
    // The handler opens the dialog modally. This callback checks that class one is preselected and
    // closes the dialog so the call returns.
    OnModal<TFrmForceSearch>([&](TFrmForceSearch& f) {
        classOne = f.RdoType1->isChecked() && !f.RdoType2->isChecked();
        f.close();
    });
    form.pmAddDeviceClick();
    EXPECT_TRUE(classOne);

    bool queried = false;
    // The query window only has to open.
    OnModal<TFrmDeviceQuery>([&](TFrmDeviceQuery& f) {
        queried = true;
        f.close();
    });
    form.pmDeviceQueryClick();
    EXPECT_TRUE(queried);
}

} // namespace
