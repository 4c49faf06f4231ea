#include "console/main/runmain.h"
#include "console/programblock.h"
#include "core/base/globals.h"
#include "core/db/enginetune.h"
#include "core/ui/qtprompter.h"
#include "platform/fonts/stationfonts.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    // Before anything can open the database (the settings window's test
    // opens it before the login does).
    TuneEmbeddedEngine();
    QApplication app(argc, argv);
    ChooseStationFonts();
    // Before any window: Qt's own file dialogs list by names too.
    GuardStationFiles();
    SetPrompter(std::make_shared<QtPrompter>());
    InitGlobals();
    ProgramOptions options;
    options.StartupWaitMs = StartupWaitFromEnvironment();
    options.MainWindow = [] { return RunMainWindow(); };
    return RunProgram(options);
}
