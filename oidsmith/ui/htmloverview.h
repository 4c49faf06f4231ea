#pragma once

// An HTML page listing the library's agents, groups and entries.

#include <QString>

class toidfile;

// Replaces the file unless it is another program's (oidsmith/writeguard.h);
// false with the error when it is that or cannot be written.
bool WriteHtmlOverview(const toidfile& library, const QString& fileName, QString* error);
