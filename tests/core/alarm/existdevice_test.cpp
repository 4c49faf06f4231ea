// The presence poller: scripted answers for the rules, and a simulated device
// that goes silent and comes back.
#include "alarm_fixture.h"

#include "core/alarm/existdevice.h"
#include "core/base/globals.h"
#include "core/snmp/devicebase.h"
#include "core/snmp/snmpsend.h"
#include "tests/support/agentprocess.h"
#include "tests/support/fakeagent.h"

#include <QTest>

#include <set>

namespace {

class PresenceTest : public AlarmDbTest
{
protected:
    // Hosts in Answering reply to every get-next.
    TIsExistDeviceThread::GetNext Scripted()
    {
        return [this](QString& oid, const QString& community, const QString& host, QString&,
                      std::stop_token) {
            std::lock_guard lock(Mutex);
            Asked.push_back(host + u' ' + community + u' ' + oid);
            return Answering.count(host) > 0;
        };
    }
    QStringList Chinese() const
    {
        QStringList l;
        for (const auto& line : Lines.Taken())
            l << line.Chinese;
        return l;
    }

    std::mutex Mutex;
    std::set<QString> Answering;
    QStringList Asked;
    TRecordingAlarmLines Lines;
    std::shared_ptr<TFakeClock> Clock = std::make_shared<TFakeClock>();
};

TEST_F(PresenceTest, LostAndRestoredOncePerTransition)
{
    const int id = AddDevice("10.1.1.1", "0011aabb2233", 2, 7, "光发A");
    Answering = {"10.1.1.1"};
    TIsExistDeviceThread poller(1000, Lines, Clock, Scripted());
    poller.Rebuild();
    poller.Pass();
    EXPECT_TRUE(Lines.Taken().isEmpty());
    EXPECT_EQ(Asked, QStringList{"10.1.1.1 0011aabb2233 1.3.6.1.4.1.39652.1.7"});

    Answering.clear();
    poller.Pass();
    poller.Pass();              // still silent: no second change
    EXPECT_EQ(Asked.size(), 7); // three attempts per silent pass
    DataSet row = Rows("select * from currentAlarmTb");
    ASSERT_EQ(row.RecordCount(), 1);
    EXPECT_EQ(row.Int("StationID"), id);
    EXPECT_TRUE(row.IsNull("currentAlarmOID"));
    EXPECT_EQ(row.Int("mdindex"), -1);
    EXPECT_EQ(row.Int("currentAlarmType"), 9);
    EXPECT_EQ(row.Text("currentAlarmState"), QStringLiteral("断开连接"));
    EXPECT_EQ(row.Text("ip"), QStringLiteral("10.1.1.1"));
    ASSERT_EQ(Lines.Taken().size(), 1);
    EXPECT_EQ(Lines.Taken()[0].Chinese, QStringLiteral("设备'光发A'断开连接"));
    EXPECT_EQ(Lines.Taken()[0].English, QStringLiteral("Device '光发A'Disconnect"));
    EXPECT_EQ(TrapList.Count(), 1); // the connection row holds state 9

    Answering = {"10.1.1.1"};
    poller.Pass();
    poller.Pass();
    EXPECT_EQ(Rows("select currentAlarmType from currentAlarmTb").Int("currentAlarmType"), 8);
    EXPECT_EQ(Chinese().last(), QStringLiteral("设备'光发A'恢复连接"));

    Answering.clear();
    poller.Pass();
    EXPECT_EQ(Count("currentAlarmTb"), 1); // the row is reused
    EXPECT_EQ(Lines.Taken().last().English, QStringLiteral("Device '光发A'disconnect"));
    EXPECT_EQ(Lines.Taken().size(), 3);
    DataSet hist = Rows("select StationID, currentAlarmState, happenDate from trapAlarmRecord");
    EXPECT_EQ(hist.RecordCount(), 3);
    EXPECT_EQ(hist.Text("happenDate").size(), 19); // "yyyy-mm-dd hh:mm:ss"
    EXPECT_EQ(TrapList.Count(), 3);
}

// The second vendor's transmitter is probed in its own subtree; the other
// kinds below 4 are not watched at all; mode 0 never counts as answering.
TEST_F(PresenceTest, WatchedKindsAndModeZero)
{
    AddDevice("10.1.1.2", "a", 2, -2, "平台");
    AddDevice("10.1.1.3", "b", 2, 3, "三类");
    AddDevice("10.1.1.8", "d", 2, -1, "负一");
    AddDevice("10.1.1.9", "e", 2, 0, "零类");
    AddDevice("10.1.1.4", "c", 0, 9, "无模式");
    Answering = {"10.1.1.2", "10.1.1.3", "10.1.1.4", "10.1.1.8", "10.1.1.9"};
    TIsExistDeviceThread poller(1000, Lines, Clock, Scripted());
    poller.Rebuild();
    QStringList watched;
    for (const TDeviceThreadNode& node : poller.Nodes())
        watched << node.Name;
    EXPECT_EQ(watched, (QStringList{"平台", "无模式"}));
    poller.Pass();
    EXPECT_EQ(Asked,
              (QStringList{"10.1.1.2 a 1.3.6.1.4.1.72519.1", "10.1.1.4 c 1.3.6.1.4.1.39652.1.9"}));
    EXPECT_EQ(Chinese(), QStringList{"设备'无模式'断开连接"});

    // Silent, the transmitter is announced like any other device.
    Answering.clear();
    poller.Pass();
    EXPECT_EQ(Chinese().last(), QStringLiteral("设备'平台'断开连接"));

    // Only unwatched devices left: the list empties rather than keeping them.
    Exec("update Devicestation set del = 1 where SORT_INDEX in (-2, 9)");
    poller.Rebuild();
    EXPECT_TRUE(poller.Nodes().isEmpty());
}

TEST_F(PresenceTest, StartStateComesFromTheConnectionRow)
{
    const int cleared = AddDevice("10.1.1.5", "a", 2, 7, "已清除");
    const int lost = AddDevice("10.1.1.6", "b", 2, 7, "已断开");
    const int fine = AddDevice("10.1.1.7", "c", 2, 7, "正常");
    Exec("insert into currentAlarmTb (ID, StationID, currentAlarmType, currentAlarmState) values "
         "(1, ?, 1, '正常'), (2, ?, 9, '断开连接'), (3, ?, 8, '连接正常')",
         {cleared, lost, fine});
    TIsExistDeviceThread poller(1000, Lines, Clock, Scripted());
    poller.Rebuild();
    const auto nodes = poller.Nodes();
    ASSERT_EQ(nodes.size(), 3);
    EXPECT_FALSE(nodes[0].Connected);
    EXPECT_FALSE(nodes[1].Connected);
    EXPECT_TRUE(nodes[2].Connected);
    EXPECT_FALSE(nodes[2].NoConnectionRow);
    EXPECT_EQ(nodes[2].Key, QStringLiteral("10.1.1.7/c"));

    Answering = {"10.1.1.5", "10.1.1.6", "10.1.1.7"};
    poller.Pass();
    EXPECT_EQ(Chinese(), (QStringList{"设备'已清除'恢复连接", "设备'已断开'恢复连接"}));

    // No live device: the list is kept.
    Exec("update Devicestation set del = 1");
    poller.Rebuild();
    EXPECT_EQ(poller.Nodes().size(), 3);
}

TEST_F(PresenceTest, ReloadFlagAndPromptStop)
{
    AddDevice("10.1.1.8", "a", 2, 7, "A");
    ExistDeviceReload = true;
    TIsExistDeviceThread poller(60000, Lines, SystemAlarmClock(), Scripted());
    poller.Start();
    for (int i = 0; i < 40 && poller.Nodes().isEmpty(); ++i)
        QTest::qWait(25);
    EXPECT_EQ(poller.Nodes().size(), 1);
    EXPECT_FALSE(ExistDeviceReload);
    QTest::qWait(100); // now in its long wait, or between two attempts
    QElapsedTimer t;
    t.start();
    poller.Stop();
    EXPECT_LT(t.elapsed(), 1000); // its wait is a minute
}

// The poller's get-next takes only the GetResponse with its own request id,
// and reports the end of the agent's MIB as a walk does.
TEST(PresenceGetNext, OwnReplyOnlyAndEndOfMib)
{
    TFakeAgent agent(QStringLiteral("127.0.0.1"));
    agent.SetValue("1.3.6.1.4.1.39652.1.7.2.0", "2", 0x02);
    agent.SetResponder([&agent](const TSNMPRec& request, int) {
        TSNMPRec stray = agent.Answer(request);
        stray.RequestId += 7;
        stray.Varbinds[0].Value = "stray";
        return std::vector<TFakeReply>{{stray.Encode(), 0}, {agent.Answer(request).Encode(), 30}};
    });
    QString oid = "1.3.6.1.4.1.39652.1.7";
    QString value;
    ASSERT_TRUE(GetNextOidValue(oid, "c", agent.Target(), value, {}));
    EXPECT_EQ(oid, QStringLiteral("1.3.6.1.4.1.39652.1.7.2.0"));
    EXPECT_EQ(value, QStringLiteral("2"));
    ASSERT_TRUE(GetNextOidValue(oid, "c", agent.Target(), value, {}));
    EXPECT_EQ(oid, EndOfWalkOid);
}

// A device that stays silent: the poller is waiting for its reply, and a stop
// ends that wait at once instead of after three full time-outs.
TEST_F(PresenceTest, StopEndsTheWaitForASilentDevice)
{
    TFakeAgent silent(QStringLiteral("127.0.0.1"));
    silent.SetResponder([](const TSNMPRec&, int) { return std::vector<TFakeReply>{}; });
    qputenv("HALVEX_SNMP_PORT", QByteArray::number(silent.Port()));
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "5000");
    AddDevice("127.0.0.1", "quiet", 2, 7, "静默");
    ExistDeviceReload = true;
    TIsExistDeviceThread poller(60000, Lines);
    poller.Start();
    ASSERT_TRUE(silent.WaitForRequests(1, 3000));
    QElapsedTimer t;
    t.start();
    poller.Stop();
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_TRUE(Lines.Taken().isEmpty()); // abandoned, not announced
    EXPECT_EQ(silent.RequestCount(), 1);
    qunsetenv("HALVEX_SNMP_PORT");
    qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
}

// A real device: snmpsimd answers the get-next; stopping it makes the device
// silent, a new simulator on the same address brings it back.
TEST_F(PresenceTest, SimulatedDeviceGoesSilentAndAnswersAgain)
{
    const QString data = QStringLiteral("tests/data/alarm/otx-trap.snmprec");
    const QString mac = QStringLiteral("0011aabb2233");
    auto sim = std::make_unique<SnmpSimulator>(data, mac);
    ASSERT_TRUE(sim->Ready()) << sim->Error().toStdString();
    const QString address = sim->Host();
    qputenv("HALVEX_SNMP_PORT", QByteArray::number(sim->Port()));
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "300");
    AddDevice(address, mac, 2, 7, "仿真光发");

    TIsExistDeviceThread poller(1000, Lines, Clock);
    poller.Rebuild();
    poller.Pass();
    EXPECT_TRUE(Lines.Taken().isEmpty());

    sim.reset();
    poller.Pass();
    poller.Pass();
    sim = std::make_unique<SnmpSimulator>(data, mac, address);
    ASSERT_TRUE(sim->Ready()) << sim->Error().toStdString();
    qputenv("HALVEX_SNMP_PORT", QByteArray::number(sim->Port()));
    poller.Pass();
    poller.Pass();

    EXPECT_EQ(Chinese(), (QStringList{"设备'仿真光发'断开连接", "设备'仿真光发'恢复连接"}));
    EXPECT_EQ(Count("trapAlarmRecord", "currentAlarmState = 9"), 1);
    EXPECT_EQ(Count("trapAlarmRecord", "currentAlarmState = 8"), 1);
    EXPECT_EQ(Rows("select currentAlarmState from currentAlarmTb").Text("currentAlarmState"),
              QStringLiteral("连接正常"));
    qunsetenv("HALVEX_SNMP_PORT");
    qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
}

} // namespace
