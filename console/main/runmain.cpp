#include "console/main/runmain.h"

#include "core/base/texts.h"
#include "platform/filedialog/filedialog.h"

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

void GuardStationFiles()
{
    filedialog::GuardFileListings([] {
        return GetUserMessage(
            QStringLiteral("FileDialog_held_file"),
            QStringLiteral("这个文件正由本站使用（数据库或日志），不能选择。请另选一个文件。"));
    });
}
