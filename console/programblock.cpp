/*
 * Runs the station's start-up in a fixed order. Message.ini values and translations come first, so
 * the language is set before any window appears. Then come the optional wait, the registry values
 * and the data module. Last is the modal login, and the main window runs only after the login
 * succeeds.
 */
#include "console/programblock.h"

#include "console/loginfrm.h"
#include "console/oplog.h"
#include "console/startup.h"
#include "core/base/globals.h"
#include "core/base/texts.h"
#include "core/db/dmconnect.h"
#include "core/ui/qttranslations.h"

#include <QThread>
#include <QTimer>

#include <memory>

int StartupWaitFromEnvironment()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("HALVEX_STARTUP_WAIT_MS", &ok);
    // A missing, non-numeric or out-of-range value falls back to 2000. For example, 90000 gives
    // 2000, while 0 gives no wait at all.
    return ok && ms >= 0 && ms <= 60000 ? ms : 2000;
}

int RunProgram(const ProgramOptions& options)
{
    ReadMessageIniValues(options.Locale);
    InstallQtTranslations(LanguageName);
    if (options.StartupWaitMs > 0)
        QThread::msleep(static_cast<unsigned long>(options.StartupWaitMs));
    ReadRegData(ReadInstallDefaults());

    // Lives until RunProgram returns, so it stays alive through the login and the whole
    // main-window run.
    auto dataModule = std::make_unique<TDMConnect>();

    bool loggedIn = false;
    {
        TFrmLogin login;
        // The zero-delay timer fires only once exec() has started the dialog's event loop, so the
        // hook finds the window already up.
        if (options.LoginShown)
            QTimer::singleShot(0, &login, [&login, &options] { options.LoginShown(login); });
        login.exec();
        loggedIn = login.Succeeded();
    }
    if (!loggedIn)
        return 0;
    if (options.MainWindow)
        return options.MainWindow();

    // Without a main window (the login's own tests) a login ends the run
    // with a line in the run log.
    WriteRunLog(GetUserMessage(QStringLiteral("Startup_login_no_main_window"),
                               QStringLiteral("%s登录成功（主窗口尚未提供，程序结束）"),
                               {CurrentOperator.OpeName}));
    return 0;
}
