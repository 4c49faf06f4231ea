/*
 * Each address keeps one entry per minute: when the minute started on the steady clock, the
 * sources already written in it and a count of lines held back. Write decides under the lock and
 * writes its own line outside it, appending the previous minute's count to the first line of a new
 * minute. WriteHeldCounts writes the counts that no new line carried.
 */
#include "core/alarm/loglimit.h"

#include "core/base/logfile.h"

#include <utility>
#include <vector>

namespace {

// The key of the one entry that all new addresses share while the table is full and no address's
// minute is over.
const QString Others = QStringLiteral("*");

} // namespace

TLogLimiter::TLogLimiter(std::shared_ptr<IAlarmClock> clock)
    : Clock(clock ? std::move(clock) : SystemAlarmClock())
{
}

QString TLogLimiter::CountText(int suppressed, const QString& address)
{
    return QStringLiteral("%1 more lines from %2 left out in the last minute")
        .arg(suppressed)
        .arg(address);
}

bool TLogLimiter::Write(const QString& address, const QString& message, const QString& source)
{
    const IAlarmClock::Monotonic now = Clock->Steady();
    int suppressed = 0;
    {
        std::lock_guard lock(Lock);
        QString key = address;
        // Only a new address on a full table starts this sweep. A swept entry's count is written
        // here because removing the entry also removes its count.
        if (!Sources.contains(key) && Sources.size() >= MaxSources) {
            // Forgetting an address writes its count first.
            std::vector<std::pair<QString, TEntry>> over;
            Sources.removeIf([&](const auto& e) {
                if (now - e.value().Start < Window)
                    return false;
                if (e.value().Suppressed > 0)
                    over.emplace_back(e.key(), e.value());
                return true;
            });
            for (const auto& [a, e] : over)
                WriteLog(CountText(e.Suppressed, a), e.LastSource);
            if (Sources.size() >= MaxSources)
                key = Others;
        }
        auto it = Sources.find(key);
        // Example: source S at 0 s is written, S at 10 s is counted (1), and T at 20 s is written.
        // S at 70 s then starts a new minute and carries "(1 more lines from A left out in the
        // last minute)".
        if (it != Sources.end() && now - it->Start < Window) {
            if (it->Written.contains(source)) {
                ++it->Suppressed;
                return false;
            }
            it->Written << source;
            it->LastSource = source;
        } else {
            if (it == Sources.end())
                it = Sources.insert(key, TEntry{});
            suppressed = it->Suppressed;
            it->Start = now;
            it->Suppressed = 0;
            it->Written = QStringList{source};
            it->LastSource = source;
        }
    }
    QString line = message;
    if (suppressed > 0)
        line += QStringLiteral(" (%1)").arg(CountText(suppressed, address));
    WriteLog(line, source);
    return true;
}

void TLogLimiter::WriteHeldCounts(bool all)
{
    const IAlarmClock::Monotonic now = Clock->Steady();
    std::vector<std::pair<QString, TEntry>> due;
    {
        std::lock_guard lock(Lock);
        for (auto it = Sources.begin(); it != Sources.end(); ++it) {
            if (it->Suppressed > 0 && (all || now - it->Start >= Window)) {
                due.emplace_back(it.key(), *it);
                // Only the count is reset. Start and Written stay, so the sources already written
                // keep being counted until that minute ends.
                it->Suppressed = 0;
            }
        }
    }
    for (const auto& [address, e] : due)
        WriteLog(CountText(e.Suppressed, address), e.LastSource);
}
