// The device-kind and switch MIB reference rows the main window puts back
// into the station database at every start: DevType's live kinds and their
// English labels, and the mibp and Mibnote rows of the optical and RF switch.
#pragma once

#include "core/db/sqlstatement.h"

#include <vector>

class TDbConnection;

// The statements in the order they run (labels in the current language).
std::vector<SqlStatement> ReferenceRowStatements();

// Runs them in one transaction on connection. The first failing statement
// ends the rewrite and rolls back what it had done, so a refused insert
// never leaves a kind without its rows; false then. Nothing is shown.
bool RewriteReferenceRows(TDbConnection& connection);
