#include "core/alarm/loglimit.h"

#include "core/base/logfile.h"

namespace {

const QString Others = QStringLiteral("*");

} // namespace

TLogLimiter::TLogLimiter(std::shared_ptr<IAlarmClock> clock)
    : Clock(clock ? std::move(clock) : SystemAlarmClock())
{
}

bool TLogLimiter::Write(const QString& address, const QString& message, const QString& source)
{
    const IAlarmClock::Monotonic now = Clock->Steady();
    int suppressed = 0;
    {
        std::lock_guard lock(Lock);
        QString key = address;
        if (!Sources.contains(key) && Sources.size() >= MaxSources) {
            Sources.removeIf([&](const auto& e) { return now - e.value().Start >= Window; });
            if (Sources.size() >= MaxSources)
                key = Others;
        }
        auto it = Sources.find(key);
        if (it != Sources.end() && now - it->Start < Window) {
            ++it->Suppressed;
            return false;
        }
        if (it == Sources.end())
            it = Sources.insert(key, TEntry{});
        suppressed = it->Suppressed;
        it->Start = now;
        it->Suppressed = 0;
    }
    QString line = message;
    if (suppressed > 0)
        line += QStringLiteral(" (%1 more lines from %2 left out in the last minute)")
                    .arg(suppressed)
                    .arg(address);
    WriteLog(line, source);
    return true;
}
