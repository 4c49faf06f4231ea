#pragma once

// Where the import tool keeps what it ships beside itself: the "stdmib"
// folder with the standard module and the base modules, and "replacelist.txt".

#include <QString>

// The tool's folder, ending with "/": $OIDSMITH_HOME when set (tests and
// installed copies point it at a prepared folder), else the executable's folder.
QString OidsmithProgramFolder();

// The standard module parsed before every import.
QString StandardMibFile();
