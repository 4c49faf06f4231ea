// The input-level watch: classes kept in Message.ini, one notice per change.
#include "alarm_fixture.h"

#include "core/alarm/alarmstate.h"
#include "core/alarm/specialdevice.h"
#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/snmp/pinger.h"
#include "tests/support/agentprocess.h"
#include "tests/support/fakeagent.h"

#include <QTest>

#include <atomic>

namespace {

const QString CountOid = QStringLiteral("1.3.6.1.4.1.39652.1.7.2.0");
const QString LevelPrefix = QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.12.");

class TAlwaysAnswers : public IPinger
{
public:
    bool Ping(const QString&, int) override { return true; }
};

class InputLevelTest : public AlarmDbTest
{
protected:
    void SetUp() override
    {
        AlarmDbTest::SetUp();
        SpecialDeviceReload = true;
    }
    // Answers from Values (by OID); a missing OID fails.
    TSpecialDeviceOidThread::Get Scripted()
    {
        return [this](const QString& oid, const QString&, const QString& host, QString& value,
                      std::stop_token) {
            Asked << host + u' ' + oid;
            if (!Values.contains(oid))
                return false;
            value = Values.value(oid);
            return true;
        };
    }
    TSpecialDeviceOidThread::Notify Recorder()
    {
        return [this](const TAlarmEvent& e) { Passed.append(e); };
    }
    QString Kept(const QString& key) const
    {
        return IniReadString(MessageIniFile, "OtxOid", key, "-");
    }

    QMap<QString, QString> Values;
    QStringList Asked;
    QList<TAlarmEvent> Passed;
    std::shared_ptr<TFakeClock> Clock = std::make_shared<TFakeClock>();
};

TEST_F(InputLevelTest, LowLevelIsPassedOnOnceAndRemembered)
{
    const int id = AddDevice("10.2.0.1", "0011aabb2233", 2, 7, "外调A");
    AddDevice("10.2.0.2", "x", 2, 6, "直调"); // other kinds are never read
    Values = {{CountOid, "1"}, {LevelPrefix + "1", "150"}};
    TSpecialDeviceOidThread watch(Clock, Scripted(), Recorder());
    watch.PassOnce();
    EXPECT_FALSE(SpecialDeviceReload);
    EXPECT_EQ(Asked, (QStringList{"10.2.0.1 " + CountOid, "10.2.0.1 " + LevelPrefix + "1"}));
    ASSERT_EQ(Passed.size(), 1);
    EXPECT_EQ(Passed[0].StationId, id);
    EXPECT_EQ(Passed[0].ModuleIndex, 1);
    EXPECT_EQ(Passed[0].AlarmState, 4);
    EXPECT_EQ(Passed[0].TableName, QStringLiteral("otxModuleTable"));
    EXPECT_EQ(Passed[0].Oid, LevelPrefix + "1");
    EXPECT_EQ(Passed[0].PhysAddress, QStringLiteral("0011aabb2233"));
    EXPECT_EQ(Passed[0].LabelCn, QStringLiteral("输入RF电平"));
    EXPECT_EQ(Passed[0].LabelEn, QStringLiteral("InputRFLevel"));
    EXPECT_EQ(Kept("10.2.0.1\\1"), QStringLiteral("1"));

    watch.PassOnce();
    EXPECT_EQ(Passed.size(), 1);
}

TEST_F(InputLevelTest, BoundariesCountsAndFailedReads)
{
    AddDevice("10.2.0.3", "m", 2, 7, "外调B");
    Values = {{CountOid, "4"},
              {LevelPrefix + "1", "200"},
              {LevelPrefix + "2", "1000"},
              {LevelPrefix + "3", "1001"}}; // module 4 does not answer: low
    TSpecialDeviceOidThread watch(Clock, Scripted(), Recorder());
    watch.PassOnce();
    ASSERT_EQ(Passed.size(), 2);
    EXPECT_EQ(Passed[0].ModuleIndex, 3);
    EXPECT_EQ(Passed[0].AlarmState, 3);
    EXPECT_EQ(Passed[1].ModuleIndex, 4);
    EXPECT_EQ(Passed[1].AlarmState, 4);
    EXPECT_EQ(Kept("10.2.0.3\\1"), QStringLiteral("-")); // normal, as the default
    EXPECT_EQ(Kept("10.2.0.3\\3"), QStringLiteral("3"));

    for (const char* count : {"0", "", "many"}) {
        Values[CountOid] = count;
        Asked.clear();
        watch.PassOnce();
        EXPECT_EQ(Asked.size(), 1) << count;
    }
    Values.remove(CountOid); // no answer: the device is skipped
    Asked.clear();
    watch.PassOnce();
    EXPECT_EQ(Asked.size(), 1);
}

// Against a simulated transmitter, through the notice: the change of module 1
// gives a notice only while the current alarms hold that state.
TEST_F(InputLevelTest, SimulatedTransmitterThroughTheNotice)
{
    SnmpSimulator sim(QStringLiteral("tests/data/alarm/otx-trap.snmprec"),
                      QStringLiteral("otxmac"));
    ASSERT_TRUE(sim.Ready()) << sim.Error().toStdString();
    qputenv("HALVEX_SNMP_PORT", QByteArray::number(sim.Port()));
    TScopedPinger pinger(std::make_shared<TAlwaysAnswers>());
    const int id = AddDevice(sim.Host(), "otxmac", 2, 7, "仿真外调");
    Exec("insert into currentAlarmTb (ID, StationID, currentAlarmOID, mdindex, currentAlarmType) "
         "values (1, ?, '1.3.6.1.4.1.39652.1.7.3.1.12', 1, 4)",
         {id});

    TSpecialDeviceOidThread watch(Clock);
    watch.PassOnce();
    qunsetenv("HALVEX_SNMP_PORT");
    // Module 1 reads 150 (low, held by the current alarms), module 2 reads
    // 1001 (high, not held): one notice, both classes remembered.
    const auto notices = TrapList.TakeNew();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->ModuleIndex, 1);
    EXPECT_EQ(notices[0]->AlarmState, 4);
    EXPECT_EQ(Kept(sim.Host() + "\\1"), QStringLiteral("1"));
    EXPECT_EQ(Kept(sim.Host() + "\\2"), QStringLiteral("3"));
}

// Stopped while a module does not answer: the read is abandoned at once and
// says nothing, so no alarm is passed on and no class is written.
TEST_F(InputLevelTest, StopDuringASilentReadLeavesNoTrace)
{
    TFakeAgent device(QStringLiteral("127.0.0.1"));
    device.SetValue(CountOid, "1", 0x02);
    device.SetResponder([&device](const TSNMPRec& request, int) {
        if (request.VarbindAt(0) && request.VarbindAt(0)->Oid == CountOid)
            return std::vector<TFakeReply>{{device.Answer(request).Encode(), 0}};
        return std::vector<TFakeReply>{};
    });
    qputenv("HALVEX_SNMP_PORT", QByteArray::number(device.Port()));
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "5000");
    TScopedPinger pinger(std::make_shared<TAlwaysAnswers>());
    AddDevice("127.0.0.1", "m", 2, 7, "静默外调");
    TSpecialDeviceOidThread watch(SystemAlarmClock(), {}, Recorder());
    watch.Start();
    ASSERT_TRUE(device.WaitForRequests(2, 3000));
    QElapsedTimer t;
    t.start();
    watch.Stop();
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_TRUE(Passed.isEmpty());
    EXPECT_EQ(Kept("127.0.0.1\\1"), QStringLiteral("-"));
    qunsetenv("HALVEX_SNMP_PORT");
    qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
}

// The system clock, telling when a wait has begun.
class TWaitSignallingClock : public TSystemClock
{
public:
    bool Wait(std::stop_token stop, std::chrono::milliseconds ms) override
    {
        Waiting = true;
        return TSystemClock::Wait(stop, ms);
    }
    std::atomic<bool> Waiting{false};
};

TEST_F(InputLevelTest, StopsAtOnceDuringItsWait)
{
    auto clock = std::make_shared<TWaitSignallingClock>();
    TSpecialDeviceOidThread watch(clock, Scripted(), Recorder());
    watch.Start();
    // The watch runs at the lowest priority: on a busy machine its first
    // pass may take a while, so the stop is timed from inside the wait.
    QElapsedTimer started;
    started.start();
    while (!clock->Waiting && started.elapsed() < 60000)
        QTest::qWait(10);
    ASSERT_TRUE(clock->Waiting);
    QElapsedTimer t;
    t.start();
    watch.Stop();
    EXPECT_LT(t.elapsed(), 1000); // its waits are 30 s
}

} // namespace
