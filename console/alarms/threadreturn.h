// The way back from a worker thread to the window object that started it.
// The object cuts it when it goes; a result that comes later is dropped, so
// the thread can be left to end on its own instead of being waited for.
#pragma once

#include <QMetaObject>
#include <QObject>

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
