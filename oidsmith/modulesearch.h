#pragma once

// Where an imported MIB module is looked for: the file-name rules of one
// folder and the content scan that finds a module under any file name.

#include <QString>

#include <functional>

// Raised for every file the content scan opens: (module in capitals, file name).
using tmodulesearchevent = std::function<void(const QString& module, const QString& file)>;

// True when the text's first "DEFINITIONS" (any case) follows the module
// name (its last word, any case) and is followed by "::=".
bool TextDefinesModule(const QString& text, const QString& moduleName);

// The first file matching the mask (a folder and a wildcard file name, such
// as "/mibs/*.mib") whose text defines the module; empty when none does.
QString FindModuleFileByMask(const QString& moduleName, const QString& mask,
                             const tmodulesearchevent& onSearch);

// The file of the module in one folder: the module name with ".mib", ".my",
// "SMI.mib", "SMI.my", "-V1SMI.my", then without its "-MIB" with ".mib",
// then the content scan of "*.mib" and "*.my". Empty when nothing fits.
QString FindModuleInFolder(const QString& folder, const QString& moduleName,
                           const tmodulesearchevent& onSearch);
