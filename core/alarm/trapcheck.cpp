/*
 * Runs the trap-list pass on a thread of its own: Start launches it once, Run repeats the pass for
 * as long as the clock's wait returns true, and Stop (also called by the destructor) requests stop
 * and joins.
 */
#include "core/alarm/trapcheck.h"

#include "core/alarm/alarmnotice.h"
#include "core/base/logfile.h"

using namespace std::chrono_literals;

// A null clock falls back to the system clock, so Run never calls through a null Clock.
TTrapCheckThread::TTrapCheckThread(IAlarmLineSink& lines, ISmsSender* sender, TTrapList& list,
                                   std::shared_ptr<IAlarmClock> clock)
    : Lines(lines), Sender(sender), List(list), Clock(clock ? std::move(clock) : SystemAlarmClock())
{
}

TTrapCheckThread::~TTrapCheckThread()
{
    Stop();
}

void TTrapCheckThread::Start()
{
    // A second Start while the thread runs does nothing.
    if (!Thread.joinable())
        Thread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void TTrapCheckThread::Stop()
{
    if (Thread.joinable()) {
        Thread.request_stop();
        Thread.join();
    }
}

void TTrapCheckThread::Run(std::stop_token stop)
{
    while (Clock->Wait(stop, 1000ms)) {
        try {
            // An exception ends only this pass, not the loop.
            ProcessTrapList(Lines, Sender, List);
        } catch (const std::exception& e) {
            // Unhandled notices are taken again by the next pass.
            LogException(e, QStringLiteral("TTrapCheckThread"));
        }
    }
}
