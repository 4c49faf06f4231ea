// The device modification: a device registered at one address is moved to
// the simulated device's address; its module count is checked and its
// property rows rebuilt from what the device reports.
#include "console/devices/devicemodifyfrm.h"
#include "console/devices/devicerows.h"
#include "console/plant/townfrms.h"
#include "core/jobs/regsql.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"
#include "devices_fixture.h"

#include <QDateTimeEdit>

namespace {

class DeviceModifyTest : public DevicesTest
{
protected:
    // An external modulation transmitter at an old address with its modules
    // noted and one stale threshold row.
    TDeviceNode Registered(int modules)
    {
        // Each module row carries non-empty nameFrMib, Tosend and front. After a successful update
        // these are expected to be empty. The threshold row with MODULEID -99 is expected to be
        // gone.
        const int id = AddDevice({.IP = "10.9.9.9", .Name = "old name"});
        for (int i = 1; i <= modules; ++i)
            Exec("insert into moduleinfo (StationID, mdINDEX, mdname, tablename, nameFrMib, "
                 "Tosend, front) values (?, ?, 'm', 't', 'note', 'to', 'front')",
                 {id, i});
        Exec("insert into analogPropertyTb (StationID, MODULEID, analogParameterOID) values (?, "
             "-99, 'stale')",
             {id});
        TDeviceNode node;
        // The node comes from the table by address, as the list would hand it to the form. A
        // failed read is reported but still returns the default node.
        EXPECT_TRUE(ReadDeviceByIP("10.9.9.9", node));
        return node;
    }
};

TEST_F(DeviceModifyTest, MovingToAnotherAddressUpdatesTheRowsAndReloadsTheMonitors)
{
    const TDeviceNode device = Registered(6);
    TFrmDeviceModify form(nullptr, device);
    EXPECT_EQ(form.EdtDeviceIP->text(), "10.9.9.9");
    EXPECT_EQ(form.CboDeviceType->currentText(), "外调制光发");
    EXPECT_FALSE(form.BtnTrap->isHidden());
    // The simulated device answers at SimIP, so the update can read its modules and thresholds
    // from there.
    form.EdtDeviceIP->setText(SimIP());
    form.EdtDeviceName->setText("new name");
    form.CboDateTime->setDateTime(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    form.BtnUpdateClick();
    EXPECT_EQ(BoxTexts(), QStringList{"设备更新成功"});
    ASSERT_TRUE(form.Modified());
    EXPECT_EQ(form.Device().IP, SimIP());
    EXPECT_EQ(form.Device().Name, "new name");
    EXPECT_TRUE(ExistDeviceReload);
    EXPECT_TRUE(SpecialDeviceReload);

    // The fixdate comes from the date box. The mac ('otx') is kept as it was.
    EXPECT_EQ(
        QueryRows("select ip, name, fixdate, mac from Devicestation where id = ?", {device.Id}),
        QStringList{SimIP() + "|new name|2025-01-02 03:04:05|otx"});
    EXPECT_EQ(QueryRows("select distinct nameFrMib || Tosend || front from moduleinfo where "
                        "StationID = ?",
                        {device.Id}),
              QStringList{""});
    // The stale row is gone; the device's thresholds are in.
    EXPECT_EQ(Count("select count(*) from analogPropertyTb where StationID = ? and "
                    "analogParameterOID = 'stale'",
                    {device.Id}),
              0);
    // Ten threshold rows, all taken from what the simulated device reports.
    EXPECT_EQ(Count("select count(*) from analogPropertyTb where StationID = ?", {device.Id}), 10);
    EXPECT_EQ(Count("select count(*) from SystemLogInfo where LogInfo like ?",
                    {"%更新设备old name成功%"}),
              1);
}

TEST_F(DeviceModifyTest, AnUpdateThatCannotBeAppliedChangesNothing)
{
    struct Case
    {
        const char* what;
        int modules;
        QString ip, name, address;
        QString message;
    };
    const Case cases[] = {
        {"one module fewer", 7, SimIP(), "n", "a", "与原先设备模块数目不同，设备更新失败"},
        {"silent device", 6, "127.0.0.254", "n", "a", "设备127.0.0.254没有应答"},
        {"empty ip", 6, "", "n", "a", "IP地址不能为空"},
        {"empty name", 6, SimIP(), "", "a", "设备名称不能为空"},
        {"empty address", 6, SimIP(), "n", "", "安装地址不能为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("delete from Devicestation");
        Exec("delete from moduleinfo");
        const TDeviceNode device = Registered(c.modules);
        const QStringList before = QueryRows("select * from Devicestation");
        const QStringList modulesBefore = QueryRows("select * from moduleinfo");
        TFrmDeviceModify form(nullptr, device);
        form.EdtDeviceIP->setText(c.ip);
        form.EdtDeviceName->setText(c.name);
        form.EdtAddress->setText(c.address);
        form.BtnUpdateClick();
        EXPECT_TRUE(BoxTexts().last().contains(c.message)) << BoxTexts().last().toStdString();
        EXPECT_FALSE(form.Modified());
        EXPECT_EQ(QueryRows("select * from Devicestation"), before);
        EXPECT_EQ(QueryRows("select * from moduleinfo"), modulesBefore);
    }
    // Checked after all five cases: none of them asked the monitors to reload.
    EXPECT_FALSE(ExistDeviceReload);
}

TEST_F(DeviceModifyTest, ClassOneHidesTheTrapButtonClassTwoOpensItsReceivers)
{
    TDeviceNode device = Registered(6);
    device.ModeText = "1";
    // ModeText "1" hides the trap button; "2" shows it.
    TFrmDeviceModify classOne(nullptr, device);
    EXPECT_TRUE(classOne.BtnTrap->isHidden());
    device.ModeText = "2";
    TFrmDeviceModify classTwo(nullptr, device);
    QStringList opened;
    // Replaces the window the button would open. It records the IP, the community (the mac column)
    // and the device id it is given.
    classTwo.OpenTrap = [&](const QString& ip, const QString& community, int id) {
        opened << ip << community << QString::number(id);
    };
    classTwo.BtnTrapClick();
    EXPECT_EQ(opened, (QStringList{"10.9.9.9", "otx", QString::number(device.Id)}));
}

TEST_F(DeviceModifyTest, TheRoomIsChosenInThePlantsRoomPicker)
{
    // A second area and room are added, so the picker must offer the new room beside the default
    // one.
    Exec("insert into nm_Area (AreaName, Del) values ('西湖区', 0)");
    Exec("insert into nm_SubArea (SubAreaName, AreaId, SubAreaType, Del) select '西城机房', "
         "AreaId, 0, 0 from nm_Area where AreaName = '西湖区'");
    TDeviceNode device = Registered(0);
    TFrmDeviceModify form(nullptr, device);
    int offered = 0;
    // Selects every row with a cell reading 西城机房 and counts them; exactly one is expected.
    OnModal<TFrmTownQuery>([&offered](TFrmTownQuery& picker) {
        for (int i = 0; i < picker.LvTownlist->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = picker.LvTownlist->topLevelItem(i);
            for (int c = 0; c < picker.LvTownlist->columnCount(); ++c)
                if (item->text(c) == "西城机房") {
                    ++offered;
                    item->setSelected(true);
                }
        }
        picker.BtnChoiceClick();
    });
    form.BtnSubAreaNameClick();
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(form.EdtSubAreaName->text(), "西城机房");

    // Closing the picker without a choice keeps the room.
    OnModal<TFrmTownQuery>([](TFrmTownQuery& picker) { picker.reject(); });
    form.BtnSubAreaNameClick();
    EXPECT_EQ(form.EdtSubAreaName->text(), "西城机房");
}

} // namespace
