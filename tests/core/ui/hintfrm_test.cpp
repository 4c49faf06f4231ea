/*
 * Exercises the wait window. ShowWait blocks the calling thread until a done message arrives
 * through the window's handle, which any thread may call and which keeps working after the window
 * is gone. The tests cover done messages that arrive before, during or after the window shows, and
 * the cycling position of the progress bar. They also cover a timer that closes a timed notice
 * using an injected clock, and RunJobBehindWait, which runs a job on a worker and hides and
 * restores the window around the job's dialogs. Every check placed after ShowWait depends on that
 * call having returned.
 */
#include "core/base/globals.h"
#include "core/base/texts.h"
#include "core/ui/hintfrm.h"
#include "core/ui/uithread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Clock whose time the test sets by hand. Now and Set may run on different threads, so both take
// the same lock.
class FakeClock : public IClock
{
public:
    explicit FakeClock(QDateTime now) : Time(std::move(now)) {}
    QDateTime Now() const override
    {
        std::lock_guard lock(Mutex);
        return Time;
    }
    void Set(const QDateTime& t)
    {
        std::lock_guard lock(Mutex);
        Time = t;
    }

private:
    mutable std::mutex Mutex;
    QDateTime Time;
};

// Ten seconds before the hour, so adding seconds crosses into 13:00 as the due-time cases check.
const QDateTime Start(QDate(2024, 5, 3), QTime(12, 59, 50));

TEST(TFrmHint, WorkerDoneClosesTheWait)
{
    TFrmHint hint;
    // The handle is captured by value so the worker reports done without touching the window
    // object. The sleep lets ShowWait already be waiting when JobDone arrives.
    std::jthread worker([h = hint.Handle()] {
        std::this_thread::sleep_for(100ms);
        h->JobDone();
    });
    QElapsedTimer t;
    t.start();
    hint.ShowWait("正在读取设备...");
    // ShowWait returns once the done message is handled; the 5 s bound only guards against a hang.
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(hint.Message(), "正在读取设备...");
    EXPECT_FALSE(hint.isVisible());
}

TEST(TFrmHint, LayoutAndTranslation)
{
    {
        TFrmHint hint;
        EXPECT_EQ(hint.objectName(), "FrmHint");
        // The default built-in Chinese message is checked before any globals or language are set
        // up.
        EXPECT_EQ(hint.size(), QSize(342, 56));
        EXPECT_TRUE(hint.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(hint.Message(), "系统正在处理，请稍候...");
        // What window lists and task bars show for it.
        EXPECT_EQ(hint.windowTitle(), ProgramTitle);
    }
    // Pointing HALVEX_HOME at the test data and choosing english makes a new window load the
    // English message. Both are reset afterwards so later tests see the default.
    InitGlobals();
    qputenv("HALVEX_HOME",
            (qEnvironmentVariable("HALVEX_SOURCE_DIR") + "/tests/data/ui/").toUtf8());
    LanguageName = "english";
    TFrmHint hint;
    EXPECT_EQ(hint.Message(), "Please wait...");
    LanguageName.clear();
    qunsetenv("HALVEX_HOME");
}

TEST(TFrmHint, JobDoneBeforeTheWindowIsShownStillEndsTheWait)
{
    {
        // The done message is queued before ShowWait and handled inside it.
        TFrmHint hint;
        // Joining the thread guarantees the done message is posted before ShowWait is entered.
        std::thread([h = hint.Handle()] { h->JobDone(); }).join();
        hint.ShowWait("fast");
        EXPECT_FALSE(hint.isVisible());
    }
    {
        // ... or even handled before ShowWait starts.
        TFrmHint hint;
        std::thread([h = hint.Handle()] { h->SpreadsheetDone(); }).join();
        // Processing events here delivers the done before ShowWait starts, so the window has to
        // remember it rather than only react while waiting.
        QCoreApplication::processEvents();
        hint.ShowWait("faster");
        EXPECT_FALSE(hint.isVisible());
    }
}

TEST(TFrmHint, PostsToAGoneWindowAreDropped)
{
    // The handle outlives the window. Later calls on it must neither reach the destroyed window
    // nor crash when events are processed.
    HintHandle handle;
    {
        TFrmHint hint;
        handle = hint.Handle();
        handle->JobDone(); // queued, never delivered
    }
    handle->JobDone();
    handle->Progress(1, 100);
    QCoreApplication::processEvents(); // nothing left to deliver, nothing to crash on
}

TEST(TFrmHint, EscapeAndCloseDoNotEndTheWait)
{
    TFrmHint hint;
    bool stillOpen = false;
    // The timer fires inside ShowWait's wait. Escape and close are tried first, and only the final
    // JobDone ends the wait, so without it the test would block.
    QTimer::singleShot(50, &hint, [&] {
        QTest::keyClick(&hint, Qt::Key_Escape);
        hint.close();
        stillOpen = hint.isVisible();
        hint.Handle()->JobDone();
    });
    hint.ShowWait("wait");
    EXPECT_TRUE(stillOpen);
}

TEST(TFrmHint, ProgressCyclesBelowMaximum)
{
    // For the counts shown the position stays within 0 to 99. At maximum 100 it is count plus one
    // until that would reach 100, where it wraps to 0 (98 gives 99, 99 gives 0).
    for (int count = 0; count < 250; ++count) {
        const int p = ProgressPosition(count, TMyThread::Maximum);
        EXPECT_GE(p, 0);
        EXPECT_LT(p, 100);
    }
    EXPECT_EQ(ProgressPosition(0, 100), 1);
    EXPECT_EQ(ProgressPosition(98, 100), 99);
    EXPECT_EQ(ProgressPosition(99, 100), 0);

    // The ticker moves the bar while the window is shown.
    TFrmHint hint;
    // A short tick moves the bar quickly. The poll records the highest position and ends the wait
    // once it reaches 5, and the 5 s single shot is a backstop against hanging.
    hint.SetTickInterval(5ms);
    int seen = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        seen = std::max(seen, hint.Position());
        if (seen >= 5)
            hint.Handle()->JobDone();
    });
    poll.start(5);
    QTimer::singleShot(5000, &hint, [&] { hint.Handle()->JobDone(); });
    hint.ShowWait("ticking");
    EXPECT_GE(seen, 5);
    const int after = hint.Position();
    // A progress post after the wait has ended must leave the position unchanged.
    hint.Handle()->Progress(40, 100); // after the close nothing moves
    QCoreApplication::processEvents();
    EXPECT_EQ(hint.Position(), after);
}

TEST(TTimeThread, NoticeIsDueAfterItsTimeAndAtMostThirtySeconds)
{
    // A notice with timeout T is due once the whole elapsed seconds reach the smaller of T and 30.
    // Zero and negative timeouts are due at once, so 60 with 29 s elapsed is not due, but 30 s is.
    struct Case
    {
        int timeout;
        int elapsed;
        bool due;
    } cases[] = {
        {5, 4, false},   {5, 5, true},   {20, 19, false}, {20, 20, true},
        {60, 29, false}, {60, 30, true}, {0, 0, true},    {-3, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeNoticeDue(Start, Start.addSecs(c.elapsed), c.timeout), c.due)
            << c.timeout << " " << c.elapsed;
    // Across the hour: 12:59:50 + 20 s closes at 13:00:10.
    EXPECT_FALSE(TimeNoticeDue(Start, QDateTime(Start.date(), QTime(13, 0, 9)), 20));
    EXPECT_TRUE(TimeNoticeDue(Start, QDateTime(Start.date(), QTime(13, 0, 10)), 20));
    // Milliseconds do not count.
    EXPECT_FALSE(TimeNoticeDue(Start, Start.addMSecs(4999), 5));
}

TEST(TTimeThread, ClosesALongNoticeAfterThirtySeconds)
{
    // UI timers running inside ShowWait advance the clock: at 150 ms to 29 s, with the notice
    // still open, then at 450 ms to 30 s, which closes the 60-second notice at its 30 s cap. The
    // elapsed bounds show the close came from the last clock step.
    auto clock = std::make_shared<FakeClock>(Start);
    TFrmHint hint;
    TTimeThread timer(hint.Handle(), 60, Start, clock);
    bool openAt29 = false;
    QTimer::singleShot(150, &hint, [&] { clock->Set(Start.addSecs(29)); });
    QTimer::singleShot(450, &hint, [&] {
        openAt29 = hint.isVisible();
        clock->Set(Start.addSecs(30));
    });
    QElapsedTimer t;
    t.start();
    hint.ShowWait("正在关闭...");
    EXPECT_TRUE(openAt29);
    EXPECT_GE(t.elapsed(), 400);
    EXPECT_LT(t.elapsed(), 5000);
}

TEST(TTimeThread, ZeroTimeoutClosesAtOnce)
{
    TFrmHint hint;
    // A zero timeout is already due, so ShowWait returns with the window hidden.
    TTimeThread timer(hint.Handle(), 0, QDateTime::currentDateTime());
    hint.ShowWait("now");
    EXPECT_FALSE(hint.isVisible());
}

TEST(RunJobBehindWait, JobRunsOnAWorkerAndEndsTheWait)
{
    std::thread::id jobThread;
    // The job must run on a thread other than the caller's.
    RunJobBehindWait("job", [&] { jobThread = std::this_thread::get_id(); });
    EXPECT_NE(jobThread, std::this_thread::get_id());
    // A throwing job must still end the wait without its exception escaping, or gtest would fail
    // this test.
    RunJobBehindWait("failing job", [] { throw std::runtime_error("boom"); });
}

// A job's part with the operator (a save dialog, a preview) is opened on the
// user-interface thread while the job waits; the wait window must have gone
// by then, come back when the job goes on alone, and the wait must still
// last until the job ends.
TEST(RunJobBehindWait, TheWindowMakesWayForTheJobsPartWithTheOperator)
{
    // Only the user-interface thread inspects widgets, so the job calls this through CallOnUi.
    // There value_or(false) counts a call that yields no value as "not shown".
    const auto waitShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmHint*>(w) && w->isVisible())
                return true;
        return false;
    };
    const auto shown = [&] { return ui::CallOnUi(waitShown).value_or(false); };
    // With early set, the job calls Interactive at once, possibly before the window appears.
    // Otherwise it first sleeps 100 ms so the window is already shown.
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "before the window is shown" : "while it is shown");
        bool shownBefore = false;
        bool shownAtDialog = true;
        bool shownAfterDialog = true;
        bool shownAgain = false;
        bool ended = false;
        RunJobBehindWait("job", [&](const HintHandle& wait) {
            if (!early) {
                std::this_thread::sleep_for(100ms);
                shownBefore = shown();
            }
            wait->Interactive();
            // As the sheet desk opens its dialog: a call the job waits for.
            shownAtDialog = shown();
            std::this_thread::sleep_for(50ms);
            shownAfterDialog = shown();
            wait->InteractiveOver();
            QElapsedTimer clock;
            clock.start();
            // The window comes back asynchronously after InteractiveOver, so this polls for up to
            // 3 s.
            while (!(shownAgain = shown()) && clock.elapsed() < 3000)
                std::this_thread::sleep_for(10ms);
            ended = true;
        });
        EXPECT_TRUE(ended) << "the wait lasted until the job ended";
        EXPECT_EQ(shownBefore, !early);
        EXPECT_FALSE(shownAtDialog);
        EXPECT_FALSE(shownAfterDialog);
        EXPECT_TRUE(shownAgain) << "back while the job goes on alone";
        // After RunJobBehindWait returns, no wait window may remain visible.
        EXPECT_FALSE(waitShown());
    }
}

} // namespace
