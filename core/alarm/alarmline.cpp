/*
 * Hands alarm lines to the main window's list on the user-interface thread. Off that thread, lines
 * gather in the Waiting batch, and at most one posted task is pending. Later callers only append,
 * and the task swaps out everything gathered so far.
 */
#include "core/alarm/alarmline.h"

#include "core/ui/runlog.h"
#include "core/ui/uithread.h"

void TStationAlarmLines::AddAlarmLine(const QString& chinese, const QString& english, bool speak)
{
    AddAlarmLines({TAlarmLine{chinese, english, speak}});
}

void TStationAlarmLines::AddAlarmLines(const QList<TAlarmLine>& lines)
{
    if (lines.isEmpty())
        return;
    if (ui::IsUiThread()) {
        ::AddAlarmLines(lines);
        return;
    }
    {
        std::lock_guard lock(Waiting->Lock);
        Waiting->Lines += lines;
        if (Waiting->Posted)
            return;
        Waiting->Posted = true;
    }
    const bool posted = ui::RunOnUi([waiting = Waiting] {
        QList<TAlarmLine> taken;
        {
            std::lock_guard lock(waiting->Lock);
            taken.swap(waiting->Lines);
            waiting->Posted = false;
        }
        ::AddAlarmLines(taken); // on this thread: one step into the list
    });
    // Drops the batch and clears Posted, so a later call tries to post again.
    if (!posted) {
        // No window to show them (no application object).
        std::lock_guard lock(Waiting->Lock);
        Waiting->Lines.clear();
        Waiting->Posted = false;
    }
}
