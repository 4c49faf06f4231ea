// The panel poller: callbacks after successes and repeated failures, waits,
// the idle target, and panels that go away while a poll is under way.
#include "core/base/globals.h"
#include "core/jobs/getthread.h"
#include "jobsim.h"
#include "tests/support/fakeagent.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A poll whose outcomes come from a script; once the script is used up, each
// poll succeeds. A held poll waits until it is released.
class ScriptedPoll
{
public:
    explicit ScriptedPoll(std::deque<bool> script = {}) : Script(std::move(script)) {}
    TGetThread::PollFunction Function()
    {
        return [this](const TPollTarget& target, TPollResults& results) {
            std::unique_lock lock(Mutex);
            Targets.push_back(target.Host);
            ++Started;
            Changed.wait(lock, [this] { return !Held; });
            results.Lists[0] = QStringList{"poll " + QString::number(Started)};
            if (Script.empty())
                return true;
            const bool ok = Script.front();
            Script.pop_front();
            return ok;
        };
    }
    void Hold(bool hold)
    {
        {
            std::lock_guard lock(Mutex);
            Held = hold;
        }
        Changed.notify_all();
    }
    int StartedCount()
    {
        std::lock_guard lock(Mutex);
        return Started;
    }

private:
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<bool> Script;
    bool Held = false;
    int Started = 0;
    QStringList Targets;
};

class PollerTest : public JobSimTest
{
protected:
    void SetUp() override
    {
        JobSimTest::SetUp();
        PollInterval = 10000;
    }
    // What the callbacks saw, in order: "snmp" or "reset".
    QStringList Calls;
};

TEST_F(PollerTest, FourthFailureResetsAndASuccessRefreshes)
{
    ScriptedPoll poll({false, false, false, false, false, true});
    TGetThread poller(poll.Function());
    QObject panel;
    int failCountAtRefresh = -1;
    QStringList listAtRefresh;
    poller.Arm(
        "10.0.0.7", "public", "otx", &panel,
        [&] {
            Calls << "snmp";
            failCountAtRefresh = poller.FailCount();
            listAtRefresh = poller.ResultList(1);
        },
        [&] { Calls << "reset"; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Calls.contains("snmp"); }, 5000));
    // Polls 1 to 3 call nobody, 4 and 5 reset, 6 resets and then refreshes.
    EXPECT_EQ(Calls, (QStringList{"reset", "reset", "reset", "snmp"}));
    EXPECT_EQ(failCountAtRefresh, 0);
    EXPECT_EQ(listAtRefresh, QStringList{"poll 6"});
    EXPECT_TRUE(poller.Success());
    EXPECT_EQ(poller.Failed(), 0);
    EXPECT_EQ(poller.Tag(), "otx");

    // Waiting the poll interval; stopping does not wait it out.
    QTest::qWait(200);
    EXPECT_TRUE(poller.LastRefresh().isValid());
    EXPECT_TRUE(poller.ResultList(1).isEmpty()); // emptied after the callbacks
    EXPECT_EQ(poll.StartedCount(), 6);
    EXPECT_GT(poller.Countdown(), 9000);
    QElapsedTimer t;
    t.start();
    poller.Stop();
    EXPECT_LT(t.elapsed(), 500);
}

TEST_F(PollerTest, ShorterIntervalCutsTheWait)
{
    ScriptedPoll poll;
    TGetThread poller(poll.Function());
    QElapsedTimer t;
    QList<qint64> at;
    poller.Arm(
        "10.0.0.7", "public", "oa", nullptr, [&] { at << t.elapsed(); }, nullptr);
    t.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return at.size() == 1; }, 3000));
    QTest::qWait(300);
    PollInterval = 2000;
    ASSERT_TRUE(QTest::qWaitFor([&] { return at.size() == 2; }, 5000));
    EXPECT_LT(at[1] - at[0], 2600);
    EXPECT_GT(at[1] - at[0], 1500);
}

TEST_F(PollerTest, IdleTargetSendsNothingAndCallsNobody)
{
    std::atomic<int> pings{0};
    class Counting : public IPinger
    {
    public:
        explicit Counting(std::atomic<int>& n) : N(n) {}
        bool Ping(const QString&, int) override
        {
            ++N;
            return true;
        }
        std::atomic<int>& N;
    };
    TScopedPinger scoped(std::make_shared<Counting>(pings));
    TGetThread poller; // the station's own poll
    poller.Arm(
        Host(), "otx", "otx", nullptr, [&] { Calls << "snmp"; }, [&] { Calls << "reset"; });
    poller.Clear();
    const int before = poller.PollCount();
    QTest::qWait(400);
    EXPECT_GT(poller.PollCount(), before + 2); // 50 ms after each failed poll
    EXPECT_EQ(poller.Host(), "0.0.0.0");
    EXPECT_TRUE(poller.Tag().isEmpty());
    EXPECT_EQ(poller.Failed(), 1);
    EXPECT_TRUE(Calls.isEmpty());
    EXPECT_LE(pings, 1); // at most the read of a poll begun before the clearing
    const int settled = pings;
    QTest::qWait(200);
    EXPECT_EQ(pings, settled);
}

TEST_F(PollerTest, SimulatedDevicesFeedThePanel)
{
    TGetThread poller;
    struct Seen
    {
        QString temperature, receiver1, receiver2;
        QList<int> sizes;
    } seen;
    auto capture = [&] {
        seen.temperature = poller.TemperatureText();
        seen.receiver1 = poller.TrapReceiver1();
        seen.receiver2 = poller.TrapReceiver2();
        seen.sizes.clear();
        for (int n = 1; n <= 5; ++n)
            seen.sizes << int(poller.ResultList(n).size());
        Calls << "snmp";
    };
    poller.Arm(Host(), "otx", "otx", nullptr, capture, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Calls.size() == 1; }, 10000));
    EXPECT_EQ(seen.temperature, "312");
    EXPECT_EQ(seen.receiver1, "192.168.10.2");
    EXPECT_EQ(seen.receiver2, "192.168.10.3");
    EXPECT_EQ(seen.sizes, (QList<int>{2, 2, 0, 0, 0}));

    // Kind -2 has no trap receivers: its status and controls are enough. A
    // new target waits out the wait after the last poll (cut short here).
    PollInterval = 200;
    poller.Arm(Host(), "vandrel", "Vandrel6800", nullptr, capture, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Calls.size() == 2; }, 15000));
    EXPECT_TRUE(poller.Success());
    EXPECT_EQ(seen.sizes, (QList<int>{30, 8, 0, 0, 0}));
}

TEST_F(PollerTest, NoCallbackReachesAPanelThatIsGone)
{
    ScriptedPoll poll;
    poll.Hold(true);
    TGetThread poller(poll.Function());
    // The probe touches the panel; after its destruction a call would read
    // freed memory (and ASan would say so).
    auto* panel = new QObject;
    panel->setProperty("refreshes", 0);
    auto touch = [panel] {
        panel->setProperty("refreshes", panel->property("refreshes").toInt() + 1);
    };
    std::atomic<int> calls{0};
    poller.Arm(
        "10.0.0.7", "public", "otx", panel,
        [&, touch] {
            ++calls;
            touch();
        },
        [&, touch] {
            ++calls;
            touch();
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return poll.StartedCount() == 1; }, 3000));
    delete panel; // destroyed during the poll, without clearing the poller
    poll.Hold(false);
    QTest::qWait(300);
    EXPECT_EQ(calls, 0);

    // A re-armed target does not get the results of a poll of the old one.
    poll.Hold(true);
    PollInterval = 50;
    ASSERT_TRUE(QTest::qWaitFor([&] { return poll.StartedCount() == 2; }, 3000));
    QObject second;
    QStringList firstSeen;
    poller.Arm(
        "10.0.0.8", "public", "oa", &second, [&] { firstSeen << poller.ResultList(1); }, nullptr);
    poll.Hold(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !firstSeen.isEmpty(); }, 3000));
    EXPECT_EQ(firstSeen.first(), "poll 3");

    // A cleared OnSnmp is not called either.
    poller.ClearOnSnmp();
    const int polls = poll.StartedCount();
    firstSeen.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return poll.StartedCount() > polls + 2; }, 3000));
    EXPECT_TRUE(firstSeen.isEmpty());
}

// A call still queued when the poller goes (no owner to watch) is dropped:
// its callback may refer to what went with the poller.
TEST_F(PollerTest, NoCallbackAfterThePollerIsGone)
{
    ScriptedPoll poll;
    const auto calls = std::make_shared<std::atomic<int>>(0);
    {
        TGetThread poller(poll.Function());
        poller.Arm(
            "10.0.0.7", "public", "otx", nullptr, [calls] { ++*calls; }, nullptr);
        // No event loop runs here: the success's call stays queued.
        for (int i = 0; i < 300 && !poller.Success(); ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(poller.Success());
        std::this_thread::sleep_for(100ms);
    }
    QTest::qWait(50);
    EXPECT_EQ(*calls, 0);
}

// The trap receiver addresses a panel stores for its device are those read
// from that device: a change of target (or a clearing) empties them, also
// when a poll of the old target is still under way.
TEST_F(PollerTest, TrapReceiversBelongToTheTargetPolled)
{
    const QString first = "10.0.0.7";
    std::atomic<bool> holdFirst{false}, holdSecond{false};
    std::atomic<int> started{0};
    TGetThread poller([&](const TPollTarget& target, TPollResults& results) {
        ++started;
        std::atomic<bool>& hold = target.Host == first ? holdFirst : holdSecond;
        while (hold)
            std::this_thread::sleep_for(5ms);
        if (target.Host == first) {
            results.TrapReceiver1 = "192.168.1.10";
            results.TrapReceiver2 = "192.168.1.11";
        }
        return true; // the second device answers without its receivers, as kind -2 may
    });
    PollInterval = 50;
    QStringList seen;
    auto capture = [&] { seen << poller.TrapReceiver1() + "|" + poller.TrapReceiver2(); };
    poller.Arm(first, "public", "otx", nullptr, capture, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 3000));
    EXPECT_EQ(seen.first(), "192.168.1.10|192.168.1.11");

    // A poll of the first device is under way when the second one is armed.
    holdFirst = true;
    const int before = started;
    ASSERT_TRUE(QTest::qWaitFor([&] { return started > before; }, 3000));
    holdSecond = true;
    poller.Arm("10.0.0.8", "vandrel", "Vandrel6800", nullptr, capture, nullptr);
    EXPECT_EQ(poller.TrapReceiver1(), "");
    EXPECT_EQ(poller.TrapReceiver2(), "");
    holdFirst = false;
    // The old poll has ended once the next one has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started > before + 1; }, 3000));
    EXPECT_EQ(poller.TrapReceiver1(), "");
    EXPECT_EQ(poller.TrapReceiver2(), "");
    seen.clear();
    holdSecond = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 3000));
    EXPECT_EQ(seen.first(), "|");

    // Clearing the target empties them too.
    seen.clear();
    poller.Arm(first, "public", "otx", nullptr, capture, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 3000));
    EXPECT_EQ(seen.first(), "192.168.1.10|192.168.1.11");
    poller.Clear();
    EXPECT_EQ(poller.TrapReceiver1(), "");
    EXPECT_EQ(poller.TrapReceiver2(), "");
}

TEST_F(PollerTest, FailingCallbackIsLoggedAndPollingGoesOn)
{
    ScriptedPoll poll;
    PollInterval = 50;
    TGetThread poller(poll.Function());
    std::atomic<int> calls{0};
    poller.Arm(
        "10.0.0.7", "public", "otd", nullptr,
        [&] {
            ++calls;
            throw std::runtime_error("panel lost its grid");
        },
        nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 2; }, 3000));
    poller.Stop();
    const QStringList lines = LogLines().filter("onsnmp failed");
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().contains("panel lost its grid"));
}

} // namespace

// A stop while the poll waits for a silent device's reply ends that wait at
// once; the cut-short poll calls nobody back.
TEST_F(PollerTest, StopEndsThePollUnderWay)
{
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "5000");
    struct RestoreTimeout
    {
        ~RestoreTimeout() { qunsetenv("HALVEX_SNMP_TIMEOUT_MS"); }
    } restore;
    TFakeAgent quiet;
    quiet.SetResponder(TFakeAgent::Silent());
    TGetThread poller; // the station's own poll
    poller.Arm(
        quiet.Target(), "public", "otx", nullptr, [&] { Calls << "snmp"; },
        [&] { Calls << "reset"; });
    ASSERT_TRUE(quiet.WaitForRequests(1, 2000));
    QElapsedTimer timer;
    timer.start();
    poller.Stop();
    EXPECT_LT(timer.elapsed(), 500);
    EXPECT_EQ(poller.PollCount(), 1);
    QTest::qWait(100);
    EXPECT_EQ(quiet.RequestCount(), 1);
    EXPECT_TRUE(Calls.isEmpty());
}
