// SQL script files (db/*.sql) split into single statements.
#pragma once

#include <QString>
#include <QStringList>

// The statements of a script, split at ";" outside quotes ('...', "...",
// [...]) and comments (-- to the end of the line, /* ... */); comments are
// dropped, empty statements skipped.
QStringList SplitSqlScript(const QString& script);
