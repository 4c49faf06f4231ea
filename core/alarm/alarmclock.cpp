#include "core/alarm/alarmclock.h"

#include <condition_variable>
#include <limits>
#include <mutex>

QDateTime TSystemClock::Now()
{
    // Every stamp of the alarm threads is written to the second, and asking
    // for the local time reads the time zone again each time: the local
    // time of a second is worked out once per thread.
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local QDateTime stamp;
    const qint64 now = std::chrono::floor<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    if (now != second) {
        second = now;
        stamp = QDateTime::fromSecsSinceEpoch(now);
    }
    return stamp;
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
