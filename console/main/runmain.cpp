#include "console/main/runmain.h"

#include <QEventLoop>
#include <QTimer>

int RunMainWindow(TMainWindowOptions options, std::function<void(TFrmMain&)> shown)
{
    TFrmMain main(std::move(options));
    QEventLoop loop;
    QObject::connect(&main, &TFrmMain::Closed, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    main.showMaximized();
    if (shown)
        QTimer::singleShot(0, &main, [&main, &shown] { shown(main); });
    loop.exec();
    return 0;
}
