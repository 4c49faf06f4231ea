// The address-range search window: the proposed range, the found list and
// its marks, closing during a scan, and where a double-click leads.
#include "console/devices/searchdevicefrm.h"
#include "core/ui/itemobject.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"
#include "devices_fixture.h"

#include <QListWidget>

namespace {

TEST(SearchRange, ProposedFromTheBoundAddress)
{
    const struct
    {
        const char* local;
        bool proposed;
        const char* first;
        const char* last;
    } cases[] = {
        {"0.0.0.0", false, "", ""},
        {"10.1.2.3", true, "10.1.2.1", "10.1.2.254"},
        {"192.168.7.200", true, "192.168.7.1", "192.168.7.254"},
        {"0.0.1.9", true, "0.0.1.1", "0.0.1.254"},
        {"not an address", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local);
        QString first;
        QString last;
        EXPECT_EQ(ProposedRange(c.local, first, last), c.proposed);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

// The three follow-up windows are replaced by recorders; the manual one calls its callback right
// away, as a registration that succeeded would.
class SearchWindowTest : public DevicesTest
{
protected:
    void SetUp() override
    {
        DevicesTest::SetUp();
        Form = std::make_unique<TFrmSearchDevice>();
        Form->OpenModify = [this](TDeviceNode& d) { Opened << "modify " + d.Name; };
        Form->OpenManual = [this](const QString& ip, std::function<void(const QString&)> added) {
            Opened << "manual " + ip;
            added(ip); // a registration that succeeded
        };
        Form->OpenForced = [this](const QString& ip, std::function<void(const QString&)>) {
            Opened << "forced " + ip;
        };
    }
    // The window is destroyed before the default community is put back, so nothing still running
    // reads the test's value.
    void TearDown() override
    {
        Form.reset();
        SetDefaultCommunity("public");
        DevicesTest::TearDown();
    }
    QStringList Captions() const
    {
        QStringList texts;
        for (int i = 0; i < Form->LvMessage->count(); ++i)
            texts << Form->LvMessage->item(i)->text();
        return texts;
    }
    void DoubleClick(int row)
    {
        Form->LvMessage->setCurrentRow(row);
        Form->LvMessageDblClick();
    }
    std::unique_ptr<TFrmSearchDevice> Form;
    QStringList Opened;
};

TEST_F(SearchWindowTest, RangeChecksComeBeforeAnyScan)
{
    LocalIP = "0.0.0.0";
    Form->FormShow();
    EXPECT_EQ(Form->EdtFrtIP->text(), "192.168.0.0");
    EXPECT_EQ(Form->EdtLstIP->text(), "192.168.0.255");
    Form->EdtFrtIP->setText("192.168.0.x");
    Form->AutoSearchClick();
    EXPECT_EQ(BoxTexts().last(), "请输入正确的IP地址");
    Form->EdtFrtIP->setText("192.168.1.1");
    Form->AutoSearchClick();
    EXPECT_EQ(Prompter->Count(), 2); // the range check's own message
    EXPECT_FALSE(Form->Scanning());
}

TEST_F(SearchWindowTest, AScanListsTheHostsAndCloseWaitsForItsEnd)
{
    AddDevice({.IP = "127.0.3.2", .Name = "known"});
    // The spaces around the first address are trimmed before the range is built.
    Form->EdtFrtIP->setText(" 127.0.3.1 ");
    Form->EdtLstIP->setText("127.0.3.3");
    // An interval that is not a number ends up as 100 ms, as the check after the scan shows.
    Form->EdtTime->setText("not a number");
    Form->AutoSearchClick();
    ASSERT_TRUE(Form->Scanning());
    EXPECT_EQ(Form->AutoSearch->text(), "停止");
    // Closing mid-scan shows a wait message instead of closing at once; the scan then runs to its
    // end.
    Form->close();
    EXPECT_EQ(BoxTexts().last(), "扫描尚未完成，请稍候。");
    QTRY_VERIFY_WITH_TIMEOUT(!Form->Scanning(), 5000);
    EXPECT_EQ(Form->Scanner().Interval, 100);
    EXPECT_EQ(Form->AutoSearch->text(), "开始");
    QStringList found = Captions();
    found.sort();
    // The address added through AddDevice is marked registered; the other two in the range are
    // not.
    EXPECT_EQ(found, (QStringList{"已注册127.0.3.2", "未注册127.0.3.1", "未注册127.0.3.3"}));
    EXPECT_EQ(Form->stbBar->currentMessage(), "单击'开始'以搜索设备");
}

TEST_F(SearchWindowTest, DoubleClickLeadsToTheNextStep)
{
    AddDevice({.IP = "127.0.4.1", .Name = "class two"});
    AddDevice({.IP = "127.0.4.2", .Name = "class one", .Mode = 1});
    SetDefaultCommunity("otx");
    // Loads the registered devices before the found hosts are listed, so their rows are marked.
    Form->LoadRegistered("127.0.4.1");
    for (const QString& ip :
         {QString("127.0.4.1"), QString("127.0.4.2"), SimIP(), QString("127.0.4.254")})
        Form->HostFound(ip);
    EXPECT_TRUE(Captions().value(0).startsWith("已注册"));
    EXPECT_TRUE(Captions().value(2).startsWith("未注册"));

    // Four rows open three windows: the class-one device (mode 1) opens nothing, the simulator
    // answers to "otx" and goes to manual registration, and the silent address goes to forced
    // registration.
    for (int row = 0; row < 4; ++row)
        DoubleClick(row);
    EXPECT_EQ(Opened, (QStringList{"modify class two", "manual " + SimIP(), "forced 127.0.4.254"}));
    // The registration marked its host without a new scan.
    EXPECT_EQ(Captions().value(2), "已注册" + SimIP());
    EXPECT_TRUE(Form->NodeOf(Form->LvMessage->item(2))->Registered);
    EXPECT_TRUE(Form->NodeOf(Form->LvMessage->item(3)) &&
                !Form->NodeOf(Form->LvMessage->item(3))->Registered);
}

} // namespace
