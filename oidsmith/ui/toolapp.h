#pragma once

// Runs the tool with its windows until the main window closes.
int RunOidsmithWindows(int& argc, char** argv);
