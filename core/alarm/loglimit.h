// Log lines caused by outside datagrams, limited per source address: the
// first line of a minute is written, the rest of that minute only counted,
// and the count goes with the next line written for that address. A flood
// of bad datagrams then costs a line per address and minute, not the disk.
#pragma once

#include "core/alarm/alarmclock.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

class TLogLimiter
{
public:
    static constexpr std::chrono::seconds Window{60};
    // Addresses remembered at most; beyond that, the ones whose minute is
    // over are forgotten, and when none is, all others share one entry.
    static constexpr int MaxSources = 4096;

    explicit TLogLimiter(std::shared_ptr<IAlarmClock> clock = SystemAlarmClock());

    // Writes the line (WriteLog) unless this address already had one in the
    // current minute. True when written.
    bool Write(const QString& address, const QString& message, const QString& source);

private:
    struct TEntry
    {
        IAlarmClock::Monotonic Start{};
        int Suppressed = 0;
    };
    std::shared_ptr<IAlarmClock> Clock;
    std::mutex Lock;
    QHash<QString, TEntry> Sources;
};
