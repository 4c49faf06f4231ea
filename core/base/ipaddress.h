// IPv4 address texts as the station's forms and filters take them.
#pragma once

#include <QString>

// Four decimal numbers 0..255 separated by "."; blanks around a number are
// ignored.
bool IsValidIP(const QString& text);
// -100 when either is not valid; -55 when the texts before the last "."
// differ (without case); else 1, 0 or -1 as the last numbers compare.
int CompareIP(const QString& first, const QString& second);
