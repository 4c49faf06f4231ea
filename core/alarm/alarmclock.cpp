#include "core/alarm/alarmclock.h"

#include <condition_variable>
#include <mutex>

QDateTime TSystemClock::Now()
{
    return QDateTime::currentDateTime();
}

IAlarmClock::Monotonic TSystemClock::Steady()
{
    return std::chrono::steady_clock::now();
}

bool TSystemClock::Wait(std::stop_token stop, std::chrono::milliseconds ms)
{
    return WaitOrStop(stop, ms);
}

std::shared_ptr<IAlarmClock> SystemAlarmClock()
{
    static const auto clock = std::make_shared<TSystemClock>();
    return clock;
}

bool WaitOrStop(std::stop_token stop, std::chrono::milliseconds ms)
{
    if (stop.stop_requested())
        return false;
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    // The stop callback wakes the wait at once instead of at the time-out.
    return !cv.wait_for(lock, stop, ms, [] { return false; }) && !stop.stop_requested();
}
