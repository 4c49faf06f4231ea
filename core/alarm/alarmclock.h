// The clock and the waits of the alarm threads, behind an interface so tests
// can run them on a clock of their own.
#pragma once

#include <QDateTime>

#include <chrono>
#include <memory>
#include <stop_token>

class IAlarmClock
{
public:
    using Monotonic = std::chrono::steady_clock::time_point;
    virtual ~IAlarmClock() = default;
    // The workstation's local date-time (stamps of rows and notices), to
    // the second at least.
    virtual QDateTime Now() = 0;
    // A clock that never goes back (delays and intervals).
    virtual Monotonic Steady() = 0;
    // Waits up to ms or until stop is requested; false when stopped.
    virtual bool Wait(std::stop_token stop, std::chrono::milliseconds ms) = 0;
};

class TSystemClock : public IAlarmClock
{
public:
    QDateTime Now() override;
    Monotonic Steady() override;
    bool Wait(std::stop_token stop, std::chrono::milliseconds ms) override;
};

// The clock every alarm thread uses unless it was given another one.
std::shared_ptr<IAlarmClock> SystemAlarmClock();

// Waits up to ms for stop; true when the time ran out, false when stopped.
bool WaitOrStop(std::stop_token stop, std::chrono::milliseconds ms);
