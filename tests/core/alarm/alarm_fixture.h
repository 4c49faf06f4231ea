// The alarm tests' station: a fresh database with devices inserted directly,
// a clock the test moves, and recorders for acknowledgements and notices.
#pragma once

#include "core/alarm/alarmclock.h"
#include "core/alarm/trapack.h"
#include "core/alarm/traplist.h"
#include "core/db/queries.h"
#include "tests/support/dbfixture.h"

#include <QVariantList>

#include <mutex>
#include <thread>

// Local time set by the test; waits move the monotonic clock on by the time
// waited, so a thread loop runs as fast as the processor lets it.
class TFakeClock : public IAlarmClock
{
public:
    QDateTime Now() override
    {
        std::lock_guard lock(Mutex);
        return Local;
    }
    Monotonic Steady() override
    {
        std::lock_guard lock(Mutex);
        return Mono;
    }
    bool Wait(std::stop_token stop, std::chrono::milliseconds ms) override
    {
        {
            std::lock_guard lock(Mutex);
            Mono += ms;
            Local = Local.addMSecs(ms.count());
            Waited += ms;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !stop.stop_requested();
    }
    void Advance(std::chrono::microseconds us)
    {
        std::lock_guard lock(Mutex);
        Mono += us;
        // The local clock keeps milliseconds; the rest waits for the next move.
        SubMs += us.count();
        Local = Local.addMSecs(SubMs / 1000);
        SubMs %= 1000;
    }
    std::chrono::milliseconds TotalWaited() const
    {
        std::lock_guard lock(Mutex);
        return Waited;
    }

private:
    mutable std::mutex Mutex;
    QDateTime Local{QDate(2026, 3, 4), QTime(5, 6, 7)};
    Monotonic Mono{};
    std::chrono::milliseconds Waited{0};
    long long SubMs = 0;
};

class TRecordingAck : public ITrapAcknowledger
{
public:
    struct Ack
    {
        QString Host;
        QString Community;
        QByteArray Octets;
    };
    void Acknowledge(const QString& host, const QString& community, const QByteArray& o) override
    {
        std::lock_guard lock(Mutex);
        Acks.append({host, community, o});
    }
    QList<Ack> Taken() const
    {
        std::lock_guard lock(Mutex);
        return Acks;
    }

private:
    mutable std::mutex Mutex;
    QList<Ack> Acks;
};

class AlarmDbTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        TrapList.Clear();
    }
    void TearDown() override
    {
        TrapList.Clear();
        DbTest::TearDown();
    }

    static void Exec(const QString& sql, const QVariantList& values = {})
    {
        TQuery q;
        ASSERT_TRUE(ExcuteQuery(q, SqlStatement(sql, values), true)) << sql.toStdString();
    }
    static DataSet Rows(const QString& sql, const QVariantList& values = {})
    {
        DataSet rows;
        EXPECT_TRUE(OpenDataSet(rows, SqlStatement(sql, values), true)) << sql.toStdString();
        rows.First();
        return rows;
    }
    static int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"),
                     const QVariantList& values = {})
    {
        return Rows(QStringLiteral("select count(*) as n from %1 where %2").arg(table, where),
                    values)
            .Int("n");
    }
    // A live device row; its new id.
    static int AddDevice(const QString& ip, const QString& mac, int mode, int kind,
                         const QString& name, const QString& model = QStringLiteral("M1"),
                         int room = 0)
    {
        TQuery q;
        qint64 id = 0;
        EXPECT_TRUE(
            InsertAndGetId(q,
                           SqlStatement("insert into Devicestation (parentid, SORT_INDEX, ip, "
                                        "mac, name, model, mode, del) "
                                        "values (?, ?, ?, ?, ?, ?, ?, 0)",
                                        {room, kind, ip, mac, name, model, mode}),
                           id, true));
        return int(id);
    }
};

// The device and objects the trap tests send about: a transmitter with the
// physical address its traps carry, and objects of each kind its mibp rows
// describe.
namespace trapdevice {
inline const QString Device = QStringLiteral("127.0.0.21");
inline const QByteArray Phys = QByteArray::fromHex("0011AABB2233");
inline const QString Level = QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.12");   // analog, divisor 10
inline const QString Laser = QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.4");    // discrete
inline const QString Unknown = QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.99"); // not in mibp
inline const QString Logical = QStringLiteral("1.3.6.1.4.1.39652.1.3.1.1");    // device object
} // namespace trapdevice
