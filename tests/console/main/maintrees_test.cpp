// The plant tree and the group tree of the main window: read one branch at a
// time, rebuilt after changes with the open branches kept, the device
// menu's rights and popups.
#include "mainfixture.h"

#include "console/devices/devicemodifyfrm.h"
#include "console/devices/devicewindows.h"
#include "console/main/planttree.h"
#include "console/plant/areafrms.h"
#include "console/plant/groupfrms.h"
#include "console/rights.h"
#include "core/ui/uedit.h"
#include "tests/support/timescale.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>

namespace {

using MainTrees = MainPlantTest;

TEST_F(MainTrees, BranchesAreReadWhenOpened)
{
    const int hz = AddArea("杭州");
    AddArea("gone", 1);
    const int empty = AddArea("空城");
    const int room = AddRoom(hz, "余杭前端");
    const int quiet = AddRoom(hz, "临平前端");
    AddDevice(room, 7, "otx-1");
    AddDevice(room, 7, "otx-2");
    AddDevice(room, 9, "dor-1");
    AddDevice(quiet, 11, "deleted oa", "10.0.0.9", "public", "M", 1);
    Exec("insert into othdevlist (devname, ip, mac) values ('ups-1', '10.0.0.50', 'public')");

    auto w = Open();
    QTreeWidget* tree = w->PlantTree();
    EXPECT_EQ(Roots(tree), (QStringList{"杭州", "空城", "其他类型"}));
    // The areas and the other devices are open; nothing below the rooms
    // has been read.
    QTreeWidgetItem* area = tree->topLevelItem(0);
    EXPECT_EQ(Captions(area), (QStringList{"余杭前端", "临平前端"}));
    EXPECT_EQ(Captions(tree->topLevelItem(2)), QStringList{"ups-1"});
    EXPECT_EQ(CountOfKind(tree, NodeDevice), 0);
    // An area without rooms has no expand button once opened.
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 0);
    (void)empty;

    QTreeWidgetItem* yuhang = area->child(0);
    yuhang->setExpanded(true);
    EXPECT_EQ(Captions(yuhang), (QStringList{"下行光收", "外调制光发"}));
    yuhang->child(1)->setExpanded(true);
    EXPECT_EQ(Captions(yuhang->child(1)), (QStringList{"otx-1", "otx-2"}));
    // A room whose devices are all deleted shows no kind.
    area->child(1)->setExpanded(true);
    EXPECT_EQ(area->child(1)->childCount(), 0);
}

TEST_F(MainTrees, RebuildKeepsOpenBranchesAndShowsChanges)
{
    const int hz = AddArea("杭州");
    const int room = AddRoom(hz, "余杭前端");
    AddDevice(room, 7, "otx-1");
    auto w = Open();
    Find(w->PlantTree(), "余杭前端")->setExpanded(true);
    QTreeWidgetItem* kind = Find(w->PlantTree(), "外调制光发");
    ASSERT_NE(kind, nullptr);
    kind->setExpanded(true);
    AddDevice(room, 7, "otx-2");
    AddDevice(room, 6, "otd-1");

    w->RebuildTrees();
    kind = Find(w->PlantTree(), "外调制光发");
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->isExpanded());
    EXPECT_EQ(Captions(kind), (QStringList{"otx-1", "otx-2"}));
    EXPECT_NE(Find(w->PlantTree(), "直接调制光发"), nullptr);
    EXPECT_EQ(Find(w->PlantTree(), "otd-1"), nullptr); // its kind stays closed

    // Refresh of one node reads it again.
    AddDevice(room, 7, "otx-3");
    w->PlantTree()->setCurrentItem(kind);
    w->miRefreshClick();
    EXPECT_EQ(Captions(kind), (QStringList{"otx-1", "otx-2", "otx-3"}));

    // Without any live area the roots shown stay, and no other-devices root
    // comes.
    Exec("update nm_Area set Del = 1");
    Exec("insert into othdevlist (devname, ip, mac) values ('ups-1', '10.0.0.50', 'public')");
    w->RebuildTrees();
    EXPECT_EQ(Roots(w->PlantTree()), QStringList{"杭州"});
}

// The area form opened from the menu refreshes the open window's tree: the
// new area shows at once, the open branches stay open and a closed branch
// is still not read.
TEST_F(MainTrees, AnAreaAddedThroughItsFormShowsWithoutARestart)
{
    const int hz = AddArea("杭州");
    const int room = AddRoom(hz, "余杭前端");
    AddDevice(room, 7, "otx-1");
    AddDevice(room, 9, "dor-1");
    auto w = Open();
    Find(w->PlantTree(), "余杭前端")->setExpanded(true);
    Find(w->PlantTree(), "外调制光发")->setExpanded(true);

    OnModal<TFrmAreaMan>([](TFrmAreaMan& man) {
        OnModal<TFrmAreaNew>([](TFrmAreaNew& add) {
            add.EdtCity->setText("宁波");
            add.EdtArea->setText("浙东");
            add.BtnOKClick();
        });
        man.BtnAddClick();
        man.reject();
    });
    w->Item("miManage_City")->trigger();

    EXPECT_EQ(Roots(w->PlantTree()), (QStringList{"杭州", "宁波"}));
    QTreeWidgetItem* kind = Find(w->PlantTree(), "外调制光发");
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->isExpanded());
    EXPECT_EQ(Captions(kind), QStringList{"otx-1"});
    EXPECT_EQ(Find(w->PlantTree(), "dor-1"), nullptr);
}

TEST_F(MainTrees, GroupsListTheirMembersEvenDeletedDevices)
{
    const int room = AddRoom(AddArea("杭州"), "余杭前端");
    const int live = AddDevice(room, 9, "dor-live");
    const int gone = AddDevice(room, 9, "dor-gone", "10.0.0.2", "public", "M", 1);
    const int removed = AddDevice(room, 9, "dor-removed");
    auto w0 = Open();
    EXPECT_FALSE(w0->findChild<QPushButton*>("pnlNetDevice")->isVisible());
    w0.reset();

    const int group = AddGroup("环网一");
    Exec("insert into ringnetdevicetb (stationid, netid, del) values (?, ?, 0), (?, ?, 0), "
         "(?, ?, 1)",
         {live, group, gone, group, removed, group});
    auto w = Open();
    EXPECT_TRUE(w->findChild<QPushButton*>("pnlNetDevice")->isVisible());
    EXPECT_EQ(Roots(w->GroupTree()), QStringList{"环网一"});
    w->GroupTree()->topLevelItem(0)->setExpanded(true);
    EXPECT_EQ(Captions(w->GroupTree()->topLevelItem(0)), (QStringList{"dor-live", "dor-gone"}));
}

TEST_F(MainTrees, AddingOrModifyingAGroupFromThePopupRebuildsTheGroupTree)
{
    const int room = AddRoom(AddArea("杭州"), "余杭前端");
    const int device = AddDevice(room, 9, "dor-1");
    const int group = AddGroup("环网一");
    Exec("insert into ringnetdevicetb (stationid, netid, del) values (?, ?, 0)", {device, group});
    auto w = Open();
    w->GroupTree()->topLevelItem(0)->setExpanded(true);
    w->GroupTree()->setCurrentItem(Find(w->GroupTree(), "dor-1"));
    int opened = 0;
    OnModal<TFrmSevDeviceModify>([&opened](TFrmSevDeviceModify& form) {
        ++opened;
        EXPECT_EQ(form.edtName->text(), "环网一");
        form.edtName->setText("环网二");
        form.BtnOKClick();
    });
    w->Item("N23")->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Roots(w->GroupTree()), QStringList{"环网二"});

    // Nothing selected: no form.
    w->GroupTree()->setCurrentItem(nullptr);
    w->Item("N23")->trigger();
    EXPECT_EQ(opened, 1);

    // A group added from the same popup shows at once.
    OnModal<TFrmSevDeviceAdd>([](TFrmSevDeviceAdd& form) {
        form.edtName->setText("环网三");
        form.BtnOKClick();
    });
    w->Item("N20")->trigger();
    EXPECT_EQ(Roots(w->GroupTree()), (QStringList{"环网二", "环网三"}));
}

TEST_F(MainTrees, ADeviceFormOwnedByTheWindowRebuildsItsPlantTree)
{
    const int room = AddRoom(AddArea("杭州"), "余杭前端");
    AddDevice(room, 9, "dor-1");
    auto w = Open();
    QTreeWidgetItem* roomItem = Find(w->PlantTree(), "余杭前端");
    ASSERT_NE(roomItem, nullptr);
    roomItem->setExpanded(true);
    Find(w->PlantTree(), "下行光收")->setExpanded(true);
    ASSERT_NE(Find(w->PlantTree(), "dor-1"), nullptr);
    AddDevice(room, 9, "dor-2", "10.0.0.2");
    QDialog form(w.get()); // a device form opened from another form of the window
    QDialog inner(&form);
    PlantTreeChanged(&inner);
    EXPECT_NE(Find(w->PlantTree(), "dor-2"), nullptr);
    PlantTreeChanged(nullptr); // a form without an owner changes nothing
}

TEST_F(MainTrees, TenThousandDevicesOpenWithoutBeingRead)
{
    const int area = AddArea("大城");
    QVariantList rows;
    for (int r = 0; r < 100; ++r)
        rows << AddRoom(area, QStringLiteral("前端%1").arg(r));
    {
        DbTransaction t(DMConnect->connHFC);
        for (int i = 0; i < 10000; ++i)
            AddDevice(rows[i % 100].toInt(), (i / 100) % 2 ? 7 : 9,
                      QStringLiteral("dev-%1").arg(i));
        t.Commit();
    }
    QElapsedTimer clock;
    clock.start();
    auto w = Open();
    const qint64 opening = clock.elapsed();
    EXPECT_LT(opening, testsupport::ScaledMs(3000));
    EXPECT_EQ(CountOfKind(w->PlantTree(), NodeDevice), 0);
    // One room kind at a time.
    QTreeWidgetItem* room = w->PlantTree()->topLevelItem(0)->child(0);
    room->setExpanded(true);
    room->child(0)->setExpanded(true);
    EXPECT_EQ(CountOfKind(w->PlantTree(), NodeDevice), 50);
}

TEST_F(MainTrees, PopupsFitTheNodeAndRightsGateTheDeviceItems)
{
    const int room = AddRoom(AddArea("杭州"), "余杭前端");
    AddDevice(room, 9, "dor-1");
    AddDevice(room, 7, "otx-1");
    Exec("insert into othdevlist (devname, ip, mac) values ('ups-1', '10.0.0.50', 'public')");
    auto w = Open();
    QTreeWidget* tree = w->PlantTree();
    QTreeWidgetItem* roomNode = Find(tree, "余杭前端");
    roomNode->setExpanded(true);
    for (int i = 0; i < roomNode->childCount(); ++i)
        roomNode->child(i)->setExpanded(true);
    struct Case
    {
        const char* Node;
        const char* Menu;
    };
    for (const Case& c :
         {Case{"杭州", "pmDevice"}, Case{"余杭前端", "pmDevice"}, Case{"dor-1", "pmDeviceGet"},
          Case{"ups-1", "pmothDevice"}, Case{"其他类型", "pmothDevice"}}) {
        QMenu* menu = w->PopupFor(tree, Find(tree, c.Node));
        ASSERT_NE(menu, nullptr) << c.Node;
        EXPECT_EQ(menu->objectName(), c.Menu) << c.Node;
        EXPECT_EQ(tree->currentItem()->text(0), c.Node);
    }
    EXPECT_EQ(w->PopupFor(tree, nullptr), nullptr); // beside a node

    // An operator whose receiver rights forbid collecting: a double click on
    // the receiver opens nothing, a transmitter (no rights page) keeps the
    // state the receiver left.
    CurrentOperator.IsManager = 0;
    ParseRightsString(0, QStringLiteral("1111111111") + "000000" + "011000");
    w->tvDeviceClick(Find(tree, "dor-1"));
    EXPECT_FALSE(w->Item("miGetInfo")->isEnabled());
    EXPECT_TRUE(w->Item("N10")->property("rightOff").toBool() == false);
    w->tvDeviceDblClick();
    EXPECT_EQ(w->CurrentPanel(), nullptr);
    EXPECT_EQ(w->ParameterList()->topLevelItemCount(), 0);
    w->tvDeviceClick(Find(tree, "otx-1"));
    EXPECT_FALSE(w->Item("miGetInfo")->isEnabled());
    // The transmitter keeps the receiver's alarm-setting right; forms with an
    // opener are enabled.
    for (const char* item : {"miSetParameter", "N10", "X1", "N20", "N23"})
        EXPECT_TRUE(w->Item(item)->isEnabled()) << item;
    EXPECT_FALSE(w->Item("miSetAlarm")->isEnabled());
}

// The device record is read by the node's key: of two devices at one
// address the selected one opens, and a device whose row is gone opens an
// empty record, which cannot be written back.
TEST_F(MainTrees, TheDeviceRecordIsTheSelectedNodesRow)
{
    const int room = AddRoom(AddArea("杭州"), "余杭前端");
    AddDevice(room, 7, "otx-first", "10.0.0.5");
    const int second = AddDevice(room, 7, "otx-second", "10.0.0.5");
    auto w = Open();
    QTreeWidget* tree = w->PlantTree();
    QTreeWidgetItem* roomNode = Find(tree, "余杭前端");
    roomNode->setExpanded(true);
    roomNode->child(0)->setExpanded(true);
    tree->setCurrentItem(Find(tree, "otx-second"));

    QString name, ip;
    OnModal<TFrmDeviceModify>([&](TFrmDeviceModify& form) {
        name = form.EdtDeviceName->text();
        ip = form.EdtDeviceIP->text();
        form.BtnExitClick();
    });
    w->Item("X1")->trigger();
    EXPECT_EQ(name, "otx-second");
    EXPECT_EQ(ip, "10.0.0.5");

    // Gone since the tree was built (the form rebuilt it, so the node is
    // selected again).
    Exec("delete from Devicestation where id = ?", {second});
    ASSERT_NE(Find(tree, "otx-second"), nullptr);
    tree->setCurrentItem(Find(tree, "otx-second"));
    bool opened = false;
    OnModal<TFrmDeviceModify>([&](TFrmDeviceModify& form) {
        opened = true;
        name = form.EdtDeviceName->text();
        ip = form.EdtDeviceIP->text();
        form.EdtDeviceIP->setText("10.0.0.6");
        form.EdtDeviceName->setText("typed");
        form.EdtSubAreaName->setText("余杭前端");
        form.EdtAddress->setText("somewhere");
        form.BtnUpdateClick();
        form.BtnExitClick();
    });
    w->up_deviceExecute();
    EXPECT_TRUE(opened);
    EXPECT_EQ(name, "");
    EXPECT_EQ(ip, "");
    EXPECT_EQ(BoxTexts().value(BoxTexts().size() - 1), "设备更新不成功");
    EXPECT_EQ(Scalar("select count(*) from Devicestation where name = 'typed'"), "0");
    // The tree is rebuilt after the form: the gone device has left it.
    EXPECT_EQ(Find(tree, "otx-second"), nullptr);
}

TEST_F(MainTrees, DeletingAnOtherDeviceKeepsItsValueRows)
{
    AddArea("杭州");
    Exec("insert into othdevlist (devname, ip, mac) values ('ups-1', '10.0.0.50', 'public'), "
         "('ups-2', '10.0.0.51', 'public')");
    Exec("insert into oidlist (device, name) values ('ups-1', 'x')");
    auto w = Open();
    w->PlantTree()->setCurrentItem(Find(w->PlantTree(), "ups-1"));
    w->Delete1Click();
    EXPECT_EQ(Find(w->PlantTree(), "ups-1"), nullptr);
    EXPECT_NE(Find(w->PlantTree(), "ups-2"), nullptr);
    EXPECT_EQ(Scalar("select count(*) from oidlist where device = 'ups-1'"), "1");
}

} // namespace
