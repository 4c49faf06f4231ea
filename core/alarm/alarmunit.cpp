#include "core/alarm/alarmunit.h"

#include "core/base/globals.h"
#include "core/base/texts.h"

QString ShownUnit(const QString& unit)
{
    if (unit != u"摄氏度")
        return unit;
    // A user text is read from the language file each time it is asked for;
    // lines are made per alarm, so the text is kept until the language changes.
    thread_local QString language;
    thread_local QString shown;
    if (shown.isEmpty() || language != LanguageName) {
        language = LanguageName;
        shown = GetUserMessage(QStringLiteral("AlarmUnit_celsius"), unit);
    }
    return shown;
}
