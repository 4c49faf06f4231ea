#pragma once

// An HTML page listing the library's agents, groups and entries.

#include <QString>

class toidfile;

// Replaces the file; false with the error when it cannot be written.
bool WriteHtmlOverview(const toidfile& library, const QString& fileName, QString* error);
