// Acting on a modal dialog from a test: the dialog's exec() runs its own
// event loop, so the act is queued on a timer before the call that opens it.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs act on the next modal dialog of type T once it is up (polled from the
// event loop the caller is about to enter). A dialog that does not come within
// waitMs is reported, and whatever other modal dialog is up is rejected so the
// test does not hang in it.
template <class T> void OnModal(std::function<void(T&)> act, int waitMs = 5000)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, clock, waitMs] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        } else if (clock->elapsed() > waitMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected dialog did not open";
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
        }
    });
    timer->start(10);
}
