// The start-up wizard on an operator's desktop (an X server with a window
// manager, the "under X" run of this test): after login it has the keyboard
// focus, so one Escape closes it and leaves the main window with the focus;
// after a step's window closes, the wizard has the focus again. Keys are
// pressed on the X server, so they reach the window the window manager has
// focused, as the operator's keys do.
#include "mainfixture.h"

#include "console/plant/wizardfrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

bool OnX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The window the window manager has made active, 0 for none.
WId ActiveXWindow()
{
    QProcess xprop;
    xprop.start("xprop", {"-root", "-notype", "_NET_ACTIVE_WINDOW"});
    if (!xprop.waitForFinished(5000))
        return 0;
    static const QRegularExpression id("0x[0-9a-fA-F]+");
    const auto m = id.match(QString::fromLatin1(xprop.readAllStandardOutput()));
    return m.hasMatch() ? WId(m.captured(0).toULongLong(nullptr, 16)) : 0;
}

// Whether w becomes the active window, for the window manager and for the
// program, within ms and stays so for a moment (the window manager may still
// be placing the windows it has just mapped).
bool BecomesActive(QWidget* w, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    int steady = 0;
    while (clock.elapsed() < ms) {
        const bool active = w && w->isVisible() && ActiveXWindow() == w->winId() &&
                            QApplication::activeWindow() == w;
        steady = active ? steady + 1 : 0;
        if (steady >= 5)
            return true;
        QTest::qWait(50);
    }
    return false;
}

// Presses key on the X server: it goes to the window that has the focus.
void PressKey(const char* key)
{
    ASSERT_EQ(QProcess::execute("xdotool", {"key", key}), 0);
}

class WizardFocus : public MainPlantTest
{
protected:
    void SetUp() override
    {
        // The focus is the window manager's to give: without one nothing
        // here would be tested.
        ASSERT_TRUE(OnX()) << "runs under an X server with a window manager (under_x.sh)";
        MainPlantTest::SetUp();
        UpdateIniFileItem(MessageIniFile, "IniMain", "inisyxd", "1");
    }
    // The main window after login, with the station's own start-up wizard.
    std::unique_ptr<TFrmMain> LogIn()
    {
        TMainWindowOptions options = Options();
        options.OpenWizard = nullptr;
        auto main = std::make_unique<TFrmMain>(options);
        main->showMaximized();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        return main;
    }
};

TEST_F(WizardFocus, OneEscapeClosesTheWizardAfterLogin)
{
    const std::unique_ptr<TFrmMain> main = LogIn();
    const QPointer<TFsyxd> wizard = Fsyxd;
    ASSERT_TRUE(wizard);
    EXPECT_TRUE(BecomesActive(wizard)) << "the wizard has the focus after login";
    PressKey("Escape");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard || !wizard->isVisible(); }, 10000))
        << "Escape closed it";
    EXPECT_TRUE(BecomesActive(main.get())) << "the main window has the focus";
}

TEST_F(WizardFocus, TheWizardHasTheFocusAgainAfterAStepsWindow)
{
    const std::unique_ptr<TFrmMain> main = LogIn();
    const QPointer<TFsyxd> wizard = Fsyxd;
    ASSERT_TRUE(wizard);
    wizard->activateWindow();
    ASSERT_TRUE(BecomesActive(wizard));

    // Step 1 opens the cities window (modal); it is closed by Escape once it
    // has the focus.
    QPointer<QWidget> step;
    QString stepName;
    bool stepActive = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (step)
            return;
        step = QApplication::activeModalWidget();
        if (!step)
            return;
        look.stop();
        stepName = step->objectName();
        stepActive = BecomesActive(step);
        PressKey("Escape");
        // A window Escape leaves open is closed, so the test goes on.
        QTimer::singleShot(5000, step, [&step] {
            if (step)
                step->close();
        });
    });
    look.start(50);
    QTest::mouseClick(wizard->lb_step1, Qt::LeftButton);
    look.stop();
    ASSERT_EQ(stepName, "FrmAreaMan") << "the step opened the cities window";
    EXPECT_TRUE(stepActive) << "the step's window had the focus";
    EXPECT_TRUE(BecomesActive(wizard)) << "the wizard has the focus again";
}

} // namespace
