// Handing work from a worker thread to the user-interface thread.
//
// Rules every thread of the station follows:
// - A worker posts its user-interface work with PostToUi and goes on; posted
//   calls run on the user-interface thread in the order they were posted.
// - A worker waits for the user-interface thread (CallOnUi) only when it needs
//   a result, and its wait can be interrupted by its stop request, so a window
//   that stops and joins its threads never deadlocks with them.
// - A worker never waits on a message box: PromptBox (core/base/prompter.h)
//   posts the box and returns the neutral answer at once.
// - Called on the user-interface thread, both run the work directly.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace ui {

// True on the thread of the application object (false when there is none).
inline bool IsUiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs fn on the user-interface thread: directly when already there,
// otherwise queued and returns at once. False when there is no application.
template <class F> bool RunOnUi(F&& fn)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (IsUiThread()) {
        std::forward<F>(fn)();
        return true;
    }
    return QMetaObject::invokeMethod(app, std::forward<F>(fn), Qt::QueuedConnection);
}

// Always queued, also on the user-interface thread (the call runs after the
// current event has been handled).
template <class F> bool PostToUi(F&& fn)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    return QMetaObject::invokeMethod(app, std::forward<F>(fn), Qt::QueuedConnection);
}

// Runs fn on the user-interface thread and gives its result. On a worker it
// waits until the call has run, or until stop is requested, or until the call
// can no longer run (the application is gone); nullopt then.
template <class F>
auto CallOnUi(F&& fn, std::stop_token stop = {}) -> std::optional<
    std::conditional_t<std::is_void_v<std::invoke_result_t<F>>, bool, std::invoke_result_t<F>>>
{
    using R = std::invoke_result_t<F>;
    using Out = std::conditional_t<std::is_void_v<R>, bool, R>;
    if (IsUiThread()) {
        if constexpr (std::is_void_v<R>) {
            std::forward<F>(fn)();
            return true;
        } else {
            return std::forward<F>(fn)();
        }
    }
    auto promise = std::make_shared<std::promise<Out>>();
    auto future = promise->get_future();
    bool posted = PostToUi([promise = std::move(promise), f = std::forward<F>(fn)]() mutable {
        try {
            if constexpr (std::is_void_v<R>) {
                f();
                promise->set_value(true);
            } else {
                promise->set_value(f());
            }
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    if (!posted)
        return std::nullopt;
    // Only the posted call holds the promise: a dropped call (queue destroyed)
    // breaks it, which ends the wait.
    while (future.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (stop.stop_requested())
            return std::nullopt;
    }
    try {
        return future.get();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace ui
