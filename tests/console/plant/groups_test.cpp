/*
 * Exercises the device-group forms: adding a group with its checked devices, modifying its name
 * and membership, deleting it from the manage form, and picking groups by name. Groups are held in
 * RingNetTb and their members in ringnetdevicetb, and each test reads both back after calling the
 * forms' handlers directly. The fixture builds one room with three live devices, the second of
 * them class two. A helper checks devices in a form by the IP in column 0. Triggers that raise an
 * abort show that the add and modify writes succeed or fail as a whole.
 */
#include "plant_fixture.h"

#include "console/plant/groupfrms.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

namespace {

class Groups : public PlantTest
{
protected:
    void SetUp() override
    {
        PlantTest::SetUp();
        Room = AddRoomRow("R", AddAreaRow("A"));
        // The arguments after the room are class, deleted flag and name, so D2 is the class-two
        // device.
        D1 = AddDeviceRow("10.0.0.1", Room, 1, 0, "d1");
        D2 = AddDeviceRow("10.0.0.2", Room, 2, 0, "d2");
        D3 = AddDeviceRow("10.0.0.3", Room, 1, 0, "d3");
    }
    // Sets each listed device checked when its IP is in ips and unchecked otherwise, so no earlier
    // check mark survives.
    static void Check(TFrmSevDeviceEdit& form, const QStringList& ips)
    {
        for (int i = 0; i < form.lvDevice->topLevelItemCount(); ++i) {
            auto* item = form.lvDevice->topLevelItem(i);
            item->setCheckState(0, ips.contains(item->text(0)) ? Qt::Checked : Qt::Unchecked);
        }
    }
    QString Members(int netId)
    {
        // Returns the member ids in insertion order, joined by commas; an empty string means the
        // group has no members.
        return Column("select stationid from ringnetdevicetb where netid = ? order by rowid",
                      {netId});
    }
    int Room = 0, D1 = 0, D2 = 0, D3 = 0;
};

TEST_F(Groups, NamesOfLiveAndDeletedGroupsAreTakenInAddAndModify)
{
    AddGroupRow("Live");
    AddGroupRow("Gone", 1);
    const int mine = AddGroupRow("Mine");
    // A name held by a live group, or after trimming by a deleted one, is refused by both forms:
    // Result stays -1 and Changed stays false.
    for (const QString name : {"Live", " Gone "}) {
        TFrmSevDeviceAdd add;
        add.FormShow();
        add.edtName->setText(name);
        add.BtnOKClick();
        EXPECT_EQ(add.Result(), -1);
        TFrmSevDeviceModify modify(nullptr, mine);
        modify.FormShow();
        modify.edtName->setText(name);
        modify.BtnOKClick();
        EXPECT_FALSE(modify.Changed());
    }
    // Two names times two forms give four identical boxes.
    EXPECT_EQ(BoxTexts(), QStringList(4, "该分组名称已经存在，请重新输入"));
    TFrmSevDeviceModify same(nullptr, mine); // its own name is no obstacle
    same.FormShow();
    same.BtnOKClick();
    EXPECT_TRUE(same.Changed());
    // A name of blanks only is refused with its own prompt, and no row was added by any refused
    // press.
    TFrmSevDeviceAdd empty;
    empty.edtName->setText("  ");
    empty.BtnOKClick();
    EXPECT_EQ(BoxTexts().last(), "请输入分组名称");
    EXPECT_EQ(Scalar("select count(*) from RingNetTb"), "3");
}

TEST_F(Groups, AddWritesTheGroupAndTheCheckedDevices)
{
    // A deleted device is not offered for membership.
    AddDeviceRow("10.0.0.9", Room, 1, 1, "deleted");
    struct Case
    {
        QString Name;
        QStringList Checked;
        QString Members;
    };
    const QList<Case> cases{{"none", {}, ""},
                            {"two", {"10.0.0.3", "10.0.0.1"}, QString("%1,%2").arg(D1).arg(D3)}};
    for (const Case& c : cases) {
        TFrmSevDeviceAdd form;
        form.FormShow();
        EXPECT_EQ(form.lvDevice->topLevelItemCount(), 3); // live devices only
        EXPECT_EQ(form.lvDevice->topLevelItem(1)->text(6), "二类");
        form.edtName->setText(c.Name);
        Check(form, c.Checked);
        form.BtnOKClick();
        // Result holds the new NetId, so a positive value means the add succeeded.
        ASSERT_GT(form.Result(), 0);
        EXPECT_EQ(Scalar("select Name from RingNetTb where NetId = ?", {form.Result()}), c.Name);
        EXPECT_EQ(Members(form.Result()), c.Members);
    }
    EXPECT_EQ(RunLog(), QStringList({"admin添加组none成功", "admin添加组two成功"}));
}

TEST_F(Groups, FailingMemberInsertLeavesNeitherGroupNorMembers)
{
    // Only the member insert for D3 is refused, yet the group row and D1's member row must go with
    // it.
    Exec(QString("create trigger no_d3 before insert on ringnetdevicetb when new.stationid = %1 "
                 "begin select raise(abort, 'refused'); end")
             .arg(D3));
    TFrmSevDeviceAdd form;
    form.FormShow();
    form.edtName->setText("G");
    Check(form, {"10.0.0.1", "10.0.0.3"});
    form.BtnOKClick();
    EXPECT_EQ(form.Result(), -1);
    EXPECT_EQ(Scalar("select count(*) from RingNetTb"), "0");
    EXPECT_EQ(Scalar("select count(*) from ringnetdevicetb"), "0");
    EXPECT_EQ(BoxTexts(), QStringList{"组：G 修改失败！"});
    EXPECT_EQ(RunLog(), QStringList{"admin添加组G失败"});

    // The modify form: the old name and members stay.
    const int g = AddGroupRow("Old", 0, {D1});
    // The same trigger now refuses D3 as a new member of an existing group.
    TFrmSevDeviceModify modify(nullptr, g);
    modify.FormShow();
    modify.edtName->setText("New");
    Check(modify, {"10.0.0.2", "10.0.0.3"});
    modify.BtnOKClick();
    EXPECT_FALSE(modify.Changed());
    EXPECT_EQ(Scalar("select Name from RingNetTb where NetId = ?", {g}), "Old");
    // Membership is replaced as a whole or not at all, so D1 alone remains.
    EXPECT_EQ(Members(g), QString::number(D1));
}

TEST_F(Groups, ModifyReplacesTheMembershipAndDropsDeletedDevices)
{
    const int g = AddGroupRow("G", 0, {D2, D3});
    // D3 is deleted after joining, so the manage form and the modify form treat it differently.
    Exec("update Devicestation set del = 1 where id = ?", {D3});
    {
        TFrmSevDeviceManage manage;
        manage.FormShow();
        Select(manage.LvManage, "G");
        manage.LvManageClick();
        EXPECT_EQ(manage.LvDevice->topLevelItemCount(), 2); // the deleted member still shows
        EXPECT_EQ(manage.LvDevice->topLevelItem(0)->text(7), "二类");
    }
    TFrmSevDeviceModify form(nullptr, g);
    form.FormShow();
    EXPECT_EQ(form.edtName->text(), "G");
    // The modify list holds only live devices, members first: D2 checked, then D1 unchecked, with
    // D3 gone.
    ASSERT_EQ(form.lvDevice->topLevelItemCount(), 2);
    EXPECT_EQ(form.lvDevice->topLevelItem(0)->text(0), "10.0.0.2"); // members first, checked
    EXPECT_EQ(form.lvDevice->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(form.lvDevice->topLevelItem(1)->checkState(0), Qt::Unchecked);
    // Checking only D1 removes D2 and also drops the deleted D3 from the membership.
    Check(form, {"10.0.0.1"});
    form.BtnOKClick();
    EXPECT_TRUE(form.Changed());
    EXPECT_EQ(Members(g), QString::number(D1));
    EXPECT_EQ(RunLog(), QStringList{"admin修改组G成功"});
}

TEST_F(Groups, DeleteKeepsMembersAndRenumbers)
{
    AddGroupRow("A");
    const int b = AddGroupRow("B", 0, {D1});
    AddGroupRow("C");
    CountingTrees trees;
    // The counting tree records how often the group tree is reloaded.
    TFrmSevDeviceManage form(nullptr, &trees);
    form.FormShow();
    Select(form.LvManage, "A");
    form.LvManageClick();
    // Clicking a group fills the device list with its members: none for A, one for B.
    EXPECT_EQ(form.LvDevice->topLevelItemCount(), 0);
    Select(form.LvManage, "B");
    form.LvManageClick();
    EXPECT_EQ(form.LvDevice->topLevelItemCount(), 1);
    Prompter->Answer(IDYES);
    // Delete acts on the last clicked group, B, after the queued yes.
    form.BtnDeleteClick();
    EXPECT_EQ(Lines(form.LvManage), QStringList({"1:A", "2:C"}));
    EXPECT_EQ(form.LvDevice->topLevelItemCount(), 0);
    // The group is only flagged deleted, and its member rows stay in ringnetdevicetb.
    EXPECT_EQ(Scalar("select Del from RingNetTb where NetId = ?", {b}), "1");
    EXPECT_EQ(Members(b), QString::number(D1));
    EXPECT_EQ(trees.GroupLoads, 1);
    EXPECT_EQ(RunLog(), QStringList{"admin删除分组管理B成功"});
}

TEST_F(Groups, PickerStartsEmptyAndFindsContainedNames)
{
    AddGroupRow("Ring North");
    AddGroupRow("Ring South");
    AddGroupRow("North old", 1);
    std::vector<TRingNet> chosen;
    TFrmSevDeviceQuery form(nullptr, chosen);
    form.show();
    // The picker shows nothing until a query runs.
    EXPECT_EQ(form.LvManage->topLevelItemCount(), 0);
    // The query trims and ignores case, so it matches "Ring North" but not the deleted "North
    // old".
    form.edtName->setText(" north ");
    form.BtnQueryClick();
    EXPECT_EQ(Lines(form.LvManage), QStringList{"1:Ring North"});
    form.edtName->setText("west");
    // A query with no results keeps the previous list and says so.
    form.BtnQueryClick();
    EXPECT_EQ(Lines(form.LvManage), QStringList{"1:Ring North"});
    form.edtName->clear();
    // An empty name lists every live group without a message box.
    form.BtnQueryClick();
    EXPECT_EQ(form.LvManage->topLevelItemCount(), 2);
    form.BtnChoiceClick();
    EXPECT_EQ(BoxTexts(), QStringList({"对不起，没有符合条件的分组", "请选择分组信息！"}));
    Select(form.LvManage, "Ring South");
    form.BtnChoiceClick();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].Name, "Ring South");
}

TEST_F(Groups, OperatorWithoutTheRightChangesNothing)
{
    AddGroupRow("G");
    LogInWithoutRights();
    TFrmSevDeviceManage form;
    form.FormShow();
    for (auto* b : {form.BtnAdd, form.BtnModify, form.BtnDelete})
        EXPECT_FALSE(b->isEnabled());
    // Only the query button stays usable.
    EXPECT_TRUE(form.BtnQuery->isEnabled());
    Select(form.LvManage, "G");
    // Handlers reached directly still refuse silently, so no box is shown.
    form.LvManageDblClick();
    form.BtnDeleteClick();
    EXPECT_EQ(Prompter->Count(), 0);
}

} // namespace
