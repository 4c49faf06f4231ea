#include "oidsmith/ui/toolapp.h"

#include "oidsmith/ui/mainwindow.h"
#include "platform/filedialog/filedialog.h"
#include "platform/fonts/stationfonts.h"

#include <QApplication>

int RunOidsmithWindows(int& argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Oidsmith"));
    ChooseStationFonts();
    // The tool's windows are English only, so no Qt translation is loaded:
    // its boxes and dialogs stay in Qt's English whatever the system locale.
    filedialog::GuardFileListings();
    TForm1 window;
    window.show();
    return app.exec();
}
