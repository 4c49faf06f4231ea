// The notification delay: merging within the delay, the state list, the
// drain on stop and the routing of PassOnAlarm.
#include "alarm_fixture.h"

#include "core/alarm/notedelay.h"
#include "core/base/globals.h"
#include "core/base/inifile.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

TAlarmEvent Event(int station, int state,
                  const QString& oid = QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.12.1"),
                  int module = 1)
{
    TAlarmEvent e;
    e.StationId = station;
    e.ModuleIndex = module;
    e.AlarmState = state;
    e.Oid = oid;
    e.PhysAddress = QStringLiteral("AABB");
    return e;
}

class NoteDelayTest : public AlarmDbTest
{
protected:
    std::shared_ptr<TFakeClock> Clock = std::make_shared<TFakeClock>();
    QList<TAlarmEvent> Passed;
    TIsNoteDelayThread Delay{30000, Clock, [this](const TAlarmEvent& e) { Passed.append(e); }};
};

TEST_F(NoteDelayTest, HeldForTheDelayThenOnlyTheLastOfAKeyIsJudged)
{
    // The key is not in the state list: HI then normal 10 s later gives the
    // normal one alone, and the key is remembered as normal.
    Delay.Enqueue(Event(1, 3));
    Clock->Advance(10s);
    Delay.Enqueue(Event(1, 1));
    Clock->Advance(19s);
    EXPECT_EQ(Delay.Step(), TIsNoteDelayThread::TStep::Young);
    Clock->Advance(1s);
    EXPECT_EQ(Delay.Step(), TIsNoteDelayThread::TStep::Handled);
    ASSERT_EQ(Passed.size(), 1);
    EXPECT_EQ(Passed[0].AlarmState, 1);
    EXPECT_EQ(Delay.QueueLength(), 0);

    // The same pair again, now with state 1 known: nothing is passed on.
    Delay.Enqueue(Event(1, 3));
    Clock->Advance(10s);
    Delay.Enqueue(Event(1, 1));
    Clock->Advance(30s);
    EXPECT_EQ(Delay.Step(), TIsNoteDelayThread::TStep::Handled);
    EXPECT_EQ(Passed.size(), 1);
    EXPECT_EQ(Delay.Step(), TIsNoteDelayThread::TStep::Empty);
}

TEST_F(NoteDelayTest, AlarmsFurtherApartThanTheDelayAreTwoSteps)
{
    Delay.Enqueue(Event(1, 3));
    Clock->Advance(40s);
    Delay.Enqueue(Event(1, 3));
    Clock->Advance(30s);
    Delay.Step();
    Delay.Step();
    ASSERT_EQ(Passed.size(), 1); // the second has the state already passed on
    Delay.Enqueue(Event(1, 4));
    Clock->Advance(31s);
    Delay.Step();
    ASSERT_EQ(Passed.size(), 2);
    EXPECT_EQ(Passed[1].AlarmState, 4);
}

TEST_F(NoteDelayTest, KeysAreNeverMerged)
{
    Delay.Enqueue(Event(1, 3));
    Delay.Enqueue(Event(2, 3));
    Delay.Enqueue(Event(1, 3, QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.12.2"), 2));
    Delay.Enqueue(Event(1, 5));
    Clock->Advance(31s);
    while (Delay.Step() == TIsNoteDelayThread::TStep::Handled) {
    }
    ASSERT_EQ(Passed.size(), 3);
    EXPECT_EQ(Passed[0].StationId, 1);
    EXPECT_EQ(Passed[0].AlarmState, 5);
    EXPECT_EQ(Passed[1].StationId, 2);
    EXPECT_EQ(Passed[2].ModuleIndex, 2);
}

// A flood's queue: many keys interleaved, each key's alarms within the delay
// of its first merged into one step, the merged ones skipped when they reach
// the front, and a key's alarm beyond the delay left for a step of its own.
TEST_F(NoteDelayTest, InterleavedKeysOfAFloodMergePerKeyInTheirOrder)
{
    constexpr int Keys = 300;
    for (int round = 0; round < 4; ++round) {
        for (int k = 0; k < Keys; ++k)
            Delay.Enqueue(Event(k + 1, 2 + (k + round) % 4));
        Clock->Advance(10s);
    }
    // 40 s after the first round: rounds two to four are within 30 s of it.
    Delay.Enqueue(Event(7, 3));
    EXPECT_EQ(Delay.QueueLength(), 4 * Keys + 1);
    while (Delay.Step() == TIsNoteDelayThread::TStep::Handled) {
    }
    ASSERT_EQ(Passed.size(), Keys);
    for (int k = 0; k < Keys; ++k) {
        EXPECT_EQ(Passed[k].StationId, k + 1);
        EXPECT_EQ(Passed[k].AlarmState, 2 + (k + 3) % 4) << "key " << k + 1;
    }
    EXPECT_EQ(Delay.QueueLength(), 1); // the late one waits for its own delay
    Clock->Advance(30s);
    EXPECT_EQ(Delay.Step(), TIsNoteDelayThread::TStep::Handled);
    // Key 7 ended the first step at state 2 + (6 + 3) % 4 = 3: unchanged.
    EXPECT_EQ(Passed.size(), Keys);
    EXPECT_EQ(Delay.Step(), TIsNoteDelayThread::TStep::Empty);
    EXPECT_EQ(Delay.QueueLength(), 0);
}

TEST_F(NoteDelayTest, StatesLoadedFromCurrentAlarmsOfLiveDevices)
{
    const int live = AddDevice("127.0.0.41", "aa", 2, 7, "A");
    const int gone = AddDevice("127.0.0.42", "bb", 2, 7, "B");
    Exec("update Devicestation set del = 1 where id = ?", {gone});
    Exec("insert into currentAlarmTb (ID, StationID, currentAlarmType) values (1, ?, 9)", {live});
    Exec("insert into currentAlarmTb (ID, StationID, currentAlarmType) values (2, ?, 9)", {gone});
    Exec("insert into currentAlarmTb (ID, StationID, currentAlarmOID, mdindex, currentAlarmType) "
         "values (3, ?, '1.3.6.1.4.1.39652.1.7.3.1.12', 1, 3)",
         {live});
    Delay.LoadStates();
    // Connection alarms match their loaded row; a trap alarm's full OID does not
    // match the object OID of its row, so it is passed on once.
    Delay.Enqueue(Event(live, 9, QString(), -1));
    Delay.Enqueue(Event(gone, 9, QString(), -1));
    Delay.Enqueue(Event(live, 3));
    Clock->Advance(31s);
    while (Delay.Step() == TIsNoteDelayThread::TStep::Handled) {
    }
    ASSERT_EQ(Passed.size(), 2);
    EXPECT_EQ(Passed[0].StationId, gone);
    EXPECT_EQ(Passed[1].Oid, Event(live, 3).Oid);
}

TEST_F(NoteDelayTest, StoppingNotifiesWhatIsStillHeld)
{
    auto clock = std::make_shared<TFakeClock>();
    QList<TAlarmEvent> passed;
    std::mutex m;
    {
        TIsNoteDelayThread thread(600000, clock, [&](const TAlarmEvent& e) {
            std::lock_guard lock(m);
            passed.append(e);
        });
        thread.Start();
        thread.Enqueue(Event(1, 3));
        thread.Enqueue(Event(1, 4));
        thread.Enqueue(Event(2, 5));
        QTest::qWait(50);
        {
            std::lock_guard lock(m);
            EXPECT_TRUE(passed.isEmpty()); // far younger than ten minutes
        }
        QElapsedTimer t;
        t.start();
        thread.Stop();
        EXPECT_LT(t.elapsed(), 1000); // the delay is ten minutes
    }
    ASSERT_EQ(passed.size(), 2);
    EXPECT_EQ(passed[0].AlarmState, 4);
    EXPECT_EQ(passed[1].StationId, 2);
}

TEST_F(NoteDelayTest, PassOnAlarmRoutesThroughTheRunningDelay)
{
    const int id = AddDevice("127.0.0.43", "cc", 2, 7, "C");
    Exec("insert into currentAlarmTb (ID, StationID, currentAlarmType) values (1, ?, 9)", {id});
    TAlarmEvent lost = Event(id, 9, QString(), -1);

    PassOnAlarm(lost); // no delay: straight to the notice
    EXPECT_EQ(TrapList.Count(), 1);
    TrapList.Clear();

    SetNoteDelay(30);
    EXPECT_TRUE(NoteDelayRunning());
    EXPECT_EQ(IniReadString(MessageIniFile, "IniMain", "NoteTime", ""), QStringLiteral("30"));
    Exec("update currentAlarmTb set currentAlarmType = 8");
    lost.AlarmState = 8;
    PassOnAlarm(lost);
    QTest::qWait(100);
    EXPECT_EQ(TrapList.Count(), 0); // held
    SetNoteDelay(0);                // stopped: the held alarm is notified, not dropped
    EXPECT_FALSE(NoteDelayRunning());
    EXPECT_EQ(TrapList.Count(), 1);
    EXPECT_EQ(IniReadString(MessageIniFile, "IniMain", "NoteTime", ""), QStringLiteral("0"));
}

TEST_F(NoteDelayTest, NegativeDelayIsRefused)
{
    EXPECT_FALSE(SetNoteDelay(-30));
    EXPECT_FALSE(NoteDelayRunning());
    EXPECT_EQ(IniReadString(MessageIniFile, "IniMain", "NoteTime", "none"), QStringLiteral("none"));
    EXPECT_TRUE(LogLines().join('\n').contains("-30"));

    ASSERT_TRUE(SetNoteDelay(30));
    EXPECT_FALSE(SetNoteDelay(-1));
    EXPECT_TRUE(NoteDelayRunning()); // the running delay is kept as it was
    EXPECT_EQ(IniReadString(MessageIniFile, "IniMain", "NoteTime", ""), QStringLiteral("30"));
    TIsNoteDelayThread thread(5000);
    thread.SetDelay(-5000);
    EXPECT_EQ(thread.Delay(), 5000);
    SetNoteDelay(0);
}

} // namespace
