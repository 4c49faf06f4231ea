// One-shot jobs behind the wait window: step flags, outcomes, failures, the
// wait text and the pause of the panel poller.
#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/jobs/getthread.h"
#include "core/jobs/jobsteps.h"
#include "core/jobs/jobthreads.h"
#include "core/ui/hintfrm.h"
#include "jobsim.h"
#include "tests/support/fakeagent.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class CountingPinger : public IPinger
{
public:
    explicit CountingPinger(bool answer) : Answer(answer) {}
    bool Ping(const QString&, int) override
    {
        ++Count;
        return Answer;
    }
    const bool Answer;
    std::atomic<int> Count{0};
};

class JobsTest : public JobSimTest
{
protected:
    void SetUp() override
    {
        JobSimTest::SetUp();
        ThreadInfo = TThreadInfo{};
    }
    void Target(const QString& community, int kind = 0)
    {
        ThreadInfo.Community = community;
        ThreadInfo.Host = Host();
        ThreadInfo.SortIndex = kind;
    }
    static bool AnyFlag()
    {
        for (int n = FirstJobStep; n < FirstJobStep + JobStepCount; ++n)
            if (ThreadInfo.StepSet(n))
                return true;
        return false;
    }
};

TEST_F(JobsTest, JobWithoutStepsSucceedsAtOnce)
{
    for (auto starter : {RunRegThread, RunGetThread, RunSetThread}) {
        JobResult = false;
        QElapsedTimer t;
        t.start();
        starter(QString());
        EXPECT_TRUE(JobResult);
        EXPECT_LT(t.elapsed(), 2000);
    }
}

TEST_F(JobsTest, GetJobFillsTheListsOfItsSteps)
{
    Target("otx", 7);
    ThreadInfo.Step(StepCommonGroup1) = 1;
    ThreadInfo.Step(StepOtx) = 1;
    IdentList << "stale";
    RunGetThread("reading");
    ASSERT_TRUE(JobResult);
    EXPECT_FALSE(AnyFlag());
    EXPECT_EQ(IdentList.size(), 16);
    EXPECT_EQ(ThreadInfo.Result1, "312"); // internal temperature
    EXPECT_EQ(DeviceTableList1.size(), 2);
    EXPECT_EQ(DeviceTableList2.size(), 2);
    EXPECT_EQ(DeviceTableList3.size(), 2);
}

TEST_F(JobsTest, FailedStepEndsTheJobAndClearsItsGroup)
{
    // Step 48 fails on its first read (no echo): step 51 is never tried.
    auto pinger = std::make_shared<CountingPinger>(false);
    TScopedPinger scoped(pinger);
    Target("otx", 7);
    ThreadInfo.Step(StepOtx) = 1;
    ThreadInfo.Step(StepOa) = 1;
    ThreadInfo.Step(StepIdent) = 1; // another dispatcher's flag stays
    RunGetThread(QString());
    EXPECT_FALSE(JobResult);
    EXPECT_EQ(pinger->Count, 1);
    EXPECT_FALSE(ThreadInfo.StepSet(StepOtx));
    EXPECT_FALSE(ThreadInfo.StepSet(StepOa));
    EXPECT_TRUE(ThreadInfo.StepSet(StepIdent));
}

TEST_F(JobsTest, RegistrationFailingAtModulesLeavesLaterFlagsClear)
{
    // An optical switch's tables asked of a transmitter: the first walk finds
    // no row.
    Target("otx", 15);
    for (int step : {StepModules, StepTrapTable, StepAnalogRows, StepDiscreteRows})
        ThreadInfo.Step(step) = 1;
    TrapTableList << "stale";
    RunRegThread(QString());
    EXPECT_FALSE(JobResult);
    EXPECT_FALSE(AnyFlag());
    EXPECT_EQ(TrapTableList, QStringList{"stale"}); // step 34 never ran

    // The next job runs only what it asks for.
    ThreadInfo.Step(StepTrapTable) = 1;
    RunRegThread(QString());
    EXPECT_TRUE(JobResult);
    EXPECT_EQ(TrapTableList.size(), 8);
}

TEST_F(JobsTest, SetJobFailsOnARefusedSet)
{
    Target("osw");
    SetJobList.clear();
    ThreadInfo.Step(StepSetList) = 1;
    RunSetThread(QString());
    EXPECT_TRUE(JobResult); // nothing to send

    // The simulator refuses sets on objects it keeps no value for.
    SetJobList << TSetJob{"1.3.6.1.4.1.39652.1.3.1.1.0", "osw", Host(), "x", "$04"};
    ThreadInfo.Step(StepSetList) = 1;
    RunSetThread(QString());
    EXPECT_FALSE(JobResult);
    EXPECT_FALSE(ThreadInfo.StepSet(StepSetList));
}

class ThrowingJob : public TJobThreadDevice
{
public:
    void Execute() override
    {
        JobResult = true;
        throw std::runtime_error("device description missing");
    }
};

TEST_F(JobsTest, ThrowingWorkerStillClosesTheWindow)
{
    QElapsedTimer t;
    t.start();
    RunJobThread("working", std::make_unique<ThrowingJob>());
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(JobResult);
    EXPECT_TRUE(LogLines().filter("device description missing").size() == 1);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
}

// Records the text of the first visible wait window, looking every 10 ms
// while the job's modal wait runs the event loop.
class HintWatcher
{
public:
    HintWatcher()
    {
        QObject::connect(&Poll, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* hint = qobject_cast<TFrmHint*>(w); hint && hint->isVisible()) {
                    Shown = hint->Message();
                    Seen = true;
                    Poll.stop();
                }
        });
        Poll.start(10);
    }
    QString Shown;
    std::atomic<bool> Seen{false};

private:
    QTimer Poll;
};

// Runs until the window was seen (at most 10 s), however slow the machine.
class SlowJob : public TJobThreadDevice
{
public:
    explicit SlowJob(const std::atomic<bool>& seen) : Seen(seen) {}
    void Execute() override
    {
        for (int i = 0; i < 1000 && !Seen; ++i)
            std::this_thread::sleep_for(10ms);
        JobResult = true;
    }

private:
    const std::atomic<bool>& Seen;
};

TEST_F(JobsTest, EmptyWaitTextShowsTheDefault)
{
    EXPECT_EQ(JobWaitText("checking"), "checking");
    HintWatcher watcher;
    RunJobThread(JobWaitText(QString()), std::make_unique<SlowJob>(watcher.Seen));
    EXPECT_EQ(watcher.Shown, "系统正在处理，请稍后...");
    EXPECT_TRUE(JobResult);
}

// Each starter puts the default text in place of an empty one: its job here
// waits on a silent device long enough for the window to be looked at.
TEST_F(JobsTest, StartersShowTheDefaultForAnEmptyText)
{
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "300");
    struct RestoreTimeout
    {
        ~RestoreTimeout() { qunsetenv("HALVEX_SNMP_TIMEOUT_MS"); }
    } restore;
    TFakeAgent silent;
    silent.SetResponder(TFakeAgent::Silent());
    struct Case
    {
        const char* name;
        void (*starter)(const QString&);
        int step;
    };
    const Case cases[] = {{"register", RunRegThread, StepTrapTable},
                          {"get", RunGetThread, StepOtx},
                          {"set", RunSetThread, StepSetList}};
    for (const Case& c : cases) {
        ThreadInfo = TThreadInfo{};
        ThreadInfo.Community = "public";
        ThreadInfo.Host = silent.Target();
        ThreadInfo.Step(c.step) = 1;
        SetJobList = {
            TSetJob{"1.3.6.1.4.1.39652.1.3.1.1.0", "public", silent.Target(), "x", "$04"}};
        HintWatcher watcher;
        c.starter(QString());
        EXPECT_EQ(watcher.Shown, "系统正在处理，请稍后...") << c.name;
        EXPECT_FALSE(JobResult) << c.name;
        EXPECT_FALSE(ThreadInfo.StepSet(c.step)) << c.name;
    }
    SetJobList.clear();
}

// The get job's worker with its job replaced by a probe of the poller.
class ProbeGetJob : public TGetThreadDevice
{
public:
    explicit ProbeGetJob(std::function<void()> job) : Job(std::move(job)) {}

protected:
    void RunJob() override { Job(); }

private:
    std::function<void()> Job;
};

TEST_F(JobsTest, GetJobHoldsThePollerBetweenPolls)
{
    std::mutex m;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> polls;
    std::atomic<bool> polling{false};
    PollInterval = 50;
    TGetThread poller([&](const TPollTarget&, TPollResults&) {
        polling = true;
        const auto begin = Clock::now();
        std::this_thread::sleep_for(150ms);
        std::lock_guard lock(m);
        polls.emplace_back(begin, Clock::now());
        polling = false;
        return true;
    });
    GetThread = &poller;
    ASSERT_TRUE(QTest::qWaitFor([&] { return polling.load(); }, 3000));

    // Started while a poll is under way: the job begins after that poll ends.
    Clock::time_point jobBegin, jobEnd;
    RunJobThread("reading", std::make_unique<ProbeGetJob>([&] {
                     jobBegin = Clock::now();
                     std::this_thread::sleep_for(400ms);
                     jobEnd = Clock::now();
                 }));
    const int pollsAfterJob = poller.PollCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return poller.PollCount() >= pollsAfterJob + 2; }, 3000))
        << "the poller goes on after the job";
    GetThread = nullptr;
    poller.Stop();
    std::lock_guard lock(m);
    ASSERT_GE(polls.size(), 3u);
    for (const auto& [begin, end] : polls)
        EXPECT_TRUE(end <= jobBegin || begin >= jobEnd) << "a poll overlapped the job";
}

TEST_F(JobsTest, GetJobLetsThePollerGoOnAfterAThrow)
{
    PollInterval = 50;
    TGetThread poller([](const TPollTarget&, TPollResults&) { return true; });
    GetThread = &poller;
    RunJobThread("reading", std::make_unique<ProbeGetJob>(
                                [] { throw std::runtime_error("collector broke"); }));
    const int polls = poller.PollCount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return poller.PollCount() > polls + 1; }, 3000));
    GetThread = nullptr;
}

} // namespace
