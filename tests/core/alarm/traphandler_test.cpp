// The trap receiver's handling of one datagram, against a fresh station
// database (no sockets: the datagrams are handed over directly).
#include "alarm_fixture.h"
#include "tests/support/trapbuilder.h"

#include "core/alarm/alarmdb.h"
#include "core/alarm/alarmnotice.h"
#include "core/alarm/alarmread.h"
#include "core/alarm/traphandler.h"
#include "tests/support/fakeagent.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <future>

namespace {

using namespace trapdevice;

class TrapHandlerTest : public AlarmDbTest
{
protected:
    void SetUp() override
    {
        AlarmDbTest::SetUp();
        Exec("insert into nm_SubArea (SubAreaId, SubAreaName, AreaId, Del) values (5, '一号机房', "
             "1, 0)");
        Station = AddDevice(Device, "0011aabb2233", 2, 7, "发射机A", "OTX-1550", 5);
        Exec("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) "
             "values (?, 2, '模块2', 'Module2', 'otxModuleTable')",
             {Station});
    }
    TTrapOutcome Send(const QByteArray& info, const QString& from = Device,
                      const QByteArray& phys = Phys)
    {
        return Handler.HandleDatagram(AlarmTrap(phys, QStringLiteral(" LID-7\x01junk"), info),
                                      from);
    }
    static QByteArray Info(int state, const QString& oid, std::int32_t value)
    {
        return AlarmInformation(1700000000, state, oid, ValueOctets(value));
    }

    int Station = 0;
    TRecordingAck Acks;
    std::shared_ptr<TFakeClock> Clock = std::make_shared<TFakeClock>();
    TTrapHandler Handler{&Acks, Clock};
};

TEST_F(TrapHandlerTest, AlarmTrapRecordsNotifiesStoresAndAcknowledges)
{
    const QByteArray info = Info(3, Level + ".2", 125);
    ASSERT_EQ(Send(info), TTrapOutcome::Stored);

    DataSet cur = Rows("select * from currentAlarmTb");
    ASSERT_EQ(cur.RecordCount(), 1);
    EXPECT_EQ(cur.Int("ID"), 1);
    EXPECT_EQ(cur.Int("StationID"), Station);
    EXPECT_EQ(cur.Text("ip"), Device);
    EXPECT_EQ(cur.Text("currentAlarmOID"), Level);
    EXPECT_EQ(cur.Int("mdindex"), 2);
    EXPECT_EQ(cur.Int("currentAlarmType"), 3);
    EXPECT_EQ(cur.Text("currentAlarmState"), QStringLiteral("高告警"));
    EXPECT_EQ(cur.Text("currentAlarmValue"), QStringLiteral("12.5"));
    EXPECT_EQ(cur.Text("happentime"), QStringLiteral("2026-03-04 05:06:07"));

    DataSet hist = Rows("select * from trapAlarmRecord");
    ASSERT_EQ(hist.RecordCount(), 1);
    EXPECT_EQ(hist.Text("currentAlarmOID"), Level + ".2");
    EXPECT_EQ(hist.Text("MIBPOID"), Level);
    EXPECT_EQ(hist.Text("commonPhysAddress"), QStringLiteral("0011AABB2233"));
    EXPECT_EQ(hist.Text("commonNELogicalID"), QStringLiteral("LID-7"));
    EXPECT_EQ(hist.Int("currentAlarmState"), 3);
    EXPECT_EQ(hist.Int("currentAlarmValue"), 125); // raw, before the divisor
    EXPECT_EQ(hist.Text("AlarmTIME"), QStringLiteral("2023-11-14 22:13:20"));
    EXPECT_EQ(hist.Text("happenDate"), QStringLiteral("2026-03-04 05:06:07"));
    EXPECT_EQ(hist.Int("MODULEID"), 2);

    const auto notices = TrapList.TakeNew();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->LineCn,
              QStringLiteral("发射机A,模块2,输入电平,高告警,12.5 dBuV,2026-03-04 05:06:07"));
    EXPECT_EQ(
        notices[0]->LineEn,
        QStringLiteral("发射机A,Module2,Input RF level,HI alarm,12.5 dBuV,2026-03-04 05:06:07"));
    EXPECT_EQ(notices[0]->TableName, QStringLiteral("otxModuleTable"));

    const auto acks = Acks.Taken();
    ASSERT_EQ(acks.size(), 1);
    EXPECT_EQ(acks[0].Host, Device);
    EXPECT_EQ(acks[0].Community, QStringLiteral("0011AABB2233"));
    EXPECT_EQ(acks[0].Octets, info);
}

TEST_F(TrapHandlerTest, SecondTrapOfOneObjectUpdatesTheCurrentAlarmAndAddsHistory)
{
    ASSERT_EQ(Send(Info(3, Level + ".2", 125)), TTrapOutcome::Stored);
    Clock->Advance(std::chrono::seconds(61));
    ASSERT_EQ(Send(Info(1, Level + ".2", 90)), TTrapOutcome::Stored);
    DataSet cur = Rows("select * from currentAlarmTb");
    ASSERT_EQ(cur.RecordCount(), 1);
    EXPECT_EQ(cur.Int("currentAlarmType"), 1);
    EXPECT_EQ(cur.Text("currentAlarmState"), QStringLiteral("正常"));
    EXPECT_EQ(cur.Text("currentAlarmValue"), QStringLiteral("9"));
    EXPECT_EQ(cur.Text("happentime"), QStringLiteral("2026-03-04 05:07:08"));
    EXPECT_EQ(Count("trapAlarmRecord"), 2);
    // Another module of the same object is its own current alarm.
    ASSERT_EQ(Send(Info(4, Level + ".3", 10)), TTrapOutcome::Stored);
    EXPECT_EQ(Count("currentAlarmTb"), 2);
    EXPECT_EQ(Rows("select max(ID) as m from currentAlarmTb").Int("m"), 2);
}

TEST_F(TrapHandlerTest, UnregisteredOrDeletedSourceLeavesNoRowAnywhere)
{
    EXPECT_EQ(Send(Info(3, Level + ".2", 125), QStringLiteral("127.0.0.99")),
              TTrapOutcome::Unregistered);
    Exec("update Devicestation set del = 1");
    EXPECT_EQ(Send(Info(3, Level + ".2", 125)), TTrapOutcome::Unregistered);
    EXPECT_EQ(Count("currentAlarmTb"), 0);
    EXPECT_EQ(Count("trapAlarmRecord"), 0);
    EXPECT_EQ(Count("TrapInfo"), 0);
    EXPECT_EQ(TrapList.Count(), 0);
    EXPECT_TRUE(Acks.Taken().isEmpty());
}

TEST_F(TrapHandlerTest, ClassOneDevicesAreToldApartByPhysicalAddress)
{
    const QString shared = QStringLiteral("127.0.0.22");
    AddDevice(shared, "aaaaaaaaaaaa", 1, 7, "一类A");
    const int second = AddDevice(shared, "0011aabb2233", 1, 7, "一类B");
    ASSERT_EQ(Send(Info(0, Logical + ".0", 1), shared), TTrapOutcome::Stored);
    EXPECT_EQ(Rows("select StationID from trapAlarmRecord").Int("StationID"), second);

    // No row carries the physical address: recorded under -99 all the same.
    ASSERT_EQ(Send(Info(0, Logical + ".0", 1), shared, QByteArray::fromHex("CCCCCCCCCCCC")),
              TTrapOutcome::Stored);
    EXPECT_EQ(Count("trapAlarmRecord", "StationID = -99"), 1);
    EXPECT_EQ(Count("currentAlarmTb", "StationID = -99"), 1);
}

// The first live row of the address decides by its mode; only class one
// looks at the physical address.
TEST_F(TrapHandlerTest, StationIdByModeOfTheFirstRow)
{
    struct Case
    {
        const char* Name;
        int FirstMode;
        const char* FirstMac;
        int SecondMode;
        const char* SecondMac;
        int Expected; // 0 the first row, 1 the second, -1 station -99
    };
    const Case cases[] = {
        {"class two takes the first row", 2, "aaaaaaaaaaaa", 2, "0011aabb2233", 0},
        {"other mode takes the first row", 0, "aaaaaaaaaaaa", 1, "0011aabb2233", 0},
        {"class one finds the mac on any row", 1, "aaaaaaaaaaaa", 2, "0011aabb2233", 1},
        {"class one on the first row", 1, "0011aabb2233", 1, "aaaaaaaaaaaa", 0},
        {"class one without the mac", 1, "aaaaaaaaaaaa", 1, "bbbbbbbbbbbb", -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString ip = QStringLiteral("127.0.1.%1").arg(++n);
        const int ids[] = {AddDevice(ip, c.FirstMac, c.FirstMode, 7, "A"),
                           AddDevice(ip, c.SecondMac, c.SecondMode, 7, "B")};
        ASSERT_EQ(Send(Info(2, Logical + ".0", n), ip), TTrapOutcome::Stored) << c.Name;
        EXPECT_EQ(Rows("select StationID from trapAlarmRecord where currentAlarmValue = ?", {n})
                      .Int("StationID"),
                  c.Expected < 0 ? -99 : ids[c.Expected])
            << c.Name;
    }
}

TEST_F(TrapHandlerTest, GateKeepsUndescribedModuleObjectsAsCurrentAlarmsOnly)
{
    ASSERT_EQ(Send(Info(3, Unknown + ".2", 5)), TTrapOutcome::CurrentOnly);
    EXPECT_EQ(Count("currentAlarmTb", "currentAlarmOID = ?", {Unknown}), 1);
    EXPECT_EQ(Count("trapAlarmRecord"), 0);
    EXPECT_EQ(TrapList.Count(), 0);
    EXPECT_TRUE(Acks.Taken().isEmpty());

    // Module index 0: labels from mibp alone and the gate always passes.
    ASSERT_EQ(Send(Info(3, Unknown + ".0", 5)), TTrapOutcome::Stored);
    ASSERT_EQ(Send(Info(2, Logical + ".0", 5)), TTrapOutcome::Stored);
    EXPECT_EQ(Rows("select LALBEL from mibp where OID = ?", {Logical}).Text("LALBEL"),
              TrapList.TakeNew().back()->LabelCn);
}

TEST_F(TrapHandlerTest, ValueTextsAndStateLabels)
{
    ASSERT_EQ(Send(Info(6, Laser + ".2", 2)), TTrapOutcome::Stored);
    EXPECT_EQ(
        Rows("select currentAlarmValue from currentAlarmTb where currentAlarmOID = ?", {Laser})
            .Text("currentAlarmValue"),
        QStringLiteral("关"));
    ASSERT_EQ(
        Handler.HandleDatagram(
            AlarmTrap(Phys, "L", AlarmInformation(0, 4, Level + ".2", QByteArray::fromHex("FF"))),
            Device),
        TTrapOutcome::Stored);
    EXPECT_EQ(
        Rows("select currentAlarmValue from currentAlarmTb where currentAlarmOID = ?", {Level})
            .Text("currentAlarmValue"),
        QStringLiteral("-0.1"));
    EXPECT_EQ(Rows("select AlarmTIME from trapAlarmRecord where currentAlarmValue = -1")
                  .Text("AlarmTIME"),
              QStringLiteral("1970-01-01 00:00:00"));
    // A state outside 1 to 7 (the poller's 8 and 9 included): no label, the
    // number kept.
    for (int state : {0, 8, 9, 12}) {
        ASSERT_EQ(Send(Info(state, Logical + ".0", 1)), TTrapOutcome::Stored) << state;
        DataSet odd = Rows("select * from currentAlarmTb where currentAlarmOID = ?", {Logical});
        EXPECT_EQ(odd.Int("currentAlarmType"), state);
        EXPECT_TRUE(odd.Text("currentAlarmState").isEmpty()) << state;
    }
}

TEST_F(TrapHandlerTest, HistoryFailureMeansNoAcknowledgement)
{
    Exec("create trigger refuse before insert on trapAlarmRecord "
         "begin select raise(fail, 'history refused'); end");
    EXPECT_EQ(Send(Info(3, Level + ".2", 125)), TTrapOutcome::Failed);
    EXPECT_TRUE(Acks.Taken().isEmpty());
    EXPECT_EQ(Count("currentAlarmTb"), 1);
    EXPECT_TRUE(LogLines().join('\n').contains("history refused"));
    ProcessEvents();
    EXPECT_EQ(Prompter->Count(), 0); // logged, never a box
}

TEST_F(TrapHandlerTest, EventTrapsLeaveTrapInfoRowsFromRegisteredDevicesOnly)
{
    struct Case
    {
        int Generic;
        QString From;
        TTrapOutcome Expected;
    };
    const Case cases[] = {
        {0, Device, TTrapOutcome::EventRow},
        {2, Device, TTrapOutcome::EventRow},
        {3, Device, TTrapOutcome::Dropped},
        {6, Device, TTrapOutcome::Dropped},
        {0, QStringLiteral("10.9.9.9"), TTrapOutcome::Unregistered},
        {2, QStringLiteral("10.9.9.9"), TTrapOutcome::Unregistered},
    };
    for (const Case& c : cases) {
        const QByteArray trap =
            TrapDatagram(c.Generic, {{"1.3.6.1.4.1.39652.1.3.3.1.1.0", Phys},
                                     {"1.3.6.1.4.1.39652.1.3.1.1.0", " node-9 "}});
        EXPECT_EQ(Handler.HandleDatagram(trap, c.From), c.Expected)
            << c.Generic << ' ' << c.From.toStdString();
    }
    DataSet rows = Rows("select * from TrapInfo order by traptype");
    ASSERT_EQ(rows.RecordCount(), 2);
    EXPECT_EQ(rows.Int("traptype"), 0);
    EXPECT_EQ(rows.Text("mac"), QStringLiteral("0011AABB2233"));
    EXPECT_EQ(rows.Text("logicalID"), QStringLiteral("node-9"));
    EXPECT_EQ(rows.Text("happenDate"), QStringLiteral("2026-03-04 05:06:07"));
    rows.Next();
    EXPECT_EQ(rows.Int("traptype"), 2);
    EXPECT_EQ(Count("currentAlarmTb"), 0);
}

// A flood of bad datagrams writes one line per source address and minute;
// the next line of an address tells how many were left out.
TEST_F(TrapHandlerTest, LogLinesOfBadDatagramsAreLimitedPerAddress)
{
    const QString other = QStringLiteral("127.0.0.23");
    AddDevice(other, "0011aabb2233", 2, 7, "发射机B");
    struct Case
    {
        const char* Name;
        QByteArray Datagram;
        const char* Marker;
    };
    const Case cases[] = {
        {"empty information", AlarmTrap(Phys, "L", {}), "Trap数据无法解析"},
        {"two variables", TrapDatagram(1, {{"1.3", Phys}, {"1.3", "L"}}), "too few variables"},
        {"module index not a number", // no OID at all
         AlarmTrap(Phys, "L",
                   QByteArray::fromHex("00000000030000000000"
                                       "01")),
         "not a number"},
        {"value too long",
         AlarmTrap(Phys, "L", AlarmInformation(0, 3, Level + ".2", QByteArray(5, '\x01'))),
         "longer than four"},
    };
    for (const Case& c : cases) {
        const auto lines = [&] {
            return int(LogLines().filter(QString::fromUtf8(c.Marker)).size());
        };
        const int before = int(LogLines().size());
        for (int i = 0; i < 50; ++i) {
            Handler.HandleDatagram(c.Datagram, Device);
            Handler.HandleDatagram(c.Datagram, other);
        }
        EXPECT_EQ(int(LogLines().size()) - before, 2) << c.Name;
        EXPECT_EQ(lines(), 2) << c.Name;
        Clock->Advance(std::chrono::seconds(61));
        Handler.HandleDatagram(c.Datagram, Device);
        EXPECT_EQ(lines(), 3) << c.Name;
        EXPECT_TRUE(LogLines().last().contains(QStringLiteral("49 more"))) << c.Name;
        Clock->Advance(std::chrono::seconds(61));
    }
}

TEST_F(TrapHandlerTest, MalformedDatagramsAreDroppedOrLogged)
{
    struct Case
    {
        const char* Name;
        QByteArray Datagram;
        TTrapOutcome Expected;
    };
    const QByteArray good = AlarmTrap(Phys, "L", Info(3, Level + ".2", 1));
    const Case cases[] = {
        {"empty", {}, TTrapOutcome::Dropped},
        {"noise", QByteArray::fromHex("deadbeef"), TTrapOutcome::Dropped},
        {"cut", good.left(good.size() / 2), TTrapOutcome::Dropped},
        {"get request", TrapDatagram(1, {}, "public", Asn1::GetRequest), TTrapOutcome::Dropped},
        {"two variables", TrapDatagram(1, {{"1.3", Phys}, {"1.3", "L"}}), TTrapOutcome::Failed},
        {"empty information", AlarmTrap(Phys, "L", {}), TTrapOutcome::Dropped},
        {"short information", AlarmTrap(Phys, "L", "\x01\x02"), TTrapOutcome::Failed},
        {"no value", AlarmTrap(Phys, "L", AlarmInformation(0, 3, "1.3", {})), TTrapOutcome::Failed},
        {"module index not a number",
         AlarmTrap(Phys, "L", QByteArray::fromHex("0000000003000000000001")), TTrapOutcome::Failed},
        {"value too long",
         AlarmTrap(Phys, "L", AlarmInformation(0, 3, Level + ".2", QByteArray(5, '\x01'))),
         TTrapOutcome::Failed},
        {"another physical address, empty information",
         AlarmTrap(QByteArray::fromHex("001122334455"), "L", {}), TTrapOutcome::Dropped},
        {"event without logical id", TrapDatagram(2, {{"1.3", Phys}}), TTrapOutcome::Failed},
    };
    // The storing thread's way: decoded and read on another thread, handled
    // from what was read. It ends and logs as the datagram handled whole.
    const auto handleRead = [&](const QByteArray& datagram) {
        TSNMPRec message;
        if (!message.Decode(datagram))
            return Handler.HandleDatagram(datagram, Device);
        TAlarmRead read;
        ReadAlarmTrap(message, read);
        return Handler.HandleMessage(message, datagram, Device, &read);
    };
    // A log line without its time stamp.
    const auto newLine = [&](int before) {
        const QStringList lines = LogLines();
        return lines.size() > before ? lines.last().section(u' ', 2) : QString();
    };
    for (const Case& c : cases) {
        const int before = int(LogLines().size());
        EXPECT_EQ(Handler.HandleDatagram(c.Datagram, Device), c.Expected) << c.Name;
        const QString whole = newLine(before);
        Clock->Advance(std::chrono::seconds(61)); // each its own log line
        const int beforeRead = int(LogLines().size());
        EXPECT_EQ(handleRead(c.Datagram), c.Expected) << c.Name;
        // (An undecodable datagram's line counts them: the same call.)
        if (TSNMPRec().Decode(c.Datagram)) {
            EXPECT_EQ(newLine(beforeRead).toStdString(), whole.toStdString()) << c.Name;
        }
        Clock->Advance(std::chrono::seconds(61));
    }
    EXPECT_EQ(Count("trapAlarmRecord"), 0);
    const QString log = LogLines().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("Trap数据无法解析")));
    EXPECT_TRUE(log.contains(QStringLiteral("uSnmpThread")));
    // The receiver goes on with the next datagram.
    EXPECT_EQ(Handler.HandleDatagram(good, Device), TTrapOutcome::Stored);
    EXPECT_EQ(handleRead(good), TTrapOutcome::Stored);
}

TEST_F(TrapHandlerTest, BatchNotifiesAndAcknowledgesOnlyAfterItsCommit)
{
    Handler.BeginBatch();
    ASSERT_EQ(Send(Info(3, Level + ".2", 1)), TTrapOutcome::Stored);
    ASSERT_EQ(Send(Info(4, Level + ".3", 2)), TTrapOutcome::Stored);
    EXPECT_TRUE(Acks.Taken().isEmpty());
    EXPECT_EQ(TrapList.Count(), 0);
    // Another connection sees nothing of the batch yet.
    EXPECT_EQ(Count("trapAlarmRecord"), 0);
    EXPECT_TRUE(Handler.EndBatch());
    EXPECT_EQ(Count("trapAlarmRecord"), 2);
    EXPECT_EQ(TrapList.Count(), 2);
    ASSERT_EQ(Acks.Taken().size(), 2);
    EXPECT_EQ(Acks.Taken()[1].Octets, Info(4, Level + ".3", 2));
}

// A notice goes out only for an alarm its row still holds after the commit:
// a later trap of the same key in the batch replaces the earlier one, and a
// state the station does not know is never notified. Every trap is still
// acknowledged.
TEST_F(TrapHandlerTest, BatchNotifiesOnlyAlarmsTheirRowsStillHold)
{
    Exec("delete from AlarmValueTb where id = 2");
    Handler.BeginBatch();
    ASSERT_EQ(Send(Info(3, Level + ".2", 1)), TTrapOutcome::Stored);
    ASSERT_EQ(Send(Info(4, Level + ".2", 2)), TTrapOutcome::Stored);
    ASSERT_EQ(Send(Info(3, Level + ".3", 3)), TTrapOutcome::Stored);
    ASSERT_EQ(Send(Info(2, Logical + ".0", 4)), TTrapOutcome::Stored);
    EXPECT_TRUE(Handler.EndBatch());
    const auto notices = TrapList.TakeNew();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0]->Oid, Level + ".2");
    EXPECT_EQ(notices[0]->AlarmState, 4);
    EXPECT_EQ(notices[1]->Oid, Level + ".3");
    EXPECT_EQ(notices[1]->AlarmState, 3);
    EXPECT_EQ(Acks.Taken().size(), 4);

    // The same answers without a batch, where each row stands alone.
    Clock->Advance(std::chrono::seconds(61));
    ASSERT_EQ(Send(Info(3, Level + ".2", 5)), TTrapOutcome::Stored);
    ASSERT_EQ(Send(Info(2, Logical + ".0", 6)), TTrapOutcome::Stored);
    EXPECT_EQ(TrapList.Count(), 3);
}

// A commit that fails (a deferred constraint) rolls the batch back: no
// notice and no acknowledgement tell of rows that are not there, and the
// caller learns why.
TEST_F(TrapHandlerTest, FailedCommitSendsNeitherNoticesNorAcknowledgements)
{
    Exec("create table nowhere (id integer primary key)");
    Exec("create table guard (id integer primary key, parent integer "
         "references nowhere(id) deferrable initially deferred)");
    Exec("create trigger fail_at_commit after insert on trapAlarmRecord "
         "begin insert into guard (parent) values (42); end");
    TDbConnection& conn = AlarmConnection(&TDMConnect::connTrap);
    conn.Connect();
    QSqlQuery(conn.Database()).exec("pragma foreign_keys = on");
    Handler.BeginBatch();
    ASSERT_EQ(Send(Info(3, Level + ".2", 1)), TTrapOutcome::Stored);
    ASSERT_EQ(Send(Info(2, Logical + ".0", 2)), TTrapOutcome::Stored);
    EXPECT_FALSE(Handler.EndBatch());
    EXPECT_EQ(Count("trapAlarmRecord"), 0);
    EXPECT_EQ(Count("currentAlarmTb"), 0);
    EXPECT_EQ(TrapList.Count(), 0);
    EXPECT_TRUE(Acks.Taken().isEmpty());
    EXPECT_TRUE(Handler.BatchError().contains("FOREIGN KEY")) << Handler.BatchError().toStdString();

    // The next batch stands on its own.
    Exec("drop trigger fail_at_commit");
    Clock->Advance(std::chrono::seconds(61));
    Handler.BeginBatch();
    ASSERT_EQ(Send(Info(3, Level + ".2", 1)), TTrapOutcome::Stored);
    EXPECT_TRUE(Handler.EndBatch());
    EXPECT_EQ(TrapList.Count(), 1);
    EXPECT_EQ(Acks.Taken().size(), 1);
}

TEST_F(TrapHandlerTest, DatabaseGoneIsLoggedAndNeverABox)
{
    Exec("drop table currentAlarmTb");
    EXPECT_EQ(Send(Info(3, Level + ".2", 125)), TTrapOutcome::Failed);
    ProcessEvents();
    EXPECT_EQ(Prompter->Count(), 0);
    EXPECT_TRUE(LogLines().join('\n').contains("uSnmpThread"));
}

// The acknowledgements go out in order from their own thread; stopping it
// abandons the sets waiting for a silent device and drops the rest.
TEST(TrapAcknowledger, SendsInOrderAndStopsAtOnce)
{
    TFakeAgent device(QStringLiteral("127.0.0.1"));
    device.SetValue(AlarmAckOid, QString(), Asn1::OctetString);
    qputenv("HALVEX_SNMP_PORT", QByteArray::number(device.Port()));
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "5000");
    auto ack = std::make_unique<TTrapAcknowledger>();
    ack->Acknowledge("127.0.0.1", "0011AABB2233", QByteArray::fromHex("01"));
    ack->Acknowledge("127.0.0.1", "0011AABB2233", QByteArray::fromHex("02ff"));
    ASSERT_TRUE(ack->WaitIdle(3000));
    EXPECT_EQ(ack->Answered(), 2u);
    const auto sets = device.Requests();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].Message.PduType, 0xA3);
    EXPECT_EQ(sets[1].Message.Community, QStringLiteral("0011AABB2233"));
    EXPECT_EQ(sets[1].Message.Varbinds[0].Oid, AlarmAckOid);
    EXPECT_EQ(SnmpTextToBytes(sets[1].Message.Varbinds[0].Value), QByteArray::fromHex("02ff"));
    EXPECT_NE(sets[0].Message.RequestId, sets[1].Message.RequestId);

    device.SetResponder([](const TSNMPRec&, int) { return std::vector<TFakeReply>{}; });
    for (int i = 0; i < 20; ++i)
        ack->Acknowledge("127.0.0.1", "0011AABB2233", QByteArray::fromHex("03"));
    ASSERT_TRUE(device.WaitForRequests(2 + TTrapAcknowledger::InFlight, 3000));
    QElapsedTimer t;
    t.start();
    ack.reset();
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_EQ(device.RequestCount(), 2 + TTrapAcknowledger::InFlight);
    qunsetenv("HALVEX_SNMP_PORT");
    qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
}

QList<QByteArray> OctetsSent(const TFakeAgent& device)
{
    QList<QByteArray> out;
    for (const TFakeRequest& r : device.Requests()) {
        const QByteArray o = SnmpTextToBytes(r.Message.Varbinds.value(0).Value);
        if (!out.contains(o)) // a resend repeats its set
            out << o;
    }
    return out;
}

QString HostOf(const TFakeAgent& device, const QString& address)
{
    return address + u':' + QString::number(device.Port());
}

// A device that never answers (each attempt waits 30 s) holds back none of
// another device's acknowledgements.
TEST(TrapAcknowledger, SilentDeviceDoesNotDelayAnother)
{
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "30000");
    TFakeAgent answering(QStringLiteral("127.0.0.1"));
    answering.SetValue(AlarmAckOid, QString(), Asn1::OctetString);
    TFakeAgent silent(QStringLiteral("127.0.0.2"));
    silent.SetResponder([](const TSNMPRec&, int) { return std::vector<TFakeReply>{}; });
    TTrapAcknowledger ack;
    QList<QByteArray> expected;
    for (int i = 0; i < 40; ++i) {
        ack.Acknowledge(HostOf(silent, "127.0.0.2"), "AA", QByteArray(1, char(i)));
        ack.Acknowledge(HostOf(answering, "127.0.0.1"), "BB", QByteArray(1, char(i)));
        expected << QByteArray(1, char(i));
    }
    ASSERT_TRUE(answering.WaitForRequests(40, 5000));
    EXPECT_EQ(OctetsSent(answering), expected); // all of them, in order
    ASSERT_TRUE(silent.WaitForRequests(TTrapAcknowledger::InFlight, 5000));
    EXPECT_EQ(silent.RequestCount(), TTrapAcknowledger::InFlight); // the rest wait their turn
    qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
}

// The per-device bound drops the silent device's oldest waiting sets only,
// and the drops are logged once with their count.
TEST_F(TrapHandlerTest, PerDeviceBoundDropsOnlyThatDevicesOldest)
{
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "100");
    TFakeAgent answering(QStringLiteral("127.0.0.1"));
    answering.SetValue(AlarmAckOid, QString(), Asn1::OctetString);
    TFakeAgent silent(QStringLiteral("127.0.0.2"));
    silent.SetResponder([](const TSNMPRec&, int) { return std::vector<TFakeReply>{}; });
    const QString mute = HostOf(silent, "127.0.0.2");
    {
        TTrapAcknowledger ack(4);
        const auto octets = [](int i) { return QByteArray(1, char(i)); };
        // Fill what may be in flight, four (the room that waits) at a time.
        for (int i = 0; i < TTrapAcknowledger::InFlight; ++i) {
            ack.Acknowledge(mute, "AA", octets(i));
            if (i % 4 == 3) {
                ASSERT_TRUE(silent.WaitForRequests(i + 1, 3000));
            }
        }
        // In flight is full: 7 more wait in a room for 4, the 3 oldest go.
        QList<QByteArray> expected, others;
        for (int i = 0; i < TTrapAcknowledger::InFlight; ++i)
            expected << octets(i);
        for (int i = 8; i < 15; ++i) {
            ack.Acknowledge(mute, "AA", octets(i));
            if (i >= 11)
                expected << octets(i);
        }
        for (int i = 0; i < 12; ++i) {
            ack.Acknowledge(HostOf(answering, "127.0.0.1"), "BB", octets(i));
            others << octets(i);
            if (i % 4 == 3) {
                ASSERT_TRUE(answering.WaitForRequests(i + 1, 3000));
            }
        }
        ASSERT_TRUE(ack.WaitIdle(10000));
        EXPECT_EQ(OctetsSent(silent), expected);
        EXPECT_EQ(OctetsSent(answering), others);
    }
    const QStringList drops = LogLines().filter("dropped");
    ASSERT_EQ(drops.size(), 1);
    EXPECT_TRUE(drops[0].contains("3 acknowledgements to " + mute)) << drops[0].toStdString();
    qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
}

// The bound holds for a device that stopped answering only: a device that
// answers gets every acknowledgement of a batch, in order, however many
// wait for it at once.
TEST_F(TrapHandlerTest, AnsweringDeviceLosesNoneBeyondTheSilentBound)
{
    TFakeAgent answering(QStringLiteral("127.0.0.1"));
    answering.SetValue(AlarmAckOid, QString(), Asn1::OctetString);
    QList<QByteArray> expected;
    {
        TTrapAcknowledger ack(4);
        QList<TAckRequest> batch;
        for (int i = 0; i < 60; ++i) {
            expected << QByteArray(1, char(i));
            batch.append({HostOf(answering, "127.0.0.1"), "BB", expected.last()});
        }
        ack.AcknowledgeAll(batch);
        ASSERT_TRUE(ack.WaitIdle(10000));
        EXPECT_EQ(ack.Answered(), 60u);
    }
    EXPECT_EQ(OctetsSent(answering), expected);
    EXPECT_TRUE(LogLines().filter("dropped").isEmpty());
}

// One lost set does not make a slow device that answers the others silent:
// its long queue stays whole, and the lost set is sent again.
TEST_F(TrapHandlerTest, LostSetDoesNotBoundADeviceThatAnswers)
{
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "500");
    TFakeAgent answering(QStringLiteral("127.0.0.1"));
    answering.SetValue(AlarmAckOid, QString(), Asn1::OctetString);
    answering.SetResponder([&answering](const TSNMPRec& request, int n) {
        if (n == 0)
            return std::vector<TFakeReply>{}; // the first datagram is lost
        return std::vector<TFakeReply>{{answering.Answer(request).Encode(), 50}};
    });
    QList<QByteArray> expected;
    {
        TTrapAcknowledger ack(4);
        QList<TAckRequest> batch;
        for (int i = 0; i < 200; ++i) {
            expected << QByteArray(1, char(i));
            batch.append({HostOf(answering, "127.0.0.1"), "BB", expected.last()});
        }
        ack.AcknowledgeAll(batch);
        ASSERT_TRUE(ack.WaitIdle(20000));
        EXPECT_EQ(ack.Answered(), 200u);
    }
    EXPECT_EQ(OctetsSent(answering), expected);
    EXPECT_TRUE(LogLines().filter("dropped").isEmpty());
    qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
}

} // namespace

// A trap whose message length takes more than one octet and whose last
// octet was cut off is no message: it is counted for its source and stores
// nothing, while the whole trap is stored.
TEST_F(TrapHandlerTest, CutTrapWithLongFormLengthIsUndecodableAndCounted)
{
    const QByteArray whole = AlarmTrap(Phys, QString(40, u'L'), Info(3, Level + ".2", 125));
    ASSERT_EQ(quint8(whole.at(1)), 0x81); // three header octets
    EXPECT_EQ(Handler.HandleDatagram(whole.chopped(1), Device), TTrapOutcome::Dropped);
    EXPECT_EQ(Handler.UndecodableCount(Device), 1u);
    EXPECT_EQ(Count("currentAlarmTb"), 0);
    EXPECT_EQ(Count("trapAlarmRecord"), 0);
    EXPECT_TRUE(Acks.Taken().isEmpty());
    EXPECT_FALSE(LogLines().join('\n').contains(QStringLiteral("Trap数据无法解析")));
    EXPECT_EQ(Handler.HandleDatagram(whole, Device), TTrapOutcome::Stored);
}

// Records every statement a connection starts while any thread holds the
// alarm-id lock: with a database whose reads wait for other writers, such a
// statement can wait for ever on a writer that waits for the lock.
class TLockWatch
{
public:
    void Watch(TDbConnection& connection)
    {
        connection.Connect();
        const QVariant handle = connection.Database().driver()->handle();
        ASSERT_STREQ(handle.typeName(), "sqlite3*");
        sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
        ASSERT_EQ(sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &TLockWatch::Started, this), SQLITE_OK);
        Watched.push_back(db);
    }
    ~TLockWatch()
    {
        for (sqlite3* db : Watched)
            sqlite3_trace_v2(db, 0, nullptr, nullptr);
    }
    QStringList Offenders;
    int Statements = 0;

private:
    static int Started(unsigned, void* context, void* statement, void*)
    {
        auto* self = static_cast<TLockWatch*>(context);
        ++self->Statements;
        // Asked from another thread: the lock is recursive, so the thread
        // holding it would get it again.
        const bool held = std::async(std::launch::async, [] {
                              std::recursive_mutex& lock = CurrentAlarmIdLock();
                              if (!lock.try_lock())
                                  return true;
                              lock.unlock();
                              return false;
                          }).get();
        if (held)
            self->Offenders << QString::fromUtf8(
                sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        return 0;
    }
    std::vector<sqlite3*> Watched;
};

TEST_F(TrapHandlerTest, NoStatementRunsWhileTheAlarmIdLockIsHeld)
{
    TLockWatch watch;
    watch.Watch(AlarmConnection(&TDMConnect::connTrap));
    watch.Watch(AlarmConnection(&TDMConnect::connThread));
    {
        // The watch itself sees a statement run under the lock.
        std::lock_guard lock(CurrentAlarmIdLock());
        QSqlQuery(AlarmConnection(&TDMConnect::connTrap).Database()).exec("select 1");
    }
    ASSERT_EQ(watch.Offenders.size(), 1);
    watch.Offenders.clear();

    // The trap store's path: new current alarms inside a batch.
    ASSERT_TRUE(Handler.BeginBatch());
    ASSERT_EQ(Send(Info(3, Level + ".2", 1)), TTrapOutcome::Stored);
    ASSERT_EQ(Send(Info(3, Level + ".3", 2)), TTrapOutcome::Stored);
    ASSERT_TRUE(Handler.EndBatch());
    // The presence poller's path: a device's connection row.
    InsertCurrentAlarmRow(AlarmConnection(&TDMConnect::connThread),
                          QStringLiteral("StationID, ip, currentAlarmType, currentAlarmState"),
                          {Station, Device, 9, QStringLiteral("断开连接")});
    EXPECT_GT(watch.Statements, 5);
    EXPECT_TRUE(watch.Offenders.isEmpty()) << watch.Offenders.join('\n').toStdString();
    EXPECT_EQ(Rows("select max(ID) as m from currentAlarmTb").Int("m"), 3);
}

// Lines left out are counted per address whatever their kind, and the count
// is written when the address's minute ends without more traffic, and when
// the receiver ends. The first undecodable datagram and the first trap
// without alarm information of a minute are both written.
TEST_F(TrapHandlerTest, HeldCountsAreWrittenAtTheMinutesEndAndAtExit)
{
    const QByteArray noise = QByteArray::fromHex("deadbeef");
    const QByteArray empty = AlarmTrap(Phys, "L", {});
    const auto counts = [&] { return LogLines().filter(QStringLiteral("left out")); };
    {
        TTrapHandler handler(nullptr, Clock);
        handler.HandleDatagram(noise, Device);
        handler.HandleDatagram(empty, Device);
        EXPECT_EQ(LogLines().filter(QStringLiteral("undecodable datagram")).size(), 1);
        EXPECT_EQ(LogLines().filter(QStringLiteral("Trap数据无法解析")).size(), 1);
        for (int i = 0; i < 10; ++i)
            handler.HandleDatagram(noise, Device);
        for (int i = 0; i < 5; ++i)
            handler.HandleDatagram(empty, Device);
        handler.WriteHeldLogCounts();
        EXPECT_TRUE(counts().isEmpty()); // the minute goes on
        Clock->Advance(std::chrono::seconds(61));
        handler.WriteHeldLogCounts();
        ASSERT_EQ(counts().size(), 1);
        EXPECT_TRUE(counts()[0].contains(QStringLiteral("15 more lines from 127.0.0.21")));
        handler.WriteHeldLogCounts(); // written once
        EXPECT_EQ(counts().size(), 1);

        for (int i = 0; i < 3; ++i)
            handler.HandleDatagram(noise, Device);
        EXPECT_EQ(LogLines().filter(QStringLiteral("(3 so far)")).size(), 0);
        handler.WriteHeldLogCounts(true); // the receiver ends within the minute
    }
    ASSERT_EQ(counts().size(), 2);
    EXPECT_TRUE(counts()[1].contains(QStringLiteral("2 more lines from 127.0.0.21")));
}
