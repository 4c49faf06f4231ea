// The presence poller: scripted answers on the test's clock for the rules
// and the order of a pass, a fake agent and a simulated device over the real
// socket.
#include "alarm_fixture.h"
#include "scriptedlink.h"

#include "core/alarm/existdevice.h"
#include "core/alarm/presenceprobe.h"
#include "core/base/globals.h"
#include "core/snmp/devicebase.h"
#include "core/snmp/snmpsend.h"
#include "tests/support/agentprocess.h"
#include "tests/support/fakeagent.h"

#include <QTest>

#include <algorithm>
#include <set>

namespace {

using namespace std::chrono_literals;

class PresenceTest : public AlarmDbTest
{
protected:
    QStringList Asked() const
    {
        QStringList asked;
        for (const auto& s : Link->Sent())
            asked << s.Host + u' ' + s.Request.Community + u' ' + s.Request.Varbinds[0].Oid;
        return asked;
    }
    QStringList Chinese() const
    {
        QStringList l;
        for (const auto& line : Lines.Taken())
            l << line.Chinese;
        return l;
    }
    void SetAnswering(std::set<QString> hosts)
    {
        std::lock_guard lock(Mutex);
        Answering = std::move(hosts);
    }

    std::shared_ptr<TFakeClock> Clock = std::make_shared<TFakeClock>();
    std::mutex Mutex;
    std::set<QString> Answering;
    std::map<QString, int> Late;
    TRecordingAlarmLines Lines;
    // Hosts in Answering reply at once; Late hosts answer only their nth
    // request.
    std::shared_ptr<TScriptedLink> Link = std::make_shared<TScriptedLink>(
        Clock, [this](const QString& host, int nth) -> std::optional<TScriptedReply> {
            std::lock_guard lock(Mutex);
            if (Answering.count(host) || (Late.count(host) && Late.at(host) == nth))
                return TScriptedReply{2ms};
            return std::nullopt;
        });
};

TEST_F(PresenceTest, LostAndRestoredOncePerTransition)
{
    const int id = AddDevice("10.1.1.1", "0011aabb2233", 2, 7, "光发A");
    SetAnswering({"10.1.1.1"});
    TIsExistDeviceThread poller(1000, Lines, Clock, LinkMaker(Link));
    poller.Rebuild();
    poller.Pass();
    EXPECT_TRUE(Lines.Taken().isEmpty());
    EXPECT_EQ(Asked(), QStringList{"10.1.1.1 0011aabb2233 1.3.6.1.4.1.39652.1.7"});

    SetAnswering({});
    poller.Pass();
    poller.Pass();                 // still silent: no second change
    EXPECT_EQ(Asked().size(), 19); // three attempts of three requests per silent pass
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
    EXPECT_TRUE(Lines.Taken()[0].Speak);
    EXPECT_EQ(TrapList.Count(), 1); // the connection row holds state 9

    SetAnswering({"10.1.1.1"});
    poller.Pass();
    poller.Pass();
    EXPECT_EQ(Rows("select currentAlarmType from currentAlarmTb").Int("currentAlarmType"), 8);
    EXPECT_EQ(Chinese().last(), QStringLiteral("设备'光发A'恢复连接"));

    SetAnswering({});
    poller.Pass();
    EXPECT_EQ(Count("currentAlarmTb"), 1); // the row is reused
    EXPECT_EQ(Lines.Taken().last().English, QStringLiteral("Device '光发A'disconnect"));
    EXPECT_EQ(Lines.Taken().size(), 3);
    DataSet hist = Rows("select StationID, currentAlarmState, happenDate from trapAlarmRecord");
    EXPECT_EQ(hist.RecordCount(), 3);
    EXPECT_EQ(hist.Text("happenDate").size(), 19); // "yyyy-mm-dd hh:mm:ss"
    EXPECT_EQ(TrapList.Count(), 3);
}

// The devices of a pass are probed together, and their changes come in list
// order however their probes end: the silent first device (47 s) holds back
// the others' announcements, not their probes. A device that answers only
// its third attempt counts as answering.
TEST_F(PresenceTest, ChangesComeInListOrderAsTheProbesEnd)
{
    AddDevice("10.1.1.1", "a", 2, 7, "静默");
    const int third = AddDevice("10.1.1.2", "b", 2, 7, "第三次");
    const int prompt = AddDevice("10.1.1.3", "c", 2, 7, "立即");
    Exec("insert into currentAlarmTb (ID, StationID, currentAlarmType, currentAlarmState) values "
         "(1, ?, 9, '断开连接'), (2, ?, 9, '断开连接')",
         {third, prompt});
    Late = {{"10.1.1.2", 7}}; // the first request of the third attempt
    SetAnswering({"10.1.1.3"});
    TIsExistDeviceThread poller(1000, Lines, Clock, LinkMaker(Link));
    poller.Rebuild();
    poller.Pass();

    EXPECT_EQ(Chinese(),
              (QStringList{"设备'静默'断开连接", "设备'第三次'恢复连接", "设备'立即'恢复连接"}));
    // Microseconds: the first requests go out the spacing apart.
    const long long s = TPresenceProbes::StartSpacing.count();
    EXPECT_EQ(Link->TimesOf("10.1.1.1"),
              (std::vector<long long>{0, 5000000, 10000000, 16000000, 21000000, 26000000, 32000000,
                                      37000000, 42000000}));
    EXPECT_EQ(Link->TimesOf("10.1.1.2"),
              (std::vector<long long>{s, 5000000 + s, 10000000 + s, 16000000 + s, 21000000 + s,
                                      26000000 + s, 32000000 + s}));
    EXPECT_EQ(Link->TimesOf("10.1.1.3"), std::vector<long long>{2 * s});
    // The silent device's row is stamped when its probe ended, 47 s on.
    EXPECT_EQ(
        Rows("select happentime from currentAlarmTb where currentAlarmType = 9").Text("happentime"),
        QStringLiteral("2026-03-04 05:06:54"));
    EXPECT_EQ(Count("currentAlarmTb", "currentAlarmType = 8"), 2);
    const auto nodes = poller.Nodes();
    EXPECT_FALSE(nodes[0].Connected);
    EXPECT_TRUE(nodes[1].Connected);
    EXPECT_TRUE(nodes[2].Connected);
}

// A head-end falling silent at once: its devices' probes end together, and
// their rows, lines and notices come in list order, a batch at a time rather
// than one hand-over per device.
TEST_F(PresenceTest, AHeadEndFallingSilentIsStoredAndToldInBatches)
{
    const int count = 60;
    QStringList expected;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("头端%1").arg(i);
        AddDevice(QStringLiteral("10.3.0.%1").arg(i + 1), "a", 2, 7, name);
        expected << QStringLiteral("设备'") + name + QStringLiteral("'断开连接");
    }
    TIsExistDeviceThread poller(1000, Lines, Clock, LinkMaker(Link));
    poller.Rebuild();
    poller.Pass();
    EXPECT_EQ(Chinese(), expected);
    EXPECT_LT(Lines.HandoverCount(), count / 4);
    EXPECT_EQ(Count("currentAlarmTb", "currentAlarmType = 9"), count);
    EXPECT_EQ(Count("trapAlarmRecord", "currentAlarmState = 9"), count);
    EXPECT_EQ(TrapList.Count(), count);
    // The notices keep the list order too.
    std::vector<int> stations;
    for (const auto& notice : TrapList.TakeNew())
        stations.push_back(notice->StationId);
    EXPECT_TRUE(std::is_sorted(stations.begin(), stations.end()));
}

// A stop in the middle of a pass ends it before the next changes are stored
// (those stored are announced whole); the next pass applies the rest, and
// nothing twice.
TEST_F(PresenceTest, StopMidPassAppliesEveryChangeOnce)
{
    for (int i = 1; i <= 4; ++i)
        AddDevice(QStringLiteral("10.1.1.%1").arg(i), "a", 2, 7, QStringLiteral("设备%1").arg(i));
    std::stop_source stop;
    class TStopAtFirst : public IAlarmLineSink
    {
    public:
        TStopAtFirst(IAlarmLineSink& lines, std::stop_source& stop) : Lines(lines), Stop(stop) {}
        void AddAlarmLine(const QString& c, const QString& e, bool speak) override
        {
            Lines.AddAlarmLine(c, e, speak);
            Stop.request_stop();
        }
        IAlarmLineSink& Lines;
        std::stop_source& Stop;
    } stopping(Lines, stop);
    TIsExistDeviceThread poller(1000, stopping, Clock, LinkMaker(Link));
    poller.Rebuild();
    poller.Pass(stop.get_token());
    const qsizetype first = Lines.Taken().size();
    EXPECT_GE(first, 1);
    EXPECT_EQ(Count("currentAlarmTb"), first);
    EXPECT_EQ(TrapList.Count(), first);

    poller.Pass();
    EXPECT_EQ(Chinese(), (QStringList{"设备'设备1'断开连接", "设备'设备2'断开连接",
                                      "设备'设备3'断开连接", "设备'设备4'断开连接"}));
    EXPECT_EQ(Count("currentAlarmTb"), 4);
    EXPECT_EQ(Count("trapAlarmRecord"), 4);
    EXPECT_EQ(TrapList.Count(), 4);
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
    SetAnswering({"10.1.1.2", "10.1.1.3", "10.1.1.4", "10.1.1.8", "10.1.1.9"});
    TIsExistDeviceThread poller(1000, Lines, Clock, LinkMaker(Link));
    poller.Rebuild();
    QStringList watched;
    for (const TDeviceThreadNode& node : poller.Nodes())
        watched << node.Name;
    EXPECT_EQ(watched, (QStringList{"平台", "无模式"}));
    poller.Pass();
    EXPECT_EQ(Asked(),
              (QStringList{"10.1.1.2 a 1.3.6.1.4.1.72519.1", "10.1.1.4 c 1.3.6.1.4.1.39652.1.9"}));
    EXPECT_EQ(Chinese(), QStringList{"设备'无模式'断开连接"});

    // Silent, the transmitter is announced like any other device.
    SetAnswering({});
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
    TIsExistDeviceThread poller(1000, Lines, Clock, LinkMaker(Link));
    poller.Rebuild();
    const auto nodes = poller.Nodes();
    ASSERT_EQ(nodes.size(), 3);
    EXPECT_FALSE(nodes[0].Connected);
    EXPECT_FALSE(nodes[1].Connected);
    EXPECT_TRUE(nodes[2].Connected);
    EXPECT_FALSE(nodes[2].NoConnectionRow);
    EXPECT_EQ(nodes[2].Key, QStringLiteral("10.1.1.7/c"));

    SetAnswering({"10.1.1.5", "10.1.1.6", "10.1.1.7"});
    poller.Pass();
    EXPECT_EQ(Chinese(), (QStringList{"设备'已清除'恢复连接", "设备'已断开'恢复连接"}));

    // No live device: the list is kept.
    Exec("update Devicestation set del = 1");
    poller.Rebuild();
    EXPECT_EQ(poller.Nodes().size(), 3);
}

// Over the real socket: the thread rebuilds its list when asked, probes a
// fake agent, and stops at once from its long wait.
TEST_F(PresenceTest, ReloadFlagAndPromptStop)
{
    TFakeAgent agent(QStringLiteral("127.0.0.1"));
    agent.SetValue("1.3.6.1.4.1.39652.1.7.2.0", "2", 0x02);
    qputenv("HALVEX_SNMP_PORT", QByteArray::number(agent.Port()));
    AddDevice("127.0.0.1", "a", 2, 7, "A");
    ExistDeviceReload = true;
    TIsExistDeviceThread poller(60000, Lines);
    poller.Start();
    ASSERT_TRUE(agent.WaitForRequests(1, 3000));
    EXPECT_EQ(poller.Nodes().size(), 1);
    EXPECT_FALSE(ExistDeviceReload);
    QTest::qWait(100); // now in its long wait
    QElapsedTimer t;
    t.start();
    poller.Stop();
    EXPECT_LT(t.elapsed(), 1000); // its wait is a minute
    EXPECT_TRUE(Lines.Taken().isEmpty());
    EXPECT_EQ(agent.RequestCount(), 1);
    qunsetenv("HALVEX_SNMP_PORT");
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

    TIsExistDeviceThread poller(1000, Lines, SystemAlarmClock());
    poller.Rebuild();
    poller.Pass();
    EXPECT_TRUE(Lines.Taken().isEmpty());

    sim.reset();
    poller.Pass(); // nine time-outs of 300 ms and two pauses of a second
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
