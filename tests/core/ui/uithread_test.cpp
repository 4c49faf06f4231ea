/*
 * Tests the helpers that run work on the user-interface thread. RunOnUi calls at once on that
 * thread and otherwise posts, PostToUi always posts, and CallOnUi waits for a result. The posted
 * calls run only when the test's thread pumps its event loop, so each test processes events itself
 * to serve calls from worker threads.
 */
#include "core/ui/uithread.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(UiThread, PostsRunInOrderOnTheUiThread)
{
    std::vector<int> order;
    std::vector<bool> onUi;
    std::thread worker([&] {
        EXPECT_FALSE(ui::IsUiThread());
        for (int i = 0; i < 3; ++i)
            ui::RunOnUi([&, i] {
                order.push_back(i);
                onUi.push_back(ui::IsUiThread());
            });
    });
    worker.join();
    // The worker returned before anything ran, so the calls were posted, not waited for.
    EXPECT_TRUE(order.empty()); // the worker did not wait
    QCoreApplication::processEvents();
    // Posted calls run in the order they were made, all on the user-interface thread.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(onUi, (std::vector<bool>{true, true, true}));

    bool ran = false;
    ui::RunOnUi([&] { ran = true; }); // on the user-interface thread: at once
    EXPECT_TRUE(ran);
    ran = false;
    // PostToUi queues even when called on the user-interface thread.
    ui::PostToUi([&] { ran = true; });
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST(UiThread, CallOnUiWaitsForTheResult)
{
    EXPECT_EQ(ui::CallOnUi([] { return 7; }), 7); // directly on the user-interface thread

    std::optional<int> result;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = ui::CallOnUi([] { return ui::IsUiThread() ? 42 : -1; });
        done = true;
    });
    QElapsedTimer t;
    t.start();
    // The worker blocks in CallOnUi, so the loop is pumped until it finishes, giving up after five
    // seconds.
    while (!done && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(result, 42);
}

TEST(UiThread, WaitEndsOnStopOrFailure)
{
    std::stop_source stop;
    std::optional<bool> result{true};
    std::thread worker([&] {
        // Never served: the user-interface thread is not running its loop.
        result = ui::CallOnUi([] {}, stop.get_token());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Stopping the token ends the wait with no value.
    stop.request_stop();
    worker.join();
    EXPECT_FALSE(result.has_value());
    // The call posted before the stop still runs when events are processed.
    QCoreApplication::processEvents(); // the late call runs harmlessly

    std::optional<int> failed{1};
    std::atomic<bool> done{false};
    std::thread thrower([&] {
        // An exception inside the call gives an empty result.
        failed = ui::CallOnUi([]() -> int { throw std::runtime_error("no"); });
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    thrower.join();
    EXPECT_FALSE(failed.has_value());
}

} // namespace
