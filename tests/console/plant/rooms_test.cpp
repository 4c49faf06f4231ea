/*
 * Drives the front-end room forms (add, modify, the manage list with delete, and the room picker)
 * against rows inserted through the plant fixture. Each test then checks the boxes shown, the
 * stored rows and the run log. PickAreaNext registers its answer for the next modal area picker,
 * so it has to come before the click that opens the picker. Box texts are read back through
 * BoxTexts in the order they were shown.
 */
#include "plant_fixture.h"

#include "console/plant/areafrms.h"
#include "console/plant/townfrms.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

namespace {

using Rooms = PlantTest;

// Picks the area named name in the area picker that comes up next.
void PickAreaNext(const QString& name)
{
    // The handler selects only the row whose column 1 equals name, deselects every other row, then
    // confirms.
    OnModal<TFrmAreaQuery>([name](TFrmAreaQuery& picker) {
        for (int i = 0; i < picker.LvCitylist->topLevelItemCount(); ++i)
            picker.LvCitylist->topLevelItem(i)->setSelected(
                picker.LvCitylist->topLevelItem(i)->text(1) == name);
        picker.BtnChoiceClick();
    });
}

TEST_F(Rooms, AddTakesThePickedAreaAndRefusesLiveNamesOfAnyArea)
{
    // Two areas let a room name held under A clash with an add under B.
    const int a = AddAreaRow("A");
    const int b = AddAreaRow("B");
    AddRoomRow("Taken", a);
    // "Old" exists only as a deleted row (Del 1), so adding it later has to succeed.
    AddRoomRow("Old", a, 1);

    TFrmTownAdd form;
    // The area box is read-only, so only the picker sets it and only Cancel clears it.
    EXPECT_TRUE(form.EdtCity->isReadOnly());
    form.EdtTown->setText("Taken");
    form.BtnOKClick(); // no area chosen yet
    PickAreaNext("B");
    form.BtnAreaNameClick();
    EXPECT_EQ(form.EdtCity->text(), "B");
    form.BtnOKClick(); // a live room of area A bears the name
    form.BtnCancelClick();
    // Cancel empties the area box instead of closing the form, so the next OK is refused again.
    EXPECT_EQ(form.EdtCity->text(), "");
    // The success box and the stored name show "Old" without the spaces, so the add trims the name
    // before checking and storing it.
    form.EdtTown->setText(" Old ");
    form.BtnOKClick(); // the city box was emptied
    PickAreaNext("B");
    form.BtnAreaNameClick();
    form.BtnOKClick(); // only a deleted room bears it
    EXPECT_TRUE(form.Done());
    // One box per OK press, in order.
    EXPECT_EQ(BoxTexts(), QStringList({"'所属城市'不能为空", "机房 Taken 已存在,请重新输入",
                                       "'所属城市'不能为空", "前端机房 Old 添加成功"}));
    EXPECT_EQ(Scalar("select AreaId || ':' || SubAreaType from nm_SubArea where Del = 0 "
                     "and SubAreaName = 'Old'"),
              QString("%1:0").arg(b));
    // Only the successful add writes a run-log line; the refused presses leave none.
    EXPECT_EQ(RunLog(), QStringList{"admin添加前端机房Old成功'"});
}

TEST_F(Rooms, ModifyKeepsTheAreaUnlessPickedAndStoresTextsAsTyped)
{
    const int a = AddAreaRow("A");
    const int b = AddAreaRow("B");
    const int r = AddRoomRow("R", a, 0, 1);
    // The node carries the same values as the row, and the modify form takes its starting area and
    // type from it.
    TSubAreaNode node{r, "R", a, "A", "R scope", 1};
    {
        TFrmTownModify form(nullptr, node);
        EXPECT_EQ(form.CboNetType->currentIndex(), 1);
        // Typed area text is ignored: the area id stays the node's unless the picker chose one.
        form.EdtCity->setText("B"); // typed, not picked
        form.EdtTown->setText(" R2 ");
        form.BtnOKClick();
        EXPECT_TRUE(form.Done());
    }
    EXPECT_EQ(Scalar("select SubAreaName || '|' || AreaId || '|' || SubAreaType from nm_SubArea"),
              QString(" R2 |%1|1").arg(a));
    // A fresh form on the same node, still area A, shows that picking B does move the room.
    TFrmTownModify form(nullptr, node);
    PickAreaNext("B");
    form.BtnAreaNameClick();
    form.BtnOKClick();
    EXPECT_EQ(Scalar("select AreaId from nm_SubArea"), QString::number(b));
}

TEST_F(Rooms, DeleteMarksTheRoomAndItsDevicesOnly)
{
    const int a = AddAreaRow("A");
    const int r1 = AddRoomRow("R1", a);
    const int r2 = AddRoomRow("R2", a);
    AddRoomRow("R3", a);
    // Devices in two rooms show that the delete touches only the chosen room's devices.
    AddDeviceRow("10.0.0.1", r1);
    AddDeviceRow("10.0.0.2", r2);
    CountingTrees trees;
    TFrmTownMan form(nullptr, &trees);
    form.FormShow();
    EXPECT_EQ(form.LvTownlist->columnWidth(3), 0);
    EXPECT_EQ(form.LvTownlist->topLevelItem(0)->text(2), "A");
    // The yes answer is queued before the delete asks for confirmation.
    Prompter->Answer(IDYES);
    Select(form.LvTownlist, "R2");
    form.BtnDeleteClick();
    // The rows are numbered again after the delete, so R3 now shows as 2.
    EXPECT_EQ(Lines(form.LvTownlist), QStringList({"1:R1", "2:R3"}));
    // The rows are only marked Del 1; R1, R3 and the area stay live.
    EXPECT_EQ(Column("select Del from nm_SubArea order by SubAreaId"), "0,1,0");
    EXPECT_EQ(Column("select del from Devicestation order by id"), "0,1");
    EXPECT_EQ(Column("select Del from nm_Area"), "0");
    EXPECT_EQ(RunLog(), QStringList{"admin删除前端机房R2成功"});
    EXPECT_EQ(trees.AreaLoads, 1);
}

TEST_F(Rooms, PickerListsCityNetRoomsOnly)
{
    const int a = AddAreaRow("A");
    AddRoomRow("City", a, 0, 0);
    AddRoomRow("Town", a, 0, 1);
    {
        TFrmTownMan list;
        list.FormShow();
        // The manage list shows both network types, while the picker below lists only type 0.
        EXPECT_EQ(list.LvTownlist->topLevelItemCount(), 2);
        EXPECT_EQ(list.LvTownlist->topLevelItem(1)->text(3), "乡镇网");
    }
    std::vector<TSubAreaNode> chosen;
    TFrmTownQuery picker(nullptr, chosen);
    picker.show();
    EXPECT_EQ(Lines(picker.LvTownlist), QStringList{"1:City"});
    // With nothing selected, the picker shows a box and leaves chosen empty.
    picker.BtnChoiceClick();
    EXPECT_EQ(BoxTexts(), QStringList{"请选择机房信息！"});
    picker.LvTownlist->topLevelItem(0)->setSelected(true);
    picker.BtnChoiceClick();
    // ASSERT stops the test before back() is called on an empty vector.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.back().AreaName, "A");
}

TEST_F(Rooms, NetworkTypeTextsFollowTheLanguageSetting)
{
    const int a = AddAreaRow("A");
    AddRoomRow("C", a, 0, 0);
    AddRoomRow("T", a, 0, 1);
    for (const auto& [language, city, town] :
         {std::tuple{"", "城域网", "乡镇网"}, std::tuple{"English", "City Net", "Town Net"}}) {
        LanguageName = language;
        // The forms are built inside the loop so that each one reads the current LanguageName.
        TFrmTownMan form;
        form.FormShow();
        EXPECT_EQ(form.LvTownlist->topLevelItem(0)->text(3), city);
        EXPECT_EQ(form.LvTownlist->topLevelItem(1)->text(3), town);
        TFrmTownAdd add;
        EXPECT_EQ(add.CboNetType->itemText(0), city);
    }
    // Reset so that later tests see the default texts.
    LanguageName.clear();
}

TEST_F(Rooms, OperatorWithoutTheRightChangesNothing)
{
    AddRoomRow("R", AddAreaRow("A"));
    LogInWithoutRights();
    TFrmTownMan form;
    form.FormShow();
    for (auto* b : {form.BtnAdd, form.BtnModify, form.BtnDelete})
        EXPECT_FALSE(b->isEnabled());
    Select(form.LvTownlist, "R");
    // The double-click and the delete are called directly, past the disabled buttons; neither may
    // raise a box.
    form.LvTownlistDblClick();
    form.BtnDeleteClick();
    EXPECT_EQ(Prompter->Count(), 0);
}

} // namespace
