// The station folder and files inside it.
#pragma once

#include <QString>

// The station folder: $HALVEX_HOME when set, else the folder of the
// executable; always ends with "/". Empty (after a box) when neither is known.
QString GetExePath();

// GetExePath() + relative, where each folder or file name that does not exist
// as spelt is matched without case against what is there ("Resource" and
// "resource"). Names that match nothing are kept as spelt.
QString StationFile(const QString& relative);

// The same lookup below any folder.
QString ResolvePathNoCase(const QString& folder, const QString& relative);
