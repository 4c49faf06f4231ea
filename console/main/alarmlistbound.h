// The main window's alarm list keeps the newest Keep lines: a flood of
// alarms would otherwise hold a line's memory per alarm for as long as the
// station runs. Lines removed are counted and told in the run log at most
// once a minute; their alarms stay in the history and the current alarms.
#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

class TAlarmListBound
{
public:
    static constexpr int Keep = 100000;
    static constexpr std::chrono::seconds ReportEvery{60};
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit TAlarmListBound(int keep = Keep, Clock now = &std::chrono::steady_clock::now);

    // The oldest lines to remove from a list holding count lines (0 when
    // within the bound); they are counted as removed.
    int Excess(int count);
    // The lines removed since the last report when a report is due now
    // (none in the last minute), else 0.
    qint64 TakeReport();
    // When the next report is due while removed lines wait to be told
    // (zero when none wait).
    std::chrono::milliseconds ReportDueIn() const;

private:
    const int Limit;
    Clock Now;
    qint64 Unreported = 0;
    bool Reported = false;
    std::chrono::steady_clock::time_point LastReport{};
};
