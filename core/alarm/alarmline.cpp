#include "core/alarm/alarmline.h"

#include "core/ui/runlog.h"
#include "core/ui/uithread.h"

void TStationAlarmLines::AddAlarmLine(const QString& chinese, const QString& english, bool speak)
{
    if (ui::IsUiThread()) {
        ::AddAlarmLine(chinese, english, speak);
        return;
    }
    {
        std::lock_guard lock(Waiting->Lock);
        Waiting->Lines.append({chinese, english, speak});
        if (Waiting->Posted)
            return;
        Waiting->Posted = true;
    }
    const bool posted = ui::RunOnUi([waiting = Waiting] {
        QList<TLine> lines;
        {
            std::lock_guard lock(waiting->Lock);
            lines.swap(waiting->Lines);
            waiting->Posted = false;
        }
        for (const TLine& line : std::as_const(lines))
            ::AddAlarmLine(line.Chinese, line.English, line.Speak);
    });
    if (!posted) {
        // No window to show them (no application object).
        std::lock_guard lock(Waiting->Lock);
        Waiting->Lines.clear();
        Waiting->Posted = false;
    }
}
