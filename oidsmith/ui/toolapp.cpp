#include "oidsmith/ui/toolapp.h"

#include "oidsmith/ui/mainwindow.h"

#include <QApplication>

int RunOidsmithWindows(int& argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Oidsmith"));
    TForm1 window;
    window.show();
    return app.exec();
}
