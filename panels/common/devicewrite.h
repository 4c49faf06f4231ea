// Writes from a device panel: INTEGER sets sent in order on a worker thread
// while the wait window is shown, so the window stays painted however long
// the device takes. The first set that fails (no answer, or an answer with
// an error status) ends the run.
#pragma once

#include "core/base/globals.h"

#include <QList>
#include <QString>

namespace panels {

struct TIntegerSet
{
    QString Oid;
    qint64 Value = 0;
};

// True when every set was accepted. waitText empty: "ThreadInfo_waite".
bool RunIntegerSets(const TMainNode& node, const QList<TIntegerSet>& sets,
                    const QString& waitText = QString());

// The failure text of a device write: "network_err".
QString NetworkErrorText();

} // namespace panels
