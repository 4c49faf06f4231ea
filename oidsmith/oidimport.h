#pragma once

// Where the import tool keeps what it ships beside itself: the "stdmib"
// folder with the standard module and the base modules, and "replacelist.txt".

#include "oidsmith/text.h"

// The tool's folder, ending with "/": $OIDSMITH_HOME when set (tests and
// installed copies point it at a prepared folder), else the executable's folder.
std::string OidsmithProgramFolder();

// The standard module parsed before every import.
std::string StandardMibFile();
