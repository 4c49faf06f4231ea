#include "console/main/runmain.h"
#include "console/programblock.h"
#include "core/base/globals.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InitGlobals();
    ProgramOptions options;
    options.StartupWaitMs = StartupWaitFromEnvironment();
    options.MainWindow = [] { return RunMainWindow(); };
    return RunProgram(options);
}
