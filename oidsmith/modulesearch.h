#pragma once

// Where an imported MIB module is looked for: the file-name rules of one
// folder and the content scan that finds a module under any file name.

#include "oidsmith/text.h"

#include <functional>

// Raised for every file the content scan opens: (module in capitals, file name).
using tmodulesearchevent = std::function<void(const std::string& module, const std::string& file)>;

// True when the text's first "DEFINITIONS" (any case) follows the module
// name (its last word, any case) and is followed by "::=".
bool TextDefinesModule(const std::string& text, const std::string& moduleName);

// The first file matching the mask (a folder and a wildcard file name, such
// as "/mibs/*.mib") whose text defines the module; empty when none does.
std::string FindModuleFileByMask(const std::string& moduleName, const std::string& mask,
                                 const tmodulesearchevent& onSearch);

// The file of the module in one folder: the module name with ".mib", ".my",
// "SMI.mib", "SMI.my", "-V1SMI.my", then without its "-MIB" with ".mib",
// then the content scan of "*.mib" and "*.my". Empty when nothing fits.
std::string FindModuleInFolder(const std::string& folder, const std::string& moduleName,
                               const tmodulesearchevent& onSearch);
