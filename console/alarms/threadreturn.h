// The way back from a worker thread to the window object that started it.
// The object cuts it when it goes; a result that comes later is dropped, so
// the thread can be left to end on its own instead of being waited for.
#pragma once

#include "core/db/dmconnect.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <mutex>
#include <utility>

class TThreadReturn
{
public:
    explicit TThreadReturn(QObject* owner) : Owner(owner) {}

    // On the owner's thread, before the owner goes.
    void Cut()
    {
        const std::lock_guard<std::mutex> lock(Lock);
        Owner = nullptr;
    }
    // Any thread: runs work on the owner's thread, unless the path is cut.
    template <typename Work> void Post(Work&& work)
    {
        const std::lock_guard<std::mutex> lock(Lock);
        if (Owner)
            QMetaObject::invokeMethod(Owner, std::forward<Work>(work), Qt::QueuedConnection);
    }

private:
    std::mutex Lock;
    QObject* Owner;
};

// Leaves a worker thread to end on its own: it goes once it has ended; until
// then it holds a lease on the data module, which therefore waits for it
// before going, and at the application's end it is awaited.
inline void LeaveToEnd(QThread* thread)
{
    std::shared_ptr<TDMConnect::TLease> lease = DMConnect ? DMConnect->Lease() : nullptr;
    QObject::connect(
        thread, &QThread::finished, thread,
        [thread, lease] {
            if (lease)
                lease->Release();
            thread->deleteLater();
        },
        Qt::DirectConnection);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, thread,
                     [thread] { thread->wait(QDeadlineTimer(10000)); });
    if (thread->isFinished()) {
        if (lease)
            lease->Release();
        thread->deleteLater();
    }
}
