// The main window's part of the program: from a successful login to the end
// of the run.
#pragma once

#include "console/main/mainfrm.h"

#include <functional>

// Shows the main window maximised and returns once it has closed and every
// thread it started has been joined. shown (tests) runs once the window is
// up, inside the loop.
int RunMainWindow(TMainWindowOptions options = {}, std::function<void(TFrmMain&)> shown = {});

// The station's guard of its file dialogs (see filedialog::GuardFileListings),
// with the station's word for a file it holds open (its database, its logs)
// and for printing to a file refused where a print dialog cannot be guarded
// (its reason logged).
void GuardStationFiles();
