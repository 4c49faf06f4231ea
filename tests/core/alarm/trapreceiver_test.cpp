// The trap receiver against real peers: net-snmp's snmptrap sends v1 traps
// from the device's loopback address, snmpsimd plays the device and keeps the
// acknowledgement it is sent.
#include "alarm_fixture.h"
#include "tests/support/trapbuilder.h"

#include "core/alarm/alarmdb.h"
#include "core/alarm/alarmnotice.h"
#include "core/alarm/trapthread.h"
#include "core/base/globals.h"
#include "core/snmp/snmpsend.h"
#include "tests/support/agentprocess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

const QString PhysHex = QStringLiteral("0011AABB2233");
const QString Level = QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.12");

class TrapReceiverTest : public AlarmDbTest
{
protected:
    static void SetUpTestSuite()
    {
        AlarmDbTest::SetUpTestSuite();
        // The device answers the acknowledgement (community = its physical
        // address) and reads (community = its mac) from one writable cache.
        const QString data = QStringLiteral("tests/data/alarm/otx-trap.snmprec");
        Sim = std::make_unique<SnmpSimulator>(
            std::vector<SnmpSimulator::Data>{{data, PhysHex}, {data, PhysHex.toLower()}});
    }
    static void TearDownTestSuite()
    {
        Sim.reset();
        AlarmDbTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        AlarmDbTest::SetUp();
        ASSERT_TRUE(Sim && Sim->Ready()) << (Sim ? Sim->Error() : QString()).toStdString();
        LocalIP = QStringLiteral("127.0.0.1");
        qputenv("HALVEX_SNMP_PORT", QByteArray::number(Sim->Port()));
        qputenv("HALVEX_SNMP_TIMEOUT_MS", "1000");
        qputenv("HALVEX_TRAP_PORT", QByteArray::number(FreeUdpPort(LocalIP)));
        Station = AddDevice(Sim->Host(), PhysHex.toLower(), 2, 7, "仿真光发", "OTX-1550");
        Exec("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) "
             "values (?, 2, '模块2', 'Module2', 'otxModuleTable')",
             {Station});
        Ack = std::make_unique<TTrapAcknowledger>();
        Receiver = std::make_unique<TTrapThread>(std::make_unique<TTrapHandler>(Ack.get()));
        ASSERT_TRUE(Receiver->Start());
        ASSERT_EQ(Receiver->BoundPort(), TTrapThread::ConfiguredPort());
    }
    void TearDown() override
    {
        Receiver.reset();
        Ack.reset(); // while the device's port is still configured
        qunsetenv("HALVEX_SNMP_PORT");
        qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
        qunsetenv("HALVEX_TRAP_PORT");
        AlarmDbTest::TearDown();
    }

    // snmptrap -v 1 from source: generic trap with the three variables.
    void SnmpTrap(const QString& source, int generic, const QByteArray& info = {})
    {
        QStringList args{"-v",
                         "1",
                         "-c",
                         "public",
                         "--clientaddr=" + source,
                         QStringLiteral("127.0.0.1:%1").arg(Receiver->BoundPort()),
                         "1.3.6.1.4.1.39652",
                         source,
                         QString::number(generic),
                         "0",
                         "0",
                         "1.3.6.1.4.1.39652.1.3.3.1.1.0",
                         "x",
                         PhysHex,
                         "1.3.6.1.4.1.39652.1.3.1.1.0",
                         "s",
                         "otx-trap"};
        if (!info.isEmpty())
            args << "1.3.6.1.4.1.39652.1.3.3.1.6.0"
                 << "x" << QString::fromLatin1(info.toHex());
        QProcess p;
        p.start("snmptrap", args);
        ASSERT_TRUE(p.waitForFinished(10000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    // Waits until the table holds count rows matching where.
    bool WaitRows(const QString& table, int count, const QString& where = QStringLiteral("1 = 1"))
    {
        for (int i = 0; i < 100; ++i) {
            if (Count(table, where) >= count)
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    static inline std::unique_ptr<SnmpSimulator> Sim;
    int Station = 0;
    std::unique_ptr<TTrapAcknowledger> Ack;
    std::unique_ptr<TTrapThread> Receiver;
};

TEST_F(TrapReceiverTest, RealTrapBecomesAlarmHistoryNoticeAndAcknowledgement)
{
    const QByteArray info = AlarmInformation(1700000000, 3, Level + ".2", ValueOctets(125));
    SnmpTrap(Sim->Host(), 1, info);
    ASSERT_TRUE(WaitRows("trapAlarmRecord", 1));

    DataSet cur = Rows("select * from currentAlarmTb");
    ASSERT_EQ(cur.RecordCount(), 1);
    EXPECT_EQ(cur.Int("StationID"), Station);
    EXPECT_EQ(cur.Text("currentAlarmState"), QStringLiteral("高告警"));
    EXPECT_EQ(cur.Text("currentAlarmValue"), QStringLiteral("12.5"));
    DataSet hist = Rows("select * from trapAlarmRecord");
    EXPECT_EQ(hist.Text("commonPhysAddress"), PhysHex);
    EXPECT_EQ(hist.Text("commonNELogicalID"), QStringLiteral("otx-trap"));
    EXPECT_EQ(hist.Int("MODULEID"), 2);

    // The notice is passed on once its batch has committed, a moment after
    // the row can be read.
    TRecordingAlarmLines lines;
    QElapsedTimer waited;
    waited.start();
    ProcessTrapList(lines, nullptr);
    while (lines.Taken().isEmpty() && waited.elapsed() < 10000) {
        QTest::qWait(20);
        ProcessTrapList(lines, nullptr);
    }
    ASSERT_EQ(lines.Taken().size(), 1);
    EXPECT_TRUE(lines.Taken()[0].Chinese.startsWith(
        QStringLiteral("仿真光发,模块2,输入电平,高告警,12.5 dBuV,")));

    // The device now holds the octets it was acknowledged with.
    ASSERT_TRUE(Ack->WaitIdle(10000));
    QString held;
    ASSERT_TRUE(SnmpSingleGet(AlarmAckOid, PhysHex.toLower(), Sim->Target(), held));
    EXPECT_EQ(SnmpTextToBytes(held).toHex(), info.toHex());
}

TEST_F(TrapReceiverTest, UnregisteredSourceLeavesNoRowOfAnyKind)
{
    const QString stranger = NextLoopbackAddress();
    SnmpTrap(stranger, 1, AlarmInformation(1, 3, Level + ".2", ValueOctets(5)));
    SnmpTrap(stranger, 0);
    SnmpTrap(Sim->Host(), 2);
    // Traps are handled in arrival order: once the device's event row is
    // there, the stranger's two traps before it have been dropped.
    ASSERT_TRUE(WaitRows("TrapInfo", 1));
    EXPECT_EQ(Count("TrapInfo", "traptype = 2 and mac = ?", {PhysHex}), 1);
    EXPECT_EQ(Count("TrapInfo", "traptype = 0"), 0);
    EXPECT_EQ(Count("currentAlarmTb"), 0);
    EXPECT_EQ(Count("trapAlarmRecord"), 0);
    EXPECT_EQ(TrapList.Count(), 0);
}

TEST_F(TrapReceiverTest, AnyDatagramLeavesTheReceiverListening)
{
    QUdpSocket noise;
    ASSERT_TRUE(noise.bind(QHostAddress(Sim->Host()), 0));
    const QByteArray good = AlarmTrap(QByteArray::fromHex(PhysHex.toLatin1()), "x",
                                      AlarmInformation(7, 4, Level + ".2", ValueOctets(1)));
    const QList<QByteArray> junk = {QByteArray(),
                                    QByteArray(1, '\x30'),
                                    QByteArray::fromHex("3082ffff"),
                                    good.left(20),
                                    QByteArray(9000, '\xA4'),
                                    TrapDatagram(1, {}),
                                    AlarmTrap("", "", QByteArray(3, '\0'))};
    for (const QByteArray& d : junk)
        noise.writeDatagram(d, QHostAddress::LocalHost, Receiver->BoundPort());
    noise.writeDatagram(good, QHostAddress::LocalHost, Receiver->BoundPort());
    ASSERT_TRUE(WaitRows("trapAlarmRecord", 1));
    EXPECT_EQ(Receiver->Received(), quint64(junk.size() + 1));
    EXPECT_TRUE(Receiver->Running());

    QElapsedTimer t;
    t.start();
    Receiver->Stop();
    EXPECT_LT(t.elapsed(), 400); // its receive wait is half a second
}

// The receiver's batches and another writer of new current alarms (the
// presence poller's connection rows) never take the same ID, and the other
// writer waits for the write lock a small part of its busy time-out at most.
TEST_F(TrapReceiverTest, NewCurrentAlarmIdsStayUniqueUnderTwoWriters)
{
    constexpr int Traps = 300;
    constexpr int Inserts = 60;
    // The other writer waits as the station's writers do: a batch may hold
    // the lock for about a shared hold and its commit, longer on a loaded
    // machine, past the fixture's short busy time-out.
    constexpr int StationBusyMs = 5000;
    DMConnect->SetBusyTimeout(StationBusyMs);
    std::atomic<int> failures{0};
    std::atomic<qint64> longest{0};
    std::thread poller([&] {
        for (int i = 0; i < Inserts; ++i) {
            QElapsedTimer insert;
            insert.start();
            try {
                InsertCurrentAlarmRow(AlarmConnection(&TDMConnect::connThread),
                                      QStringLiteral("StationID, currentAlarmType"), {1000 + i, 9});
            } catch (const std::exception&) {
                ++failures;
            }
            longest = std::max<qint64>(longest, insert.elapsed());
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // spread over the traps
        }
    });
    QUdpSocket device;
    ASSERT_TRUE(device.bind(QHostAddress(Sim->Host()), 0));
    for (int i = 1; i <= Traps; ++i) {
        device.writeDatagram(
            AlarmTrap(QByteArray::fromHex(PhysHex.toLatin1()), "x",
                      AlarmInformation(i, 3, Level + "." + QString::number(i), ValueOctets(i))),
            QHostAddress::LocalHost, Receiver->BoundPort());
        if (i % 50 == 0)
            QTest::qWait(5); // stay inside the socket's buffer
    }
    poller.join();
    ASSERT_TRUE(WaitRows("trapAlarmRecord", Traps));
    EXPECT_EQ(failures, 0);
    EXPECT_LT(longest, StationBusyMs / 2);
    EXPECT_EQ(Count("currentAlarmTb"), Traps + Inserts);
    EXPECT_EQ(Rows("select max(ID) as m from currentAlarmTb").Int("m"), Traps + Inserts);
}

// A port another program holds: one box says so, the bind is tried again
// (every ten seconds of the receiver's clock) and once the port is free
// the receiver takes it, writes one run-log line and receives.
TEST_F(TrapReceiverTest, TakenPortIsShownOnceAndTakenWhenFreed)
{
    const quint16 port = Receiver->BoundPort();
    std::mutex mutex;
    std::condition_variable written;
    QStringList runLog;
    TTrapThreadOptions options;
    auto clock = std::make_shared<TFakeClock>();
    options.Clock = clock;
    options.RunLog = [&](const QString& line) {
        {
            std::lock_guard lock(mutex);
            runLog << line;
        }
        written.notify_all();
    };
    TTrapThread second(std::make_unique<TTrapHandler>(Ack.get()), options);
    EXPECT_FALSE(second.Start(port));
    EXPECT_FALSE(second.Running());
    while (clock->TotalWaited() < std::chrono::seconds(50))
        QTest::qWait(10);
    ProcessEvents();
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_TRUE(Prompter->Boxes()[0].Text.contains(QString::number(port)))
        << Prompter->Boxes()[0].Text.toStdString();
    // The system's reason in the interface's language.
    EXPECT_TRUE(Prompter->Boxes()[0].Text.contains("（地址已被占用）"))
        << Prompter->Boxes()[0].Text.toStdString();
    // The daily log's line is English in a Chinese run too.
    const QStringList logged = LogLines().filter("tried again");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(" Address already in use;")) << logged[0].toStdString();

    Receiver.reset(); // the port is free
    {
        // The run-log line is the event: it is written once the port is
        // bound. The bound only keeps a broken receiver from hanging the run.
        std::unique_lock lock(mutex);
        written.wait_for(lock, std::chrono::minutes(2), [&] { return !runLog.isEmpty(); });
        ASSERT_EQ(runLog.size(), 1);
        EXPECT_TRUE(runLog[0].contains(QString::number(port)));
    }
    ASSERT_TRUE(second.Running());
    EXPECT_EQ(second.BoundPort(), port);
    ProcessEvents();
    EXPECT_EQ(Prompter->Count(), 1);

    QUdpSocket device;
    ASSERT_TRUE(device.bind(QHostAddress(Sim->Host()), 0));
    device.writeDatagram(AlarmTrap(QByteArray::fromHex(PhysHex.toLatin1()), "x",
                                   AlarmInformation(9, 3, Level + ".2", ValueOctets(9))),
                         QHostAddress::LocalHost, port);
    EXPECT_TRUE(WaitRows("trapAlarmRecord", 1));
}

} // namespace
