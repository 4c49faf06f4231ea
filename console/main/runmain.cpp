/*
 * Runs the main window in its own event loop until the window signals Closed, and installs the
 * station's guard over file dialogs. The guard carries the texts shown when a held file is chosen,
 * or when printing to a file is refused because the print dialog cannot be guarded.
 */
#include "console/main/runmain.h"

#include "core/base/logfile.h"
#include "core/base/texts.h"
#include "platform/filedialog/filedialog.h"

#include <QEventLoop>
#include <QTimer>

int RunMainWindow(TMainWindowOptions options, std::function<void(TFrmMain&)> shown)
{
    TFrmMain main(std::move(options));
    QEventLoop loop;
    // Queued, so the quit is delivered through the loop and the code that emits Closed finishes
    // before exec returns.
    QObject::connect(&main, &TFrmMain::Closed, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    main.showMaximized();
    if (shown)
        QTimer::singleShot(0, &main, [&main, &shown] { shown(main); });
    loop.exec();
    return 0;
}

void GuardStationFiles()
{
    filedialog::GuardFileListings(
        [] {
            return GetUserMessage(
                QStringLiteral("FileDialog_held_file"),
                QStringLiteral("这个文件正由本站使用（数据库或日志），不能选择。请另选一个文件。"));
        },
        [](const QString& missing) {
            // An empty name only skips the log line; the refusal text is returned either way.
            if (!missing.isEmpty())
                WriteLog(QStringLiteral("printing to a file refused: %1").arg(missing),
                         QStringLiteral("PrintGuard"));
            return GetUserMessage(
                QStringLiteral("FileDialog_print_unguarded"),
                QStringLiteral("打印到文件不可用：无法在打印对话框中设置保护本站文件的检查。"
                               "请打印到打印机，或者导出。"));
        });
}
