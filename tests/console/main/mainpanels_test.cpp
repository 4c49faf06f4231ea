// Opening devices from the plant tree against simulated devices: the
// one-shot read behind the wait window, the panel of the family in the
// device area and the panel poller pointed at the device; the next device
// takes the poller over and the previous panel is gone.
#include "mainfixture.h"

#include "console/main/deviceactions.h"
#include "core/jobs/getthread.h"
#include "core/ui/devicepicture.h"
#include "panels/closed/chassis.h"
#include "panels/closed/closedfamilies.h"
#include "panels/closed/fnnode.h"
#include "panels/closed/uporplatform.h"
#include "panels/common/devicepanel.h"
#include "panels/dor/dorpanel.h"
#include "panels/group/wreathnetfme.h"
#include "panels/oa/oapanel.h"
#include "panels/otd/otdpanel.h"
#include "panels/otx/otxpanel.h"
#include "tests/core/devices/devicesim.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

namespace {

class MainPanels : public MainPlantTest
{
protected:
    static void SetUpTestSuite()
    {
        MainPlantTest::SetUpTestSuite();
        std::vector<SnmpSimulator::Data> files;
        for (const char* name : {"otd", "otx", "dor", "oa", "osw", "upor"})
            files.push_back({QStringLiteral("tests/data/devices/%1.snmprec").arg(name), {}});
        Sim = std::make_unique<SnmpSimulator>(files);
    }
    static void TearDownTestSuite()
    {
        Sim.reset();
        MainPlantTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        MainPlantTest::SetUp();
        ASSERT_TRUE(Sim && Sim->Ready()) << (Sim ? Sim->Error() : QString()).toStdString();
        PollInterval = 10000;
        // One picture in the station folder, so the picture rule is seen.
        QDir(Home()).mkpath("resource");
        QFile::copy(SourcePath("resource/OTX-1550.jpg"), Home() + "resource/OTX-1550.jpg");
    }
    // The plant: one room with a device of each polled family and a switch.
    void AddPlant()
    {
        const int room = AddRoom(AddArea("杭州"), "余杭前端");
        const QString host = Sim->Target();
        AddDevice(room, 6, "otd-1", host, "otd", "OTD-4712");
        AddDevice(room, 7, "otx-1", host, "otx", "OTX-1550");
        AddDevice(room, 9, "dor-1", host, "dor", "DOR-8604");
        AddDevice(room, 11, "oa-1", host, "oa", "KQB-7340-20");
        AddDevice(room, 15, "osw-1", host, "osw", "KUVM201-A");
    }
    // Opens the device's node in the tree and double-clicks it.
    void DoubleClick(TFrmMain& w, const QString& name)
    {
        QTreeWidget* tree = w.PlantTree();
        Find(tree, "余杭前端")->setExpanded(true);
        QTreeWidgetItem* room = Find(tree, "余杭前端");
        for (int i = 0; i < room->childCount(); ++i)
            room->child(i)->setExpanded(true);
        QTreeWidgetItem* item = Find(tree, name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        tree->setCurrentItem(item);
        emit tree->itemClicked(item, 0);
        emit tree->itemDoubleClicked(item, 0);
    }

    TScopedPinger Pinger{std::make_shared<TAlwaysAnswers>()};
    static inline std::unique_ptr<SnmpSimulator> Sim;
};

TEST_F(MainPanels, ADoubleClickReadsTheDeviceOnceAndPointsThePollerAtIt)
{
    AddPlant();
    auto w = Open();
    struct Case
    {
        const char* Name;
        const char* Tag;
        const char* Community;
    };
    QPointer<panels::TDevicePanel> previous;
    for (const Case& c : {Case{"otd-1", "otd", "otd"}, Case{"otx-1", "otx", "otx"},
                          Case{"dor-1", "jxn", "dor"}, Case{"oa-1", "oa", "oa"}}) {
        DoubleClick(*w, c.Name);
        panels::TDevicePanel* panel = w->CurrentPanel();
        ASSERT_NE(panel, nullptr) << c.Name;
        EXPECT_TRUE(JobResult) << c.Name; // the one-shot read went through
        EXPECT_EQ(GetThread->Host(), Sim->Target()) << c.Name;
        EXPECT_EQ(GetThread->Community(), c.Community) << c.Name;
        EXPECT_EQ(GetThread->Tag(), c.Tag) << c.Name;
        EXPECT_EQ(panel->Node().Name, c.Name);
        // The information list shows the device.
        EXPECT_EQ(w->ParameterList()->findItems(c.Name, Qt::MatchExactly, 1).size(), 1) << c.Name;
        // The panel before is gone: one panel at a time.
        EXPECT_TRUE(previous.isNull()) << c.Name;
        previous = panel;
    }
    // Its values are those of the read: the transmitter's temperature.
    DoubleClick(*w, "otd-1");
    auto* otd = dynamic_cast<TFmeOtd*>(w->CurrentPanel());
    ASSERT_NE(otd, nullptr);
    EXPECT_EQ(otd->m_opt_temp->text(), "25");
    EXPECT_EQ(w->CurrentModel(), "OTD-4712");

    // The switch reads itself: the window runs no read for it and the
    // poller goes idle.
    DoubleClick(*w, "osw-1");
    EXPECT_TRUE(otd == nullptr || w->CurrentPanel() != otd);
    EXPECT_EQ(GetThread->Host(), "0.0.0.0");
    EXPECT_TRUE(GetThread->Tag().isEmpty());
}

TEST_F(MainPanels, ThePanelShowsThePictureOfItsProductLine)
{
    AddPlant();
    auto w = Open();
    DoubleClick(*w, "otx-1");
    auto* otx = dynamic_cast<TFmeOtx*>(w->CurrentPanel());
    ASSERT_NE(otx, nullptr);
    ASSERT_NE(otx->Picture(), nullptr);
    EXPECT_FALSE(otx->Picture()->pixmap().isNull());
    DoubleClick(*w, "dor-1"); // no picture of its line in the station folder
    ASSERT_NE(w->CurrentPanel(), nullptr);
    ASSERT_NE(w->CurrentPanel()->Picture(), nullptr);
    EXPECT_TRUE(w->CurrentPanel()->Picture()->pixmap().isNull());
}

// A group node of the group tree opens the receivers' view in the device
// area; the next device panel takes its place.
TEST_F(MainPanels, AGroupOpensItsReceiverViewUntilADeviceIsOpened)
{
    const int room = AddRoom(AddArea("杭州"), "余杭前端");
    const int dor = AddDevice(room, 9, "dor-1", Sim->Target(), "dor", "JXN-5");
    AddDevice(room, 7, "otx-1", Sim->Target(), "otx", "OTX-1550");
    const int group = AddGroup("环网一");
    Exec("insert into ringnetdevicetb (stationid, netid, del) values (?, ?, 0)", {dor, group});
    auto w = Open();
    QTreeWidget* groups = w->GroupTree();
    ASSERT_EQ(groups->topLevelItemCount(), 1);
    groups->setCurrentItem(groups->topLevelItem(0));
    emit groups->itemDoubleClicked(groups->topLevelItem(0), 0);
    auto views = w->DevicePanelArea()->findChildren<TFmeWreathNet*>();
    ASSERT_EQ(views.size(), 1);
    QPointer<TFmeWreathNet> view = views.first();

    DoubleClick(*w, "otx-1");
    EXPECT_TRUE(view.isNull());
    EXPECT_NE(dynamic_cast<TFmeOtx*>(w->CurrentPanel()), nullptr);
}

TEST_F(MainPanels, AMissingDeviceLeavesTheAreaEmptyAndThePollerIdle)
{
    AddPlant();
    auto w = Open();
    DoubleClick(*w, "otx-1");
    ASSERT_NE(w->CurrentPanel(), nullptr);
    w->OpenDevicePanel("not a number");
    EXPECT_EQ(w->CurrentPanel(), nullptr);
    EXPECT_EQ(GetThread->Host(), "0.0.0.0");
}

// The closed families opened through the switch their panels' tests use: a
// platform's chassis is drawn over its panel from slot states emptied before
// the panel filled from the read; a failed read of a family read once is
// told and shows no picture; the next device hides the picture panel.
TEST_F(MainPanels, ClosedPlatformsShowTheChassisOfTheirRead)
{
    for (const char* name :
         {"gspt.bmp", "gspt_mk.bmp", "gfpt.bmp", "gfpt_mk.bmp", "gfpt_dy.bmp", "PMV-4.jpg"})
        QFile::copy(SourcePath(QStringLiteral("resource/") + name),
                    Home() + "resource/" + QString::fromLatin1(name));
    panels::TPanelFactory open;
    panels::RegisterClosedFamilies(open, panels::OpenFamilyTests());
    const int room = AddRoom(AddArea("杭州"), "余杭前端");
    AddDevice(room, 8, "gspt-1", Sim->Target(), "upor", "ZKT-3600");
    AddDevice(room, 10, "fn-1", Sim->Target(), "nobody", "PMV-4"); // no answer
    AddDevice(room, 7, "otx-1", Sim->Target(), "otx", "OTX-1550");
    TMainWindowOptions options = Options();
    options.Panels = &open;
    auto w = std::make_unique<TFrmMain>(options);
    w->show();
    QWidget* picture = w->DevicePicture();

    // A module at position 8 left from an earlier platform.
    panels::SetGsptSlotState(10, 1, 8, -1, 1, 3, 3);
    DoubleClick(*w, "gspt-1");
    ASSERT_NE(qobject_cast<panels::TFmeUporZKT3600*>(w->CurrentPanel()), nullptr);
    EXPECT_EQ(UporPlatformSlots[9].Kind, -1);
    EXPECT_EQ(UporPlatformSlots[2].Kind, 1); // recorded by the panel: position 1
    EXPECT_TRUE(picture->isVisible());
    auto* chassis = picture->findChild<QLabel*>("FChassisDraw");
    ASSERT_NE(chassis, nullptr);
    EXPECT_EQ(chassis->size(), QSize(panels::ChassisWidth, panels::ChassisHeight));
    EXPECT_EQ(chassis->pixmap().toImage(), panels::DrawGsptChassis());

    // Read once and failed: a box, no picture.
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "200");
    DoubleClick(*w, "fn-1");
    qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
    ASSERT_NE(qobject_cast<panels::TFmeFnPMV4*>(w->CurrentPanel()), nullptr);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_EQ(BoxTexts().value(BoxTexts().size() - 1), "无法获取设备运行信息");

    // The hidden test item draws sample states of the transmitter platform;
    // a device picture then takes the chassis's place.
    w->Item("DxDraw1")->trigger();
    EXPECT_TRUE(picture->isVisible());
    ASSERT_NE(picture->findChild<QLabel*>("FChassisDraw"), nullptr);
    EXPECT_EQ(picture->findChild<QLabel*>("FChassisDraw")->pixmap().toImage(),
              panels::DrawGfptChassis());
    EXPECT_EQ(OtdPlatformSlots[1].State, 3);
    ASSERT_TRUE(ShowPlatformPicture(picture, *w->CurrentPanel()));
    EXPECT_EQ(picture->findChild<QLabel*>("FChassisDraw"), nullptr);
    auto* image = picture->findChild<QLabel*>("FDeviceImage");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->hasScaledContents());
    EXPECT_FALSE(image->pixmap().isNull());

    DoubleClick(*w, "otx-1");
    EXPECT_FALSE(picture->isVisible());
}

TEST(PictureNames, ProductLinesShareAPicture)
{
    struct Case
    {
        const char* Model;
        const char* Picture;
    };
    for (const Case& c : {
             Case{"VZ7312B", "VZ7300B"},
             Case{"vtm7312", "VTM7300"},
             Case{"KWJ7312", "KWJ7000"},
             Case{"XQP7312", "KWJ7000"},
             Case{"ZW1234C", "ZW1200C"},
             Case{"ONT-1234-56", "ONT-1200-5"},
             Case{" otx-1550 ", "OTX-1550"},
             Case{"VZ12", "VZ12"},       // too few digits: no rule
             Case{"XVZ7312", "XVZ7312"}, // rules hold at the start only
             Case{"", ""},
         })
        EXPECT_EQ(MakePictureName(c.Model), c.Picture) << c.Model;
}

TEST(PictureNames, JpegDecodingRefusesBrokenFiles)
{
    const QImage good = LoadJpegFile(SourcePath("resource/OTD-4712.jpg"));
    EXPECT_EQ(good.size(), QSize(600, 117));
    QTemporaryDir dir;
    QFile cut(dir.filePath("cut.jpg"));
    QFile whole(SourcePath("resource/OTD-4712.jpg"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(200));
    cut.close();
    QFile text(dir.filePath("text.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    EXPECT_TRUE(LoadJpegFile(dir.filePath("text.jpg")).isNull());
    EXPECT_TRUE(LoadJpegFile(dir.filePath("missing.jpg")).isNull());
    // A truncated file still decodes what it has (libjpeg pads it) or
    // fails; either way nothing crashes.
    (void)LoadJpegFile(dir.filePath("cut.jpg"));
}

} // namespace
