// The storing of waiting traps through database outages: batches that cannot
// begin or commit stay in front and are stored once, in order, when the
// database is back; nothing is acknowledged before its commit; the bound on
// waiting traps drops the oldest; an outage is reported once as it starts
// and once as it ends. The store runs on the test's thread, on a clock the
// test moves.
#include "alarm_fixture.h"
#include "trapbuilder.h"

#include "core/alarm/alarmdb.h"
#include "core/alarm/alarminfo.h"
#include "core/alarm/noticerelay.h"
#include "core/alarm/traphandler.h"
#include "core/alarm/trapqueue.h"
#include "core/alarm/trapstore.h"
#include "tests/support/dbhold.h"

#include <QSqlQuery>

#include <arpa/inet.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace {

const QString Device = QStringLiteral("127.0.0.21");
const QByteArray Phys = QByteArray::fromHex("0011AABB2233");
const QString Level = QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.12");

quint32 Address(const QString& text)
{
    in_addr a{};
    ::inet_pton(AF_INET, text.toLatin1().constData(), &a);
    return a.s_addr;
}

// The trap whose value is n (and whose octets are unique by it).
QByteArray Trap(int n)
{
    return AlarmTrap(Phys, QStringLiteral("L"),
                     AlarmInformation(1700000000u + quint32(n), 3, Level + ".2", ValueOctets(n)));
}

class TrapStoreTest : public AlarmDbTest
{
protected:
    void SetUp() override
    {
        AlarmDbTest::SetUp();
        Station = AddDevice(Device, "0011aabb2233", 2, 7, "发射机A", "OTX-1550");
        Exec("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) "
             "values (?, 2, '模块2', 'Module2', 'otxModuleTable')",
             {Station});
    }
    void Push(const QByteArray& datagram, const QString& from = Device)
    {
        const TTrapQueue::TIncoming item{Address(from), datagram.constData(),
                                         std::size_t(datagram.size())};
        Queue->Push(&item, 1);
    }
    void PushTraps(int first, int last)
    {
        for (int n = first; n <= last; ++n)
            Push(Trap(n));
    }
    // The stored history's values in row order.
    QList<int> StoredValues()
    {
        QList<int> values;
        DataSet rows = Rows("select currentAlarmValue from trapAlarmRecord order by rowid");
        for (; !rows.Eof(); rows.Next())
            values << rows.Int("currentAlarmValue");
        return values;
    }
    QList<int> AckedValues() const
    {
        QList<int> values;
        for (const auto& a : Acks.Taken())
            values << int(quint32(quint8(a.Octets.at(a.Octets.size() - 1))) |
                          quint32(quint8(a.Octets.at(a.Octets.size() - 2))) << 8);
        return values;
    }
    static QList<int> Range(int first, int last)
    {
        QList<int> values;
        for (int n = first; n <= last; ++n)
            values << n;
        return values;
    }
    // Stores until nothing waits (the database being there).
    void StoreAll()
    {
        for (int i = 0; i < 1000 && Queue->Waiting() > 0; ++i)
            ASSERT_EQ(Store->StoreBatch(), TTrapStore::TPass::Stored);
    }
    int LogCount(const QString& marker) const { return int(LogLines().filter(marker).size()); }

    int Station = 0;
    TRecordingAck Acks;
    std::shared_ptr<TFakeClock> Clock = std::make_shared<TFakeClock>();
    QStringList RunLog;
    std::unique_ptr<TTrapQueue> Queue = std::make_unique<TTrapQueue>();
    TTrapHandler Handler{&Acks, Clock};
    std::unique_ptr<TTrapStore> Store = std::make_unique<TTrapStore>(
        *Queue, Handler, Clock, [this](const QString& line) { RunLog << line; });
};

// Each way the database can fail a batch: the batch stays, is tried again no
// sooner than a second later, and once the database is back every trap is
// stored once, in arrival order, and acknowledged only then.
TEST_F(TrapStoreTest, FailedBatchIsRetriedAndStoredOnceInOrder)
{
    struct Case
    {
        const char* Name;
        std::function<void()> Break;
        std::function<void()> Mend;
    };
    std::unique_ptr<TDatabaseHold> lock;
    TDbConnection& conn = AlarmConnection(&TDMConnect::connTrap);
    conn.Connect();
    QSqlQuery trapConn(conn.Database());
    const Case cases[] = {
        {"begin: locked by another writer",
         [&] {
             lock = std::make_unique<TDatabaseHold>(DatabaseFile(), TDatabaseHold::THow::Write);
         },
         [&] { lock.reset(); }},
        {"commit: refused at the end", // a deferred constraint fails the commit only
         [&] {
             Exec("create table nowhere (id integer primary key)");
             Exec("create table guard (id integer primary key, parent integer "
                  "references nowhere(id) deferrable initially deferred)");
             Exec("create trigger fail_at_commit after insert on trapAlarmRecord "
                  "begin insert into guard (parent) values (42); end");
             trapConn.exec("pragma foreign_keys = on");
         },
         [&] {
             Exec("drop trigger fail_at_commit");
             trapConn.exec("pragma foreign_keys = off");
         }},
        {"statement: disk full",
         [&] {
             trapConn.exec("pragma page_count");
             trapConn.next();
             const int pages = trapConn.value(0).toInt();
             trapConn.finish();
             trapConn.exec(QStringLiteral("pragma max_page_count = %1").arg(pages));
         },
         [&] { trapConn.exec("pragma max_page_count = 1073741823"); }},
    };
    int next = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QList<int> storedBefore = StoredValues();
        const int acksBefore = int(Acks.Taken().size());
        const int outageLines = LogCount("cannot be stored");
        c.Break();
        const int first = next;
        PushTraps(first, first + 299);
        ASSERT_EQ(Store->StoreBatch(), TTrapStore::TPass::Failed);
        EXPECT_TRUE(Store->InOutage());
        // Not before a second has passed.
        EXPECT_EQ(Store->StoreBatch(), TTrapStore::TPass::Later);
        Clock->Advance(std::chrono::milliseconds(999));
        EXPECT_EQ(Store->StoreBatch(), TTrapStore::TPass::Later);
        Clock->Advance(std::chrono::milliseconds(1));
        EXPECT_EQ(Store->StoreBatch(), TTrapStore::TPass::Failed);
        PushTraps(first + 300, first + 309); // arrive during the outage
        EXPECT_EQ(StoredValues(), storedBefore);
        EXPECT_EQ(int(Acks.Taken().size()), acksBefore);
        EXPECT_EQ(TrapList.Count(), 0);
        EXPECT_EQ(Queue->Waiting(), 310u);

        c.Mend();
        Clock->Advance(std::chrono::seconds(1));
        StoreAll();
        EXPECT_FALSE(Store->InOutage());
        next = first + 310;
        EXPECT_EQ(StoredValues(), storedBefore + Range(first, next - 1));
        EXPECT_EQ(AckedValues().mid(acksBefore), Range(first, next - 1));
        // One line as it started and one as it ended, whatever the attempts.
        EXPECT_EQ(LogCount("cannot be stored"), outageLines + 1);
        EXPECT_EQ(LogCount("could not be stored"), outageLines + 1);
        TrapList.Clear();
    }
    ASSERT_EQ(RunLog.size(), 6);
    EXPECT_TRUE(RunLog[0].contains("locked")) << RunLog[0].toStdString();
    EXPECT_TRUE(RunLog[1].contains(QStringLiteral("310条告警在内存中等待，其中0条")))
        << RunLog[1].toStdString();
    EXPECT_TRUE(RunLog[5].contains(QStringLiteral("2026-03-04 05:06:")));
}

// Past the bound the oldest waiting traps go, counted and never
// acknowledged; the end of the outage says how many waited and went.
TEST_F(TrapStoreTest, PastTheBoundTheOldestAreDroppedAndCounted)
{
    Queue = std::make_unique<TTrapQueue>(5);
    Store = std::make_unique<TTrapStore>(*Queue, Handler, Clock,
                                         [this](const QString& line) { RunLog << line; });
    {
        TDatabaseHold lock(DatabaseFile(), TDatabaseHold::THow::Write);
        PushTraps(1, 2);
        ASSERT_EQ(Store->StoreBatch(), TTrapStore::TPass::Failed);
        PushTraps(3, 8);
        EXPECT_EQ(Queue->Waiting(), 5u);
        EXPECT_EQ(Queue->Dropped(), 3u);
    }
    Clock->Advance(std::chrono::seconds(1));
    StoreAll();
    EXPECT_EQ(StoredValues(), Range(4, 8));
    EXPECT_EQ(AckedValues(), Range(4, 8));
    ASSERT_EQ(RunLog.size(), 2);
    EXPECT_TRUE(RunLog[1].contains(QStringLiteral("8条告警在内存中等待，其中3条")))
        << RunLog[1].toStdString();
    EXPECT_TRUE(LogLines().last().contains("8 traps waited in memory, 3 of them dropped"));
}

// A datagram that is no SNMP message is counted for its address and
// logged once a minute per address with the count so far.
TEST_F(TrapStoreTest, UndecodableDatagramsAreCountedPerSource)
{
    const QString other = QStringLiteral("127.0.0.22");
    for (int i = 0; i < 3; ++i)
        Push(QByteArray::fromHex("3082ffff"));
    Push(QByteArray("noise"), other);
    Push(Trap(1));
    StoreAll();
    EXPECT_EQ(Handler.UndecodableCount(Device), 3u);
    EXPECT_EQ(Handler.UndecodableCount(other), 1u);
    EXPECT_EQ(StoredValues(), Range(1, 1));
    EXPECT_EQ(LogCount("undecodable datagram from " + Device), 1);
    EXPECT_EQ(LogCount("undecodable datagram from " + other), 1);

    Clock->Advance(std::chrono::seconds(61));
    Push(QByteArray(1, '\x30'));
    StoreAll();
    EXPECT_EQ(LogCount("undecodable datagram from " + Device), 2);
    EXPECT_TRUE(LogLines().last().contains("(4 so far)")) << LogLines().last().toStdString();
}

// The receiving socket's count of datagrams the system dropped before they
// were read: while it grows, one line a minute in the daily log and the run
// log, with what was dropped since the last line; nothing while it stands.
TEST_F(TrapStoreTest, SystemDropsReachTheLogOnceAMinute)
{
    quint64 socketDrops = 0; // the fake socket's count
    TTrapStore store(
        *Queue, Handler, Clock, [this](const QString& line) { RunLog << line; },
        [&socketDrops] { return socketDrops; });
    const QString marker = QStringLiteral("dropped by the system before the station read them");
    const auto pass = [&](quint64 drops, std::chrono::seconds later) {
        socketDrops = drops;
        Clock->Advance(later);
        store.StoreBatch();
    };
    pass(0, std::chrono::seconds(1));
    EXPECT_EQ(LogCount(marker), 0);
    pass(7, std::chrono::seconds(1));
    ASSERT_EQ(LogCount(marker), 1);
    EXPECT_TRUE(LogLines().filter(marker).last().contains(QStringLiteral("7 datagrams")));
    ASSERT_EQ(RunLog.size(), 1);
    EXPECT_TRUE(RunLog.last().contains(QStringLiteral("7个告警数据包")));
    for (int i = 1; i <= 5; ++i)
        pass(7 + quint64(i) * 10, std::chrono::seconds(10)); // 50 s: still the same minute
    EXPECT_EQ(LogCount(marker), 1);
    pass(60, std::chrono::seconds(11));
    ASSERT_EQ(LogCount(marker), 2);
    EXPECT_TRUE(LogLines().filter(marker).last().contains(QStringLiteral("53 datagrams")));
    pass(60, std::chrono::seconds(120)); // no more drops: nothing
    EXPECT_EQ(LogCount(marker), 2);
    EXPECT_EQ(RunLog.size(), 2);
}

// With a relay the notices are made on its thread, after the commit and in
// arrival order; a batch the database rolled back hands over none of them.
TEST_F(TrapStoreTest, NoticesFollowTheCommitOnTheRelaysThreadInOrder)
{
    std::mutex lock;
    QStringList noticed;
    std::set<std::thread::id> threads;
    TTrapHandler handler(&Acks, Clock, [&](const TAlarmEvent& event, bool) {
        std::lock_guard guard(lock);
        noticed << event.ValueText;
        threads.insert(std::this_thread::get_id());
    });
    TNoticeRelay relay(handler.Notifier());
    handler.RelayNotices(&relay);
    TTrapStore store(*Queue, handler, Clock);

    TDbConnection& conn = AlarmConnection(&TDMConnect::connTrap);
    conn.Connect();
    QSqlQuery trapConn(conn.Database());
    trapConn.exec("pragma page_count");
    trapConn.next();
    const int pages = trapConn.value(0).toInt();
    trapConn.finish();
    trapConn.exec(QStringLiteral("pragma max_page_count = %1").arg(pages)); // disk full
    PushTraps(1, 300);
    ASSERT_EQ(store.StoreBatch(), TTrapStore::TPass::Failed);
    ASSERT_TRUE(relay.WaitIdle(5000));
    EXPECT_TRUE(noticed.isEmpty());

    trapConn.exec("pragma max_page_count = 1073741823");
    PushTraps(301, 2500); // more than one batch
    Clock->Advance(std::chrono::seconds(1));
    for (int i = 0; i < 10 && Queue->Waiting() > 0; ++i)
        ASSERT_EQ(store.StoreBatch(), TTrapStore::TPass::Stored);
    ASSERT_TRUE(relay.WaitIdle(10000));
    std::lock_guard guard(lock);
    ASSERT_EQ(noticed.size(), 2500);
    for (int n = 1; n <= 2500; ++n)
        ASSERT_EQ(noticed[n - 1], ScaledValueText(n, 10)) << n; // the level is in tenths
    EXPECT_EQ(AckedValues(), Range(1, 2500));
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

// Notices handed over are all passed on before the relay is gone, in order,
// however far behind it is when it is ended.
TEST(NoticeRelay, EndingPassesOnEverythingHandedOver)
{
    std::atomic<bool> open{false};
    QList<int> passed;
    std::thread opener;
    {
        TNoticeRelay relay([&](const TAlarmEvent& event, bool holds) {
            while (!open)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            passed << event.StationId * (holds ? 1 : -1);
        });
        for (int b = 0; b < 3; ++b) {
            std::vector<TNoticeRelay::TNotice> batch;
            for (int i = 1; i <= 100; ++i) {
                TAlarmEvent event;
                event.StationId = b * 100 + i;
                batch.push_back({event, i % 2 == 0});
            }
            relay.Post(batch);
            EXPECT_TRUE(batch.empty());
        }
        EXPECT_FALSE(relay.WaitIdle(20));
        EXPECT_EQ(relay.Waiting(), 300u);
        opener = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            open = true;
        });
    } // the relay ends here, its first notice still held at the gate
    opener.join();
    ASSERT_EQ(passed.size(), 300);
    for (int n = 1; n <= 300; ++n)
        EXPECT_EQ(passed[n - 1], (n % 100) % 2 == 0 ? n : -n) << n;
}

// A passed-on batch's room is handed back to the poster for its next batch;
// what is filled into it is passed on whole and in order.
TEST(NoticeRelay, PostedVectorComesBackWithThePassedOnBatchsRoom)
{
    QList<int> passed;
    TNoticeRelay relay([&](const TAlarmEvent& event, bool) { passed << event.StationId; });
    std::vector<TNoticeRelay::TNotice> batch;
    int next = 1;
    for (int b = 0; b < 4; ++b) {
        for (int i = 0; i < 500; ++i) {
            TAlarmEvent event;
            event.StationId = next++;
            event.AlarmText = QString::number(event.StationId);
            batch.push_back({event, false});
        }
        ASSERT_TRUE(relay.WaitIdle(5000));
        relay.Post(batch);
        EXPECT_TRUE(batch.empty());
        if (b > 0) {
            EXPECT_GE(batch.capacity(), 500u) << "batch " << b;
        }
    }
    relay.Release();
    ASSERT_TRUE(relay.WaitIdle(5000));
    ASSERT_EQ(passed.size(), 2000);
    for (int n = 1; n <= 2000; ++n)
        ASSERT_EQ(passed[n - 1], n);
}

// The queue alone: a batch being stored is never dropped for the bound, and
// one that failed comes back first; an emptied queue gives its memory back.
TEST(TrapQueue, BatchInStoreIsKeptAndFailedOnesComeFirst)
{
    TTrapQueue queue(4);
    const auto push = [&](char c) {
        const TTrapQueue::TIncoming item{1, &c, 1};
        queue.Push(&item, 1);
    };
    const auto text = [](const TTrapBatch& b) {
        QByteArray t;
        for (std::size_t i = 0; i < b.size(); ++i)
            t += b.Datagram(i);
        return t;
    };
    for (char c : QByteArray("abc"))
        push(c);
    TTrapBatch batch;
    queue.Take(batch, 2);
    EXPECT_EQ(text(batch), "ab");
    for (char c : QByteArray("def"))
        push(c); // over the bound: c and d go, never a or b
    EXPECT_EQ(queue.Dropped(), 2u);
    EXPECT_EQ(queue.Waiting(), 4u);
    queue.Finish(batch, 1); // a stored, b back in front
    queue.Take(batch, 10);
    EXPECT_EQ(text(batch), "bef");
    queue.Finish(batch, 3);
    EXPECT_EQ(queue.Waiting(), 0u);

    // Blocks emptied and filled again keep every datagram whole and in
    // order; a burst's blocks are returned once it has been taken and the
    // queue is told to.
    TTrapQueue big;
    int pushed = 0;
    int taken = 0;
    const auto pushMany = [&](int n) {
        std::vector<QByteArray> data;
        std::vector<TTrapQueue::TIncoming> items;
        for (int i = 0; i < n; ++i)
            data.push_back(QByteArray::number(pushed++).leftJustified(120, '.'));
        for (const QByteArray& d : data)
            items.push_back({1, d.constData(), std::size_t(d.size())});
        big.Push(items.data(), items.size());
    };
    const auto takeSome = [&](std::size_t n) {
        big.Take(batch, n);
        for (std::size_t i = 0; i < batch.size(); ++i)
            ASSERT_EQ(batch.Datagram(i), QByteArray::number(taken++).leftJustified(120, '.'));
        big.Finish(batch, batch.size());
    };
    for (int round = 0; round < 60; ++round) {
        pushMany(5000);
        takeSome(3000);
    }
    EXPECT_GE(big.BlockBytes(), std::size_t(12) << 20);
    while (big.Waiting() > 0)
        takeSome(2000);
    EXPECT_EQ(taken, pushed);
    big.Release();
    EXPECT_EQ(big.BlockBytes(), 0u);
}

// The byte bound counts only the octets still waiting: those of traps a
// batch stored or that were dropped no longer take room.
TEST(TrapQueue, ByteBoundCountsOnlyWhatWaits)
{
    struct Case
    {
        const char* Name;
        std::size_t Stored; // of the ten taken, before the rest go back in front
        int Pushed;         // ten octets each, after that
        quint64 Dropped;
        std::size_t Waiting;
    };
    const Case cases[] = {
        {"one over the bound after a failed batch", 0, 1, 1, 10},
        {"within the bound after a partly stored batch", 5, 5, 0, 10},
        {"within the bound after a stored batch", 10, 10, 0, 10},
    };
    for (const Case& c : cases) {
        TTrapQueue queue(1000, 100);
        int n = 0;
        const auto push = [&](int count) {
            for (int i = 0; i < count; ++i) {
                const QByteArray d = QByteArray::number(n++).leftJustified(10, '.');
                const TTrapQueue::TIncoming item{1, d.constData(), std::size_t(d.size())};
                queue.Push(&item, 1);
            }
        };
        push(10); // the bound exactly
        TTrapBatch batch;
        queue.Take(batch, 10);
        queue.Finish(batch, c.Stored);
        push(c.Pushed);
        EXPECT_EQ(queue.Dropped(), c.Dropped) << c.Name;
        EXPECT_EQ(queue.Waiting(), c.Waiting) << c.Name;
        // What is left comes out whole and in order, the oldest dropped.
        queue.Take(batch, 100);
        ASSERT_EQ(batch.size(), c.Waiting) << c.Name;
        EXPECT_EQ(batch.Datagram(0).split('.').first().toInt(), int(c.Stored + c.Dropped))
            << c.Name;
        EXPECT_EQ(batch.Datagram(batch.size() - 1).split('.').first().toInt(), n - 1) << c.Name;
    }
}

} // namespace

// Each trap takes a millisecond (the handler reads the time once per trap);
// what runs during a wait runs in the store's gap.
class TTickingClock : public TFakeClock
{
public:
    QDateTime Now() override
    {
        Advance(std::chrono::milliseconds(1));
        return TFakeClock::Now();
    }
    bool Wait(std::stop_token stop, std::chrono::milliseconds ms) override
    {
        const bool going = TFakeClock::Wait(stop, ms);
        if (DuringWait)
            DuringWait();
        return going;
    }
    std::function<void()> DuringWait;
};

// A writer with the engine's own busy handler looks again only every few
// tens of milliseconds: once another connection has written, the lock is
// held for SharedHold at a time, each time followed by a gap it can find,
// and a while after the last such write batches are long and the gaps short
// again.
TEST_F(TrapStoreTest, GapBetweenBatchesWidensWhileAnotherWriterIsAbout)
{
    const auto clock = std::make_shared<TTickingClock>();
    TTrapHandler handler(&Acks, clock);
    TTrapStore store(*Queue, handler, clock);
    PushTraps(1, 3000);
    struct TPass
    {
        qint64 HeldMs;
        qint64 GapMs;
    };
    QList<TPass> passes;
    const auto storeOne = [&] {
        const auto waited = clock->TotalWaited();
        const auto start = clock->Steady();
        ASSERT_EQ(store.StoreBatch(), TTrapStore::TPass::Stored);
        const auto gap = clock->TotalWaited() - waited;
        const auto held =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock->Steady() - start) - gap;
        passes << TPass{held.count(), gap.count()};
    };
    storeOne();
    Exec("insert into TrapInfo (traptype) values (99)"); // another connection
    storeOne();
    storeOne();
    clock->Advance(TTrapStore::SharingFor);
    storeOne();
    ASSERT_EQ(passes.size(), 4);
    // The time bound is checked every 64 traps.
    const auto within = [](qint64 held, std::chrono::milliseconds bound) {
        return held >= bound.count() && held < bound.count() + 64;
    };
    EXPECT_TRUE(within(passes[0].HeldMs, TTrapStore::MaxBatchTime)) << passes[0].HeldMs;
    EXPECT_EQ(passes[0].GapMs, TTrapStore::YieldBetweenBatches.count());
    for (int i : {1, 2}) {
        EXPECT_TRUE(within(passes[i].HeldMs, TTrapStore::SharedHold)) << passes[i].HeldMs;
        EXPECT_EQ(passes[i].GapMs, TTrapStore::SharedGap.count());
    }
    EXPECT_TRUE(within(passes[3].HeldMs, TTrapStore::MaxBatchTime)) << passes[3].HeldMs;
    EXPECT_EQ(passes[3].GapMs, TTrapStore::YieldBetweenBatches.count());
}

// Another writer is looked for while no trap waits too: a flood that begins
// while one is about (or a little after it wrote) leaves it its gap from the
// first batch, and one that begins long after its last write does not.
TEST_F(TrapStoreTest, AWriterSeenWhileNothingWaitsGetsItsGapFromTheFirstBatch)
{
    struct TCase
    {
        const char* Name;
        std::chrono::milliseconds QuietAfterWrite;
        bool Shared;
    };
    const TCase cases[] = {
        {"the writer wrote just before", std::chrono::milliseconds(0), true},
        {"a second before", std::chrono::milliseconds(1000), true},
        {"longer ago than SharingFor", TTrapStore::SharingFor + std::chrono::milliseconds(500),
         false},
    };
    int next = 1;
    for (const TCase& c : cases) {
        const auto clock = std::make_shared<TTickingClock>();
        TTrapHandler handler(&Acks, clock);
        TTrapStore store(*Queue, handler, clock);
        ASSERT_EQ(store.StoreBatch(), TTrapStore::TPass::Idle) << c.Name;
        Exec("insert into TrapInfo (traptype) values (99)"); // another connection
        ASSERT_EQ(store.StoreBatch(), TTrapStore::TPass::Idle) << c.Name;
        clock->Advance(c.QuietAfterWrite);
        PushTraps(next, next + 2999);
        next += 3000;
        const auto waited = clock->TotalWaited();
        const auto start = clock->Steady();
        ASSERT_EQ(store.StoreBatch(), TTrapStore::TPass::Stored) << c.Name;
        const auto gap = clock->TotalWaited() - waited;
        const auto held =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock->Steady() - start) - gap;
        const std::chrono::milliseconds bound =
            c.Shared ? TTrapStore::SharedHold : TTrapStore::MaxBatchTime;
        EXPECT_GE(held.count(), bound.count()) << c.Name;
        EXPECT_LT(held.count(), bound.count() + 64) << c.Name;
        EXPECT_EQ(gap, c.Shared ? TTrapStore::SharedGap : TTrapStore::YieldBetweenBatches)
            << c.Name;
        for (int i = 0; i < 100 && Queue->Waiting() > 0; ++i)
            ASSERT_EQ(store.StoreBatch(), TTrapStore::TPass::Stored) << c.Name;
        handler.ReleaseStatements();
    }
}

// The long gap is left for a writer of another process: it ends once one has
// committed in it. A commit of the station's own connections (which look for
// the lock every millisecond) does not end it.
TEST_F(TrapStoreTest, ALongGapEndsOnceAnotherProcessHasWrittenInIt)
{
    const auto clock = std::make_shared<TTickingClock>();
    PushTraps(1, 3000);
    sqlite3* outside = nullptr;
    ASSERT_EQ(sqlite3_open_v2(DatabaseFile().toUtf8().constData(), &outside, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    const auto writeOutside = [&] {
        ASSERT_EQ(sqlite3_exec(outside, "insert into TrapInfo (traptype) values (98)", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
    };
    const auto writeOwn = [] { Exec("insert into TrapInfo (traptype) values (97)"); };
    struct TCase
    {
        const char* Name;
        std::function<void()> Write; // in the gap's third look
        qint64 GapMs;
    };
    const TCase cases[] = {
        {"no writer", {}, TTrapStore::SharedGap.count()},
        {"the station's own connection", writeOwn, TTrapStore::SharedGap.count()},
        {"another process", writeOutside,
         (3 * TTrapStore::GapLook + TTrapStore::OwnCommitCounted).count()},
    };
    for (const TCase& c : cases) {
        TTrapHandler handler(&Acks, clock);
        TTrapStore store(*Queue, handler, clock);
        clock->DuringWait = {};
        ASSERT_EQ(store.StoreBatch(), TTrapStore::TPass::Stored) << c.Name;
        writeOwn(); // another connection: the next batch shares the lock
        int looks = 0;
        clock->DuringWait = [&] {
            if (++looks == 3 && c.Write)
                c.Write();
        };
        const auto before = clock->TotalWaited();
        ASSERT_EQ(store.StoreBatch(), TTrapStore::TPass::Stored) << c.Name;
        EXPECT_EQ((clock->TotalWaited() - before).count(), c.GapMs) << c.Name;
    }
    clock->DuringWait = {};
    sqlite3_close(outside);
}
