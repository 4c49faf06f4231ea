// What one batch of traps leaves behind, shape by shape: the current-alarm
// rows, the history and event rows with their values, the notices and the
// acknowledgements. The expected text is what the receiver has always
// stored; any change to how a batch is written must leave it as it is.
#include "alarm_fixture.h"
#include "tests/support/trapbuilder.h"

#include "core/alarm/traphandler.h"

#include <QRegularExpression>

namespace {

using namespace trapdevice;
const QString Stranger = QStringLiteral("10.9.9.9");

class TrapShapesTest : public AlarmDbTest
{
protected:
    void SetUp() override
    {
        AlarmDbTest::SetUp();
        // Registers the station the traps come from. Its physical address matches Phys, so every
        // acknowledgement's community and every history row's commonPhysAddress are expected as
        // 0011AABB2233 in upper case; the expected StationID is 1.
        const int station = AddDevice(Device, "0011aabb2233", 2, 7, "发射机A", "OTX-1550");
        // Only module 2 is described. Notices for .2 objects name "模块2", while .3 objects have an
        // empty module part, as in "发射机A,,极低告警".
        Exec("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) "
             "values (?, 2, '模块2', 'Module2', 'otxModuleTable')",
             {station});
        // One history row the database refuses: that trap alone goes
        // unacknowledged.
        Exec("create trigger refuse before insert on trapAlarmRecord "
             "when new.currentAlarmValue = 777 begin select raise(fail, 'refused'); end");
    }

    // Every alarm carries the logical id " LID-7\x01", which the history is expected to hold as
    // LID-7. The default time 1700000000 is 2023-11-14 22:13:20 UTC, and each added second moves
    // the stored AlarmTIME on by one, so 1700000003 becomes 22:13:23.
    static QByteArray Alarm(int state, const QString& oid, std::int32_t value,
                            std::uint32_t time = 1700000000)
    {
        return AlarmTrap(Phys, QStringLiteral(" LID-7\x01"),
                         AlarmInformation(time, state, oid, ValueOctets(value)));
    }
    // A generic trap with a physical-address varbind and a padded " node-9 ". The expected event
    // row holds the generic number as traptype (0 or 2), the address in upper-case hex and the
    // trimmed node-9.
    static QByteArray Event(int generic)
    {
        return TrapDatagram(generic, {{"1.3.6.1.4.1.39652.1.3.3.1.1.0", Phys},
                                      {"1.3.6.1.4.1.39652.1.3.1.1.0", " node-9 "}});
    }

    // Everything the batch left, one line per row, notice and acknowledgement.
    QStringList Snapshot()
    {
        QStringList out;
        // Runs one query and appends a line per row: the label, then every column's text joined by
        // '|'. An empty column leaves an empty slot, as alarmText does in each expected history
        // line.
        const auto dump = [&](const QString& label, const QString& sql) {
            DataSet rows = Rows(sql);
            for (rows.First(); !rows.Eof(); rows.Next()) {
                QStringList values;
                for (int c = 0; c < rows.FieldCount(); ++c)
                    values << rows.Value(c).toString();
                out << label + u' ' + values.join(u'|');
            }
        };
        dump(QStringLiteral("current"),
             "select ID, StationID, ip, currentAlarmOID, mdindex, currentAlarmType, "
             "currentAlarmState, currentAlarmValue, happentime from currentAlarmTb order by ID");
        dump(QStringLiteral("history"),
             "select StationID, currentAlarmOID, MIBPOID, commonPhysAddress, commonNELogicalID, "
             "alarmText, currentAlarmState, currentAlarmValue, AlarmTIME, happenDate, MODULEID "
             "from trapAlarmRecord order by rowid");
        dump(QStringLiteral("event"),
             "select traptype, mac, logicalID, happenDate from TrapInfo order by rowid");
        // A notice line holds the alarm's oid, its state and its display text.
        for (const auto& n : TrapList.TakeNew())
            out << QStringLiteral("notice %1|%2|%3").arg(n->Oid).arg(n->AlarmState).arg(n->LineCn);
        // An acknowledgement line holds the host it went to, the community and the acknowledged
        // octets in lower-case hex.
        for (const TRecordingAck::Ack& a : Acks.Taken())
            out << QStringLiteral("ack %1|%2|%3")
                       .arg(a.Host, a.Community, QString::fromLatin1(a.Octets.toHex()));
        return out;
    }

    TRecordingAck Acks;
    // The fake clock's time is read by the handler, so every happentime and happenDate in the
    // expected rows is the same fixed "now".
    std::shared_ptr<TFakeClock> Clock = std::make_shared<TFakeClock>();
    // Acknowledgements go to Acks, which records them for Snapshot and the tests to read instead
    // of sending them.
    TTrapHandler Handler{&Acks, Clock};
};

TEST_F(TrapShapesTest, OneBatchOfEveryShapeStoresWhatItAlwaysHas)
{
    struct Case
    {
        const char* Name;
        QByteArray Datagram;
        QString From;
        TTrapOutcome Expected;
    };
    // The cases in arrival order, each with the outcome HandleDatagram must return.
    const Case cases[] = {
        {"module alarm", Alarm(3, Level + ".2", 125), Device, TTrapOutcome::Stored},
        {"same key again", Alarm(4, Level + ".2", 130, 1700000001), Device, TTrapOutcome::Stored},
        {"discrete value", Alarm(6, Laser + ".2", 2), Device, TTrapOutcome::Stored},
        {"device object", Alarm(2, Logical + ".0", 1), Device, TTrapOutcome::Stored},
        {"undescribed module", Alarm(3, Unknown + ".2", 5), Device, TTrapOutcome::CurrentOnly},
        {"unregistered source", Alarm(3, Level + ".2", 9), Stranger, TTrapOutcome::Unregistered},
        {"cold start", Event(0), Device, TTrapOutcome::EventRow},
        {"link down", Event(2), Device, TTrapOutcome::EventRow},
        {"event from a stranger", Event(0), Stranger, TTrapOutcome::Unregistered},
        {"no alarm information", AlarmTrap(Phys, "L", {}), Device, TTrapOutcome::Dropped},
        {"state without label", Alarm(0, Laser + ".3", 1), Device, TTrapOutcome::Stored},
        {"history refused", Alarm(3, Level + ".3", 777), Device, TTrapOutcome::Failed},
        {"after the refusal", Alarm(5, Level + ".3", 20, 1700000002), Device, TTrapOutcome::Stored},
        {"first key once more", Alarm(1, Level + ".2", 90, 1700000003), Device,
         TTrapOutcome::Stored},
    };
    // A single BeginBatch/EndBatch pair holds all fourteen datagrams; nothing is checked until the
    // batch has ended.
    ASSERT_TRUE(Handler.BeginBatch());
    for (const Case& c : cases)
        EXPECT_EQ(Handler.HandleDatagram(c.Datagram, c.From), c.Expected) << c.Name;
    ASSERT_TRUE(Handler.EndBatch());

    const QString now = QStringLiteral("2026-03-04 05:06:07");
    // The trap time 1700000000 rendered in UTC.
    const QString t0 = QStringLiteral("2023-11-14 22:13:20");
    const QString ackHead = Device + QStringLiteral("|0011AABB2233|");
    // The expected acknowledgement for a datagram: its varbind 2 value, turned from SNMP text into
    // bytes and written as hex, behind Device and the upper-case physical address.
    const auto ackOf = [&](const QByteArray& datagram) {
        TSNMPRec m;
        m.Decode(datagram);
        return QStringLiteral("ack ") + ackHead +
               QString::fromLatin1(SnmpTextToBytes(m.VarbindAt(2)->Value).toHex());
    };
    // There is one current row per object and module index. Rows 1 and 3 hold the last trap for
    // their key: row 1 took "same key again" and then "first key once more", ending at state 1
    // with 90 in tenths shown as 9. The undescribed module gets a current row but no history. The
    // state-0 row has an empty label. The refused trap leaves no history line. MODULEID is the
    // oid's last arc.
    const QStringList expected = {
        "current 1|1|127.0.0.21|" + Level + "|2|1|正常|9|" + now,
        "current 2|1|127.0.0.21|" + Laser + "|2|6|高离散告警|关|" + now,
        "current 3|1|127.0.0.21|" + Logical + "|0|2|极高告警|1|" + now,
        "current 4|1|127.0.0.21|" + Unknown + "|2|3|高告警|5|" + now,
        "current 5|1|127.0.0.21|" + Laser + "|3|0||1|" + now,
        "current 6|1|127.0.0.21|" + Level + "|3|5|极低告警|2|" + now,
        "history 1|" + Level + ".2|" + Level + "|0011AABB2233|LID-7||3|125|" + t0 + "|" + now +
            "|2",
        "history 1|" + Level + ".2|" + Level + "|0011AABB2233|LID-7||4|130|2023-11-14 22:13:21|" +
            now + "|2",
        "history 1|" + Laser + ".2|" + Laser + "|0011AABB2233|LID-7||6|2|" + t0 + "|" + now + "|2",
        "history 1|" + Logical + ".0|" + Logical + "|0011AABB2233|LID-7||2|1|" + t0 + "|" + now +
            "|0",
        "history 1|" + Laser + ".3|" + Laser + "|0011AABB2233|LID-7||0|1|" + t0 + "|" + now + "|3",
        "history 1|" + Level + ".3|" + Level + "|0011AABB2233|LID-7||5|20|2023-11-14 22:13:22|" +
            now + "|3",
        "history 1|" + Level + ".2|" + Level + "|0011AABB2233|LID-7||1|90|2023-11-14 22:13:23|" +
            now + "|2",
        "event 0|0011AABB2233|node-9|" + now,
        "event 2|0011AABB2233|node-9|" + now,
    };
    const QStringList got = Snapshot();
    const QStringList notices = got.filter(QRegularExpression("^notice "));
    QStringList rest = got;
    // Notices and acknowledgements are compared apart, so only table rows remain here, in dump
    // order.
    rest.removeIf(
        [](const QString& l) { return l.startsWith(u"notice ") || l.startsWith(u"ack "); });
    // Each list is joined into one string, so a failure prints the whole difference at once.
    EXPECT_EQ(rest.join(u'\n').toStdString(), expected.join(u'\n').toStdString());

    const QStringList acks = got.filter(QRegularExpression("^ack "));
    // Only the seven Stored cases (0–3, 10, 12, 13) are acknowledged, in arrival order.
    // CurrentOnly, Unregistered, EventRow, Dropped and Failed traps get no acknowledgement.
    const QStringList expectedAcks = {
        ackOf(cases[0].Datagram),  ackOf(cases[1].Datagram),  ackOf(cases[2].Datagram),
        ackOf(cases[3].Datagram),  ackOf(cases[10].Datagram), ackOf(cases[12].Datagram),
        ackOf(cases[13].Datagram),
    };
    EXPECT_EQ(acks.join(u'\n').toStdString(), expectedAcks.join(u'\n').toStdString());

    // A notice for each alarm whose row still holds it at the commit, in
    // arrival order; a state the station does not know has none.
    const QStringList expectedNotices = {
        "notice " + Laser + ".2|6|发射机A,模块2,激光器状态,高离散告警,关 ," + now,
        "notice " + Logical + ".0|2|发射机A,逻辑标识,极高告警,1 ," + now,
        "notice " + Level + ".3|5|发射机A,,极低告警,2 dBuV," + now,
        "notice " + Level + ".2|1|发射机A,模块2,输入电平,正常,9 dBuV," + now,
    };
    EXPECT_EQ(notices.join(u'\n').toStdString(), expectedNotices.join(u'\n').toStdString());
}

// An object that returns to normal and is raised again, inside one batch and
// across two: the current row ends with the last trap of each batch, every
// trap is stored and acknowledged, and only the alarm a batch leaves
// standing is told (a return to normal as any other).
TEST_F(TrapShapesTest, ReturnToNormalAndRaiseAgainInsideAndAcrossBatches)
{
    struct Case
    {
        const char* Name;
        int Batch;
        QByteArray Datagram;
    };
    // Seven traps on two objects over two batches; every one is expected to be Stored.
    const Case cases[] = {
        {"raised", 1, Alarm(4, Level + ".2", 100, 1700000000)},
        {"back to normal", 1, Alarm(1, Level + ".2", 125, 1700000001)},
        {"raised again in the batch", 1, Alarm(3, Level + ".2", 150, 1700000002)},
        {"other object raised", 1, Alarm(5, Level + ".3", 80, 1700000003)},
        {"other object back to normal", 1, Alarm(1, Level + ".3", 125, 1700000004)},
        {"raised again in the next batch", 2, Alarm(4, Level + ".3", 100, 1700000005)},
        {"back to normal in the next batch", 2, Alarm(1, Level + ".2", 125, 1700000006)},
    };
    const QString now = QStringLiteral("2026-03-04 05:06:07");
    // Builds an expected history line for one object. The seconds are offsets from 22:13:20, and
    // the object number serves as both the oid suffix and the MODULEID.
    const auto history = [&](const char* object, int state, int value, int second) {
        const QString oid = Level + u'.' + QLatin1String(object);
        return QStringLiteral("history 1|%1|%2|0011AABB2233|LID-7||%3|%4|2023-11-14 22:13:%5|%6|%7")
            .arg(oid, Level)
            .arg(state)
            .arg(value)
            .arg(20 + second)
            .arg(now, QLatin1String(object));
    };
    QStringList got;
    // Each batch is stored and then snapshotted on its own. Acknowledgement lines are dropped from
    // the snapshot here and checked once at the end.
    for (int batch = 1; batch <= 2; ++batch) {
        ASSERT_TRUE(Handler.BeginBatch());
        for (const Case& c : cases) {
            if (c.Batch == batch) {
                EXPECT_EQ(Handler.HandleDatagram(c.Datagram, Device), TTrapOutcome::Stored)
                    << c.Name;
            }
        }
        ASSERT_TRUE(Handler.EndBatch());
        QStringList snapshot = Snapshot();
        snapshot.removeIf([](const QString& l) { return l.startsWith(u"ack "); });
        got << QStringLiteral("batch %1").arg(batch) << snapshot;
        // The next batch's rows and notices alone.
        Exec("delete from trapAlarmRecord");
        TrapList.Clear();
    }
    // Values are in tenths, so 150 shows as 15 and 125 as 12.5. After batch 1, object 2's current
    // row holds the re-raise at state 3 and object 3's holds its return to normal. Each batch
    // tells one notice per object it touched, for that object's last trap. Batch 2 tells object 3
    // before object 2 because of arrival order.
    const QStringList expected = {
        "batch 1",
        "current 1|1|127.0.0.21|" + Level + "|2|3|高告警|15|" + now,
        "current 2|1|127.0.0.21|" + Level + "|3|1|正常|12.5|" + now,
        history("2", 4, 100, 0),
        history("2", 1, 125, 1),
        history("2", 3, 150, 2),
        history("3", 5, 80, 3),
        history("3", 1, 125, 4),
        "notice " + Level + ".2|3|发射机A,模块2,输入电平,高告警,15 dBuV," + now,
        "notice " + Level + ".3|1|发射机A,,正常,12.5 dBuV," + now,
        "batch 2",
        "current 1|1|127.0.0.21|" + Level + "|2|1|正常|12.5|" + now,
        "current 2|1|127.0.0.21|" + Level + "|3|4|低告警|10|" + now,
        history("3", 4, 100, 5),
        history("2", 1, 125, 6),
        "notice " + Level + ".3|4|发射机A,,低告警,10 dBuV," + now,
        "notice " + Level + ".2|1|发射机A,模块2,输入电平,正常,12.5 dBuV," + now,
    };
    EXPECT_EQ(got.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    // Every trap acknowledged, in arrival order, each with its own octets.
    const QList<TRecordingAck::Ack> acks = Acks.Taken();
    ASSERT_EQ(acks.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < acks.size(); ++i) {
        TSNMPRec m;
        m.Decode(cases[i].Datagram);
        EXPECT_EQ(acks[i].Host, Device) << cases[i].Name;
        EXPECT_EQ(acks[i].Community, QStringLiteral("0011AABB2233")) << cases[i].Name;
        // Each acknowledgement's octets are the varbind 2 value of its own trap.
        EXPECT_EQ(acks[i].Octets, SnmpTextToBytes(m.VarbindAt(2)->Value)) << cases[i].Name;
    }
}

} // namespace
