// The trap receiver window against a simulated device whose first two
// receivers are writable and whose third refuses every set.
#include "console/devices/trapfrm.h"
#include "core/snmp/devicebase.h"
#include "devices_fixture.h"

#include <QStandardItemModel>

namespace {

// Every test gets a device at the simulator's address whose community "traps" selects the trap
// data file.
class TrapFormTest : public DevicesTest
{
protected:
    void SetUp() override
    {
        DevicesTest::SetUp();
        Device = AddDevice({.IP = SimIP(), .Name = "tx", .Mac = "traps"});
    }
    void AddReceiver(int index, const QString& ip, int status)
    {
        Exec("insert into commonAgentTrapTable (stationid, commonAgentTrapIndex, "
             "commonAgentTrapIP, commonAgentTrapCommunity, commonAgentTrapStatus) values "
             "(?, ?, ?, 'public', ?)",
             {Device, index, ip, status});
    }
    QStringList Table()
    {
        return QueryRows(
            "select commonAgentTrapIndex, commonAgentTrapIP, commonAgentTrapCommunity, "
            "commonAgentTrapStatus from commonAgentTrapTable where stationid = ? order "
            "by commonAgentTrapIndex",
            {Device});
    }
    // The suffix is column then row under the receiver table, so "2.1" reads row 1's address,
    // "3.2" row 2's community and "4.2" row 2's status.
    QString OnDevice(const QString& oid)
    {
        QString value;
        EXPECT_TRUE(GetOidValue("1.3.6.1.4.1.39652.1.3.3.1.7.1." + oid, "traps", SimIP(), value));
        return value;
    }
    // Edits the model cell directly, as typing into the grid would.
    static void SetCell(TFrmTrap& form, int row, int column, const QString& text)
    {
        form.cdsTrapResult->item(row, column)->setText(text);
    }
    int Device = 0;
};

TEST_F(TrapFormTest, ShowsTheCopyAndSetsEveryRowOnTheDeviceThenStoresIt)
{
    AddReceiver(1, "192.168.10.2", 1);
    AddReceiver(2, "192.168.10.3", 2);
    TFrmTrap form(nullptr, SimIP(), "traps", Device);
    form.FormShow();
    ASSERT_EQ(form.cdsTrapResult->rowCount(), 2);
    EXPECT_EQ(form.cdsTrapResult->item(0, TFrmTrap::ColStatus)->text(), "启用");
    EXPECT_EQ(form.cdsTrapResult->item(1, TFrmTrap::ColStatus)->text(), "关闭");

    SetCell(form, 0, TFrmTrap::ColIP, "10.20.30.40");
    SetCell(form, 1, TFrmTrap::ColCommunity, "watch");
    // Any status text other than the disabled one is taken as enabled, so row 2 is stored and set
    // with status 1.
    SetCell(form, 1, TFrmTrap::ColStatus, "something else"); // counts as enabled
    form.BtnOkClick();
    EXPECT_EQ(BoxTexts().last(), "Trap更新成功");
    // The database rows are written only after every device set succeeded, and keep the index
    // order.
    EXPECT_EQ(Table(), (QStringList{"1|10.20.30.40|public|1", "2|192.168.10.3|watch|1"}));
    EXPECT_EQ(OnDevice("2.1"), "10.20.30.40");
    EXPECT_EQ(OnDevice("3.2"), "watch");
    EXPECT_EQ(OnDevice("4.2"), "1");
    EXPECT_EQ(Count("select count(*) from SystemLogInfo where LogInfo like ?", {"%更新Trap成功%"}),
              1);
}

TEST_F(TrapFormTest, ARefusedRowLeavesTheTableAsItWas)
{
    AddReceiver(1, "192.168.10.2", 1);
    // Index 3 is the receiver that refuses every set, so the whole table, row 1 included, must
    // stay as it was.
    AddReceiver(3, "192.168.10.4", 1);
    const QStringList before = Table();
    TFrmTrap form(nullptr, SimIP(), "traps", Device);
    form.FormShow();
    SetCell(form, 1, TFrmTrap::ColIP, "10.9.9.9");
    form.BtnOkClick();
    EXPECT_EQ(BoxTexts().last(), "Trap更新不成功");
    EXPECT_EQ(Table(), before);
}

TEST_F(TrapFormTest, BadEntriesAreRefusedBeforeAnythingIsSent)
{
    AddReceiver(1, "192.168.10.2", 1);
    TFrmTrap form(nullptr, SimIP(), "traps", Device);
    form.FormShow();
    const QStringList before = Table();
    // Each bad address is refused with a box before any set, so neither the table nor the device
    // changes.
    for (const char* ip : {"10.0.0.300", "10.0.0", "", " 10.0.0.1", "host"}) {
        SCOPED_TRACE(ip);
        SetCell(form, 0, TFrmTrap::ColIP, ip);
        form.BtnOkClick();
        EXPECT_TRUE(BoxTexts().last().contains("不是有效的IP地址"));
        EXPECT_EQ(Table(), before);
    }
    // The device still holds the original address after all five attempts.
    EXPECT_EQ(OnDevice("2.1"), "192.168.10.2");

    // A community that would travel badly goes back to what it was.
    SetCell(form, 0, TFrmTrap::ColIP, "192.168.10.2");
    // The community check runs as soon as the cell changes, without OK: a box is shown and the
    // cell goes back to "public".
    for (const char* community : {"a,b", "it's", "tab\there"}) {
        SCOPED_TRACE(community);
        SetCell(form, 0, TFrmTrap::ColCommunity, community);
        EXPECT_TRUE(BoxTexts().last().contains("不能含有逗号、引号或控制字符"));
        EXPECT_EQ(form.cdsTrapResult->item(0, TFrmTrap::ColCommunity)->text(), "public");
    }
}

TEST_F(TrapFormTest, WithoutRowsOkSendsNothing)
{
    // A silent address with no receiver rows: OK must report that nothing was changed, without
    // reaching the device.
    TFrmTrap form(nullptr, "127.0.0.254", "traps", Device);
    form.FormShow();
    EXPECT_EQ(form.cdsTrapResult->rowCount(), 0);
    form.BtnOkClick();
    EXPECT_EQ(BoxTexts(), QStringList{"没有Trap接收地址，设备和数据库均未改变"});
    // No log row is written when nothing was sent.
    EXPECT_EQ(Count("select count(*) from SystemLogInfo"), 0);
}

} // namespace
