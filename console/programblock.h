// The program block of the station: from the global state to the end of the
// run (Message.ini values, the wait, the registry, the data module, the
// login and then the main window).
#pragma once

#include <QLocale>

#include <functional>

class TFrmLogin;

struct ProgramOptions
{
    // The pause before the registry is read.
    int StartupWaitMs = 2000;
    // Decides the language when Message.ini names none.
    QLocale Locale = QLocale::system();
    // Called once the login window is up, inside its modal loop (tests
    // drive the window from here).
    std::function<void(TFrmLogin&)> LoginShown;
    // The rest of the run after a successful login (the main window); its
    // result is the program's exit code.
    std::function<int()> MainWindow;
};

// The wait from $HALVEX_STARTUP_WAIT_MS when it holds a number of
// milliseconds (0 to 60000), else 2000.
int StartupWaitFromEnvironment();

// Runs the start-up and returns the program's exit code. Needs the
// application object and InitGlobals() first.
int RunProgram(const ProgramOptions& options);
