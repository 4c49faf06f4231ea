// The trap-check thread: once a second it works off the new notices of the
// trap list (alarm line, speech, short messages).
#pragma once

#include "core/alarm/alarmclock.h"
#include "core/alarm/alarmline.h"
#include "core/alarm/traplist.h"

#include <memory>
#include <thread>

class ISmsSender;

class TTrapCheckThread
{
public:
    // lines and sender (may be null: no messages) outlive the thread.
    TTrapCheckThread(IAlarmLineSink& lines, ISmsSender* sender, TTrapList& list = TrapList,
                     std::shared_ptr<IAlarmClock> clock = SystemAlarmClock());
    ~TTrapCheckThread(); // Stop
    TTrapCheckThread(const TTrapCheckThread&) = delete;
    TTrapCheckThread& operator=(const TTrapCheckThread&) = delete;

    void Start();
    // Ends after the pass under way (a send in progress is finished).
    void Stop();

private:
    void Run(std::stop_token stop);

    IAlarmLineSink& Lines;
    ISmsSender* Sender;
    TTrapList& List;
    std::shared_ptr<IAlarmClock> Clock;
    std::jthread Thread;
};
