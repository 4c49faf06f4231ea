/*
 * Runs the whole program block through RunProgram on a fresh station folder and steers its login
 * window through the LoginShown callback. It checks the exit code, the logged-in operator, the
 * registry values, the run-log rows and the remembered login. Options builds the common settings:
 * no start-up wait, a Chinese locale and the callback. One test starts the built program as a
 * separate process; the last one checks that Qt's own button and menu texts follow the language
 * setting and locale.
 */
#include "station_fixture.h"

#include "console/loginfrm.h"
#include "console/programblock.h"
#include "console/startup.h"
#include "core/base/inifile.h"
#include "core/base/texts.h"
#include "core/ui/qtprompter.h"
#include "core/ui/qttranslations.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"
#include "platform/registry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QThread>

namespace {

// The program block on a fresh station folder: no Message.ini, no registry
// key, the database just made by the initializer. The program makes its own
// data module.
class Program : public StationTest
{
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        // The fixture's data module and connection string are dropped, so RunProgram has to make
        // its own, as on a first start.
        Dm.reset();
        ConnectionString.clear();
    }
    ProgramOptions Options(std::function<void(TFrmLogin&)> drive)
    {
        ProgramOptions o;
        // Zero keeps the runs quick; RemembersAndWaits raises it to check the wait itself.
        o.StartupWaitMs = 0;
        o.Locale = QLocale(QLocale::Chinese, QLocale::China);
        o.LoginShown = std::move(drive);
        return o;
    }
    int RunLogRows()
    {
        // A data module is opened for the count query and lives until the return.
        TDMConnect dm;
        return Scalar("select count(*) from SystemLogInfo").toInt();
    }
};

TEST_F(Program, StartsShowsTheLoginAndLogsInAsAdmin)
{
    bool shown = false;
    const int code = RunProgram(Options([&](TFrmLogin& login) {
        shown = true;
        EXPECT_TRUE(login.isVisible());
        EXPECT_TRUE(login.isModal());
        // The name is empty because nothing has been remembered in the fresh folder yet.
        EXPECT_EQ(login.edtOpeName->text(), ""); // nothing remembered yet
        EXPECT_FALSE(login.btnConfig->isVisible());
        login.edtOpeName->setText("admin");
        login.edtOpePwd->setText(AdminPassword);
        login.btnLogin->click();
    }));
    EXPECT_TRUE(shown);
    EXPECT_EQ(code, 0);
    // On failure the box texts are printed, joined by '|'.
    EXPECT_EQ(Prompter->Count(), 0) << BoxTexts().join("|").toStdString();
    EXPECT_EQ(CurrentOperator.OpeName, "admin");
    EXPECT_EQ(DMConnect, nullptr); // the program's data module is gone with it
    EXPECT_EQ(LanguageName, "");
    EXPECT_EQ(LocalIP, "0.0.0.0");
    EXPECT_TRUE(ConnectionString.contains(Home() + "dat.mdb"));

    RegistryKey key(StationRegistryKeyPath);
    // Start-up writes these registry values; "E" stays empty.
    EXPECT_EQ(key.ReadString("DateBase"), "CESHI");
    EXPECT_EQ(key.ReadString("E"), "");
    // Until the main window exists a login ends the run with a run-log line.
    TDMConnect dm;
    EXPECT_EQ(Scalar("select LogOpeName from SystemLogInfo"), "admin");
    // The password may not appear anywhere in the log text.
    EXPECT_FALSE(LogText().contains(AdminPassword));
}

TEST_F(Program, ACancelledLoginEndsTheProgram)
{
    const int code = RunProgram(Options([](TFrmLogin& login) {
        login.edtOpeName->setText("admin");
        login.edtOpePwd->setText("wrong");
        login.btnLogin->click();
        // A wrong password keeps the login open; the cancel that follows ends the run with code 0
        // and no run-log row.
        EXPECT_TRUE(login.isVisible());
        login.btnCancel->click();
    }));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(CurrentOperator.OpeName, "");
    EXPECT_EQ(RunLogRows(), 0);

    // Closing the window any other way is a cancel too.
    RunProgram(Options([](TFrmLogin& login) { login.close(); }));
    EXPECT_EQ(CurrentOperator.OpeName, "");
}

TEST_F(Program, RemembersAndWaits)
{
    RunProgram(Options([](TFrmLogin& login) {
        login.edtOpeName->setText("admin");
        login.edtOpePwd->setText(AdminPassword);
        // With the box ticked, the second run has to find the name, the password and the tick
        // already filled in.
        login.chkRemeber->setChecked(true);
        login.btnLogin->click();
    }));
    ProgramOptions o = Options([](TFrmLogin& login) {
        EXPECT_EQ(login.edtOpeName->text(), "admin");
        EXPECT_EQ(login.edtOpePwd->text(), AdminPassword);
        EXPECT_TRUE(login.chkRemeber->isChecked());
        login.btnCancel->click();
    });
    o.StartupWaitMs = 300;
    QElapsedTimer t;
    t.start();
    RunProgram(o);
    // The run takes at least the 300 ms wait, even though the login is cancelled at once.
    EXPECT_GE(t.elapsed(), 300);

    // The default is 2000 ms. The environment value overrides it when it reads as a number: "0"
    // gives 0, while "soon" falls back to 2000.
    EXPECT_EQ(ProgramOptions{}.StartupWaitMs, 2000);
    qputenv("HALVEX_STARTUP_WAIT_MS", "0");
    EXPECT_EQ(StartupWaitFromEnvironment(), 0);
    qputenv("HALVEX_STARTUP_WAIT_MS", "soon");
    EXPECT_EQ(StartupWaitFromEnvironment(), 2000);
    qunsetenv("HALVEX_STARTUP_WAIT_MS");
}

TEST_F(Program, TheProgramItselfStartsAndWaitsAtTheLogin)
{
    QProcess halvex;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HALVEX_HOME", Home());
    env.insert("HALVEX_STARTUP_WAIT_MS", "0");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    halvex.setProcessEnvironment(env);
    // The environment points the program at this test's home, with no start-up wait and the
    // offscreen platform.
    halvex.start(HALVEX_PROGRAM, {});
    ASSERT_TRUE(halvex.waitForStarted(5000));
    // The start-up has run once the registry key is there; the program then
    // stays in the login window.
    QElapsedTimer t;
    t.start();
    // Polls every 20 ms, for up to 10 s, until the registry file exists, which marks the end of
    // start-up.
    while (!QFile::exists(RegistryFile()) && t.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(RegistryFile()));
    // Still running a second later means the program is waiting at the login; it is then killed.
    EXPECT_FALSE(halvex.waitForFinished(1000));
    EXPECT_EQ(halvex.state(), QProcess::Running);
    halvex.kill();
    halvex.waitForFinished(5000);
    // Start-up records the home folder under "path".
    EXPECT_EQ(RegistryKey(StationRegistryKeyPath).ReadString("path"), Home());
}

TEST_F(Program, QtsOwnTextsFollowTheInterfaceLanguage)
{
    // The station's real boxes, not the scripted ones.
    SetPrompter(std::make_shared<QtPrompter>());
    struct Case
    {
        QString Language; // Message.ini [IniMain] language
        QLocale Locale;
        QStringList Buttons; // Yes, No
        QString Undo;        // first entry of an edit box's context menu
    };
    // An "english" setting or an English locale gives English texts; only an empty setting with
    // the Chinese locale gives the Chinese ones.
    const Case cases[] = {
        {"", QLocale(QLocale::Chinese, QLocale::China), {"是(&Y)", "否(&N)"}, "撤消(&U)"},
        {"english", QLocale(QLocale::Chinese, QLocale::China), {"&Yes", "&No"}, "&Undo"},
        {"", QLocale(QLocale::English, QLocale::UnitedStates), {"&Yes", "&No"}, "&Undo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Language.toStdString() + " " + c.Locale.name().toStdString());
        ASSERT_TRUE(UpdateIniFileItem(MessageIniFile, "IniMain", "language", c.Language));
        QStringList buttons;
        QString undo;
        ProgramOptions o = Options([&](TFrmLogin& login) {
            // Registered before AskUserYesNo opens its box; it reads the Yes and No captions, then
            // clicks No, so the call returns false.
            OnModal<QMessageBox>([&](QMessageBox& box) {
                for (auto which : {QMessageBox::Yes, QMessageBox::No})
                    buttons << (box.button(which) ? box.button(which)->text() : QString());
                box.button(QMessageBox::No)->click();
            });
            EXPECT_FALSE(AskUserYesNo("?", ProgramTitle, 36));
            std::unique_ptr<QMenu> menu(login.edtOpeName->createStandardContextMenu());
            // Only the text before a tab is kept, which drops the shortcut shown after it.
            undo = menu->actions().value(0) ? menu->actions()[0]->text().section(u'\t', 0, 0)
                                            : QString();
            login.btnCancel->click();
        });
        o.Locale = c.Locale;
        RunProgram(o);
        EXPECT_EQ(buttons, c.Buttons);
        EXPECT_EQ(undo, c.Undo);
    }
    // Puts back the English Qt translations and the scripted prompter for the tests that follow.
    InstallQtTranslations("english");
    SetPrompter(Prompter);
}

} // namespace
