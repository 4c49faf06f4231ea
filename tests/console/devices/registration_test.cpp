// The two registration windows against the simulated devices: what a
// registration writes, the checks that stop it, and the generic device.
#include "console/devices/forcesearchfrm.h"
#include "console/devices/manualsearchfrm.h"
#include "core/base/inifile.h"
#include "core/generic/genericthreads.h"
#include "core/generic/miblib.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"
#include "devices_fixture.h"
#include "tests/core/generic/oidlibwriter.h"

#include <QDir>

namespace {

class RegistrationFormTest : public DevicesTest
{
protected:
    void SetUp() override
    {
        DevicesTest::SetUp();
        // Both globals are written by a registration; resetting them here keeps one test's
        // registered device from being seen by the next test.
        RegDevice = TDeviceNode{};
        ThreadInfo = TThreadInfo{};
    }
    int DeviceCount() { return Count("select count(*) from Devicestation"); }
    qint64 DeviceId(const QString& ip)
    {
        // Only rows that are not deleted count; an address with no such row gives id 0.
        return QueryRows("select id from Devicestation where ip = ? and del = 0", {ip})
            .value(0)
            .toLongLong();
    }
};

TEST_F(RegistrationFormTest, ByAddressWritesTheRowsTheCoreRegistrationWrites)
{
    TFrmManualSearch form(nullptr, SimIP());
    form.EdtMac->setText("otx");
    // Naming by hand keeps the typed name, so the stored name can be checked exactly.
    form.EdtNameBy->setCurrentIndex(NameByHand);
    form.EdtName->setText("hill transmitter");
    form.EdtAddress->setText("Hill road 3");
    form.EdtTown->setText("东城机房");
    QStringList added;
    form.OnDeviceAdded = [&](const QString& ip) { added << ip; };
    form.ManualSearchClick();
    EXPECT_EQ(BoxTexts(), QStringList{"设备添加成功"});
    ASSERT_TRUE(form.Added());
    EXPECT_EQ(added, QStringList{SimIP()});
    // SetUp cleared both flags, so true here can only come from this registration.
    EXPECT_TRUE(ExistDeviceReload);
    EXPECT_TRUE(SpecialDeviceReload);

    const qint64 id = DeviceId(SimIP());
    // The expected row joins 7 (kind), 8 (type), the community, the name, the trimmed address,
    // this test's room id and mode 2 with "|".
    EXPECT_EQ(QueryRows("select SORT_INDEX, Devtype, mac, name, address, parentid, mode from "
                        "Devicestation where id = ?",
                        {id}),
              QStringList{QString("7|8|otx|hill transmitter|Hill road 3|%1|2").arg(RoomId)});
    // As the core's registration of this family: six modules, two receivers,
    // nine module thresholds and one device-level one, one discrete row.
    EXPECT_EQ(Count("select count(*) from moduleinfo where StationID = ?", {id}), 6);
    // Both receivers, with their index, address, community and status, come from the simulated
    // device's trap table.
    EXPECT_EQ(QueryRows("select commonAgentTrapIndex, commonAgentTrapIP, commonAgentTrapCommunity, "
                        "commonAgentTrapStatus from commonAgentTrapTable where stationid = ?",
                        {id}),
              (QStringList{"1|192.168.10.2|public|1", "2|192.168.10.3|public|2"}));
    EXPECT_EQ(Count("select count(*) from commonMulticastAddressTb where stationid = ?", {id}), 0);
    // The join counts only thresholds whose module belongs to the same station, so nine means
    // every module threshold is tied to one of the six modules.
    EXPECT_EQ(Count("select count(*) from analogPropertyTb a, moduleinfo m where a.StationID = ? "
                    "and m.ID = a.MODULEID and m.StationID = a.StationID",
                    {id}),
              9);
    // MODULEID -99 marks the one threshold that belongs to the device rather than to a module.
    EXPECT_EQ(
        Count("select count(*) from analogPropertyTb where StationID = ? and MODULEID = -99", {id}),
        1);
    EXPECT_EQ(Count("select count(*) from discretePropertyTb where StationID = ?", {id}), 1);
    EXPECT_EQ(Count("select count(*) from SystemLogInfo where LogInfo like ?",
                    {"%添加设备hill transmitter成功%"}),
              1);

    // The same address again.
    form.ManualSearchClick();
    // A second click on the same address shows the "already exists" box and adds no row, so the
    // count stays 1.
    EXPECT_EQ(BoxTexts().last(), "该设备已存在");
    EXPECT_EQ(DeviceCount(), 1);
}

TEST_F(RegistrationFormTest, ByAddressStopsWithAReasonAndWritesNothing)
{
    struct Case
    {
        const char* what;
        QString ip, community, room;
        QString message;
    };
    const Case cases[] = {
        {"no room", SimIP(), "otx", "", "所属机房不能为空"},
        {"community with a comma", SimIP(), "ot,x", "东城机房", "不能含有逗号"},
        {"silent device", "127.0.0.254", "otx", "东城机房", "读取设备127.0.0.254的标识失败"},
        {"wrong community", SimIP(), "nobody", "东城机房", "的标识失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The box count is taken before each case, so each check needs exactly one new message
        // box.
        const int boxes = Prompter->Count();
        TFrmManualSearch form(nullptr, c.ip);
        form.EdtMac->setText(c.community);
        form.EdtTown->setText(c.room);
        form.ManualSearchClick();
        ASSERT_EQ(Prompter->Count(), boxes + 1);
        EXPECT_TRUE(BoxTexts().last().contains(c.message)) << BoxTexts().last().toStdString();
        EXPECT_FALSE(form.Added());
    }
    // None of the four stopped attempts may leave a device row behind.
    EXPECT_EQ(DeviceCount(), 0);
}

TEST_F(RegistrationFormTest, NamingMethodIsSavedAtOnceAndSerialNamesTheDevice)
{
    TFrmManualSearch form(nullptr, SimIP());
    // FormShow is called before the naming method changes, so the handlers that fill the name and
    // save the choice are in place.
    form.FormShow();
    form.EdtMac->setText("otx");
    form.EdtNameBy->setCurrentIndex(NameByIP);
    EXPECT_EQ(form.EdtName->text(), SimIP());
    // The choice is already in the ini file after the combo changes, before any registration has
    // run.
    EXPECT_EQ(IniReadInteger(MessageIniFile, "ManualSearch", "DevNameByIndex", -1), NameByIP);
    form.EdtNameBy->setCurrentIndex(NameByMac);
    EXPECT_EQ(form.EdtName->text(), "otx");

    // With serial naming the name field is locked and stays empty until a registration reads the
    // serial from the device.
    form.EdtNameBy->setCurrentIndex(NameBySerial);
    EXPECT_FALSE(form.EdtName->isEnabled());
    EXPECT_EQ(form.EdtName->text(), ""); // nothing read yet
    form.EdtTown->setText("东城机房");
    form.ManualSearchClick();
    ASSERT_TRUE(form.Added());
    EXPECT_FALSE(form.SerialNumber().isEmpty());
    // The stored name is the serial the registration read, which shows serial naming overrode the
    // empty name field.
    EXPECT_EQ(QueryRows("select name from Devicestation"), QStringList{form.SerialNumber()});
}

TEST_F(RegistrationFormTest, ForcedKindRowsOfferTheirModels)
{
    // Two empty libraries in miblib become the model list for kind 12, in file order.
    ASSERT_TRUE(QDir(Home()).mkpath("miblib"));
    for (const char* model : {"alpha", "beta"})
        ASSERT_TRUE(WriteLibrary(MibLibraryFile(model), {}));
    TFrmForceSearch form;
    form.FormShow();
    // Selects the kind whose item has the given Id, then returns every model and appends the
    // current one, so the last element is the model preselected; for kind 12 that gives alpha,
    // beta, then beta.
    const auto models = [&](int id) {
        for (int i = 0; i < form.cboDeviceType->count(); ++i)
            if (form.cboDeviceType->ItemObject<trec>(i)->Id == id)
                form.cboDeviceType->setCurrentIndex(i);
        QStringList items;
        for (int i = 0; i < form.CboDeviceModel->count(); ++i)
            items << form.CboDeviceModel->itemText(i);
        return items << form.CboDeviceModel->currentText();
    };
    EXPECT_EQ(models(2), (QStringList{"ZW3900", "ZW3900"}));
    EXPECT_EQ(models(9), (QStringList{"KUVM101", "KUVM201", "KUVM102", "KUVM202", "KUVM101"}));
    EXPECT_EQ(models(12), (QStringList{"alpha", "beta", "beta"}));
    EXPECT_EQ(models(11), (QStringList{"Vandrel 6800", "Vandrel 6800"}));
}

TEST_F(RegistrationFormTest, ForcedSecondEnterpriseTransmitterIsWrittenEvenSilent)
{
    // The silent address goes first: this kind is written without reading the device, so both
    // addresses must succeed.
    for (const QString& ip : {QString("127.0.0.254"), SimIP()}) {
        SCOPED_TRACE(ip.toStdString());
        TFrmForceSearch form(nullptr, ip);
        form.FormShow();
        form.cboDeviceType->setCurrentIndex(form.cboDeviceType->findText("Vandrel6800光发"));
        form.EdtMac->setText("vandrel");
        form.EdtDeviceName->setText("tx " + ip);
        form.EdtTown->setText("东城机房");
        form.ForceSearchClick();
        EXPECT_EQ(BoxTexts().last(), "设备添加成功");
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_TRUE(form.Added());
        const qint64 id = DeviceId(ip);
        // Both addresses store SORT_INDEX -2, the model Vandrel 6800 and the typed name.
        EXPECT_EQ(QueryRows("select SORT_INDEX, model, name from Devicestation where id = ?", {id}),
                  QStringList{"-2|Vandrel 6800|tx " + ip});
        EXPECT_EQ(Count("select count(*) from commonAgentTrapTable where stationid = ?", {id}), 0);
    }
    // For the silent address no module rows are written either.
    EXPECT_EQ(
        Count("select count(*) from moduleinfo where StationID = ?", {DeviceId("127.0.0.254")}), 0);
}

TEST_F(RegistrationFormTest, ForcedDescribedKindChecksAndHeadEndOfClassOne)
{
    // The third argument is 1; the device is written with mode 1, as the expected row below shows.
    TFrmForceSearch form(nullptr, SimIP(), 1);
    form.FormShow();
    // Each click adds one field, so the checks appear in this order: community, then name, then
    // room.
    form.ForceSearchClick();
    EXPECT_EQ(BoxTexts().last(), "设备MAC（共同体）不能为空");
    form.EdtMac->setText("dor");
    form.ForceSearchClick();
    EXPECT_EQ(BoxTexts().last(), "设备名称不能为空");
    form.EdtDeviceName->setText("rx");
    form.ForceSearchClick();
    EXPECT_EQ(BoxTexts().last(), "所属机房不能为空");
    form.EdtTown->setText("东城机房");
    // The address is typed with spaces on both sides and is stored trimmed, as the expected row
    // below shows.
    form.EdtAddress->setText(" Hill road 3 ");
    form.cboDeviceType->setCurrentIndex(form.cboDeviceType->findText("下行光收"));
    form.ForceSearchClick();
    EXPECT_EQ(BoxTexts().last(), "设备添加成功");
    const qint64 id = DeviceId(SimIP());
    EXPECT_EQ(
        QueryRows("select SORT_INDEX, model, mode, address from Devicestation where id = ?", {id}),
        QStringList{"9|KD2195|1|Hill road 3"});
    EXPECT_EQ(Count("select count(*) from commonMulticastAddressTb where stationid = ?", {id}), 2);
    // The head-end row uses the address both as its IP and as its name.
    EXPECT_EQ(QueryRows("select IP, name, address from HEBase where del = 0"),
              QStringList{SimIP() + "|" + SimIP() + "|Hill road 3"});
}

TEST_F(RegistrationFormTest, GenericDeviceFromALibraryOnlyOnceByName)
{
    ASSERT_TRUE(QDir(Home()).mkpath("miblib"));
    // A library with one entry; a successful registration copies entries into oidlist under the
    // device's name.
    ASSERT_TRUE(WriteLibrary(MibLibraryFile("gen"), {{.Name = "dev|status|Level",
                                                      .Oid = "1.3.6.1.4.1.39652.9.1.3.0",
                                                      .Units = "dBm",
                                                      .Scale = "2",
                                                      .Multiply = "yes"}}));
    // A fresh window is built for each call; a model missing from the list is added first, so
    // names such as "../gen" can be tried.
    const auto registerAs = [&](const QString& name, const QString& model) {
        auto form = std::make_unique<TFrmForceSearch>(nullptr, SimIP());
        form->FormShow();
        form->cboDeviceType->setCurrentIndex(form->cboDeviceType->findText("其他设备"));
        if (form->CboDeviceModel->findText(model) < 0)
            form->CboDeviceModel->addItem(model);
        form->CboDeviceModel->setCurrentText(model);
        form->EdtMac->setText("generic");
        form->EdtDeviceName->setText(name);
        form->EdtTown->setText("东城机房");
        form->ForceSearchClick();
        // The thread is non-null only when a registration was started; the button stays disabled
        // until it ends, and the dialog result follows the thread's result code (0 gives
        // Accepted).
        if (TregThread* t = form->GenericRegistration()) {
            EXPECT_FALSE(form->ForceSearch->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(form->ForceSearch->isEnabled(), 10000);
            EXPECT_EQ(form->result(), t->ResultCode() == 0 ? QDialog::Accepted : QDialog::Rejected);
        }
        // A generic device goes to othdevlist, not to Devicestation, so the window never reports
        // it as added.
        EXPECT_FALSE(form->Added());
    };
    registerAs("gen-1", "gen");
    EXPECT_EQ(QueryRows("select devname, ip, mac from othdevlist"),
              QStringList{"gen-1|" + SimIP() + "|generic"});
    EXPECT_GT(Count("select count(*) from oidlist where device = 'gen-1'"), 0);

    const int boxes = Prompter->Count();
    registerAs("gen-1", "gen");
    ASSERT_EQ(Prompter->Count(), boxes + 1);
    EXPECT_EQ(BoxTexts().last(), "通用设备“gen-1”已存在");
    // A model with a path part is refused before anything is written.
    registerAs("gen-2", "../gen");
    EXPECT_EQ(BoxTexts().last(), "设备型号“../gen”不是miblib中的OID库文件");
    EXPECT_EQ(Count("select count(*) from othdevlist"), 1);
    EXPECT_EQ(DeviceCount(), 0);
}

TEST_F(RegistrationFormTest, TheMibToolIsStartedInTheStationFolderWithoutAShell)
{
    // The script writes its working directory to the marker file, so the folder the tool started
    // in can be checked.
    const QString marker = Home() + "started";
    const QString script = Home() + "tool.sh";
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\npwd > '" + marker + "'\n").toUtf8());
    }
    // Owner-only permissions with the execute bit, so the script can be run directly as the tool.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(UpdateIniFileItem(MessageIniFile, "IniMain", "OidsmithPath", script));
    TFrmForceSearch form;
    form.btnaddmibClick();
    // The process starts asynchronously; waiting until the marker exists and is not empty avoids
    // reading it half written.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker) && QFileInfo(marker).size() > 0, 5000);
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QDir(QString::fromUtf8(f.readAll()).trimmed()), QDir(Home()));

    // Without a shell the whole string, semicolon included, is taken as one program path; no such
    // file exists, so the start fails and a box reports it.
    ASSERT_TRUE(
        UpdateIniFileItem(MessageIniFile, "IniMain", "OidsmithPath", Home() + "missing; rm -rf x"));
    form.btnaddmibClick();
    EXPECT_TRUE(BoxTexts().last().startsWith("无法启动MIB导入工具"));
}

} // namespace
