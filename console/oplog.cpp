/*
 * Writes run-log lines without speech; operator events add the logged-in operator's name and the
 * subject.
 */
#include "console/oplog.h"

#include "core/base/globals.h"
#include "core/base/texts.h"
#include "core/ui/runlog.h"

void WriteRunLog(const QString& text)
{
    WriteSystemLog(text, false);
}

void WriteOperatorEvent(const QString& key, const QString& def, const QString& subject)
{
    WriteRunLog(GetUserMessage(key, def, {CurrentOperator.OpeName, subject}));
}
