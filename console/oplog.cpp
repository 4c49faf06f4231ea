#include "console/oplog.h"

#include "core/base/globals.h"
#include "core/base/texts.h"

#if __has_include("core/ui/runlog.h")
#include "core/ui/runlog.h"
#define HALVEX_HAVE_RUNLOG 1
#endif

void WriteRunLog(const QString& text)
{
#ifdef HALVEX_HAVE_RUNLOG
    WriteSystemLog(text, false);
#else
    (void)text;
#endif
}

void WriteOperatorEvent(const QString& key, const QString& def, const QString& subject)
{
    WriteRunLog(GetUserMessage(key, def, {CurrentOperator.OpeName, subject}));
}
