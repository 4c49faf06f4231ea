#pragma once

// A text file the tool writes whole (the HTML overview, the import log).

#include <QByteArray>
#include <QString>

// Replaces fileName with bytes through a temporary file renamed over it,
// unless it is another program's (oidsmith/writeguard.h): asked before the
// temporary file is made and again just before the rename, since the file
// behind the name may change meanwhile. False with the error when refused or
// when it cannot be written; the old file is then left as it was.
bool SaveGuarded(const QString& fileName, const QByteArray& bytes, QString* error);
