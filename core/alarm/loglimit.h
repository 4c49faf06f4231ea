// Log lines caused by outside datagrams, limited per source address: in a
// minute of an address the first line of each kind (its log source) is
// written, the rest only counted. The count is written when the address's
// minute ends (WriteHeldCounts, called often) or with its next line,
// whichever comes first, and at the end (WriteHeldCounts(true)). A flood of bad datagrams then
// costs a few lines per address and minute, not the disk, and no count is lost.
#pragma once

#include "core/alarm/alarmclock.h"

#include <QHash>
#include <QString>
#include <QStringList>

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

    // Writes the line (WriteLog) unless this address already had one of
    // this source in the current minute. True when written.
    bool Write(const QString& address, const QString& message, const QString& source);
    // Writes the count of each address whose minute is over (all of them
    // when all is set) and that had lines left out.
    void WriteHeldCounts(bool all = false);

private:
    struct TEntry
    {
        IAlarmClock::Monotonic Start{};
        int Suppressed = 0;
        QStringList Written; // the sources of this minute's lines
        QString LastSource;
    };
    static QString CountText(int suppressed, const QString& address);

    std::shared_ptr<IAlarmClock> Clock;
    std::mutex Lock;
    QHash<QString, TEntry> Sources;
};
