#include "core/alarm/alarmunit.h"

#include "core/base/globals.h"
#include "core/base/texts.h"

QString ShownUnit(const QString& unit)
{
    if (unit != u"摄氏度")
        return unit;
    // A user text is read from the language file each time it is asked for;
    // lines are made per alarm, so the text is kept until the language changes.
    thread_local bool read = false;
    thread_local QString language;
    thread_local QString shown;
    if (!read || language != LanguageName) {
        language = LanguageName;
        shown = GetUserMessage(QStringLiteral("AlarmUnit_celsius"), unit);
        read = true;
    }
    // A language file without the text (an older one) leaves the unit as noted.
    return shown.isEmpty() ? unit : shown;
}
