// Writes and reads from a device panel: INTEGER sets sent in order, and
// gets, on a worker thread while the wait window is shown, so the window
// stays painted however long the device takes. The first set that fails (no
// answer, or an answer with an error status) ends the run.
#pragma once

#include "core/base/globals.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace panels {

struct TIntegerSet
{
    QString Oid;
    qint64 Value = 0;
};

// True when every set was accepted. waitText empty: "ThreadInfo_waite".
bool RunIntegerSets(const TMainNode& node, const QList<TIntegerSet>& sets,
                    const QString& waitText = QString());

// Gets each of oids from the node's device, after pause (run on the worker:
// the time a device takes to settle after a set). values gets one text per
// OID, empty where the read failed; true when every read succeeded.
bool RunGets(const TMainNode& node, const QStringList& oids, QStringList& values,
             std::function<void()> pause = {}, const QString& waitText = QString());

// The failure text of a device write: "network_err".
QString NetworkErrorText();

} // namespace panels
