// Run-log lines of the console's forms.
#pragma once

#include <QString>

// One run-log line (WriteSystemLog without speech).
void WriteRunLog(const QString& text);

// The text of key, formatted with the logged-in operator's name and the
// operator acted on, as a run-log line.
void WriteOperatorEvent(const QString& key, const QString& def, const QString& subject);
