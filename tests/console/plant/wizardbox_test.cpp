// A box the station shows while the start-up wizard, which stays on top of
// other windows, is open: the box must open above it and take the focus, or
// the operator sees a wizard that no longer answers and no box.
//
// Under an X server with a window manager (QT_QPA_PLATFORM=xcb, as the
// "under X" run of this test does) the window manager's own stacking order
// is read; offscreen, its layer rule stands in for it.
#include "plant_fixture.h"

#include "console/plant/wizardfrm.h"
#include "core/base/prompter.h"
#include "core/base/texts.h"
#include "core/ui/qtprompter.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <thread>

namespace {

using WizardBox = PlantTest;

bool OnX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The window manager's stacking order, bottom to top (X window ids).
QList<WId> XStacking()
{
    QProcess xprop;
    xprop.start("xprop", {"-root", "-notype", "_NET_CLIENT_LIST_STACKING"});
    if (!xprop.waitForFinished(5000))
        return {};
    QList<WId> ids;
    static const QRegularExpression id("0x[0-9a-fA-F]+");
    auto it = id.globalMatch(QString::fromLatin1(xprop.readAllStandardOutput()));
    while (it.hasNext())
        ids.append(WId(it.next().captured(0).toULongLong(nullptr, 16)));
    return ids;
}

// The station windows shown above box.
QStringList WindowsAbove(QWidget* box)
{
    QStringList above;
    const auto shown = [box](QWidget* w) { return w != box && w->isWindow() && w->isVisible(); };
    if (OnX()) {
        const QList<WId> order = XStacking();
        const qsizetype at = order.indexOf(box->winId());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (shown(w) && (at < 0 || order.indexOf(w->winId()) > at))
                above << w->objectName();
        return above;
    }
    // A window kept on top lies above every window that is not, unless that
    // window is its own (a transient window stays over its owner).
    const auto onTop = [](QWidget* w) {
        const Qt::WindowFlags flags =
            w->windowHandle() ? w->windowHandle()->flags() : w->windowFlags();
        return flags.testFlag(Qt::WindowStaysOnTopHint);
    };
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const bool owner = box->window()->windowHandle() &&
                           box->window()->windowHandle()->transientParent() == w->windowHandle();
        if (shown(w) && onTop(w) && !onTop(box) && !owner)
            above << w->objectName();
    }
    return above;
}

TEST_F(WizardBox, ABoxFromAWorkerOpensAboveTheWizardAndTakesTheFocus)
{
    const auto scripted = SetPrompter(std::make_shared<QtPrompter>()); // the program's own boxes
    TFsyxd wizard(nullptr);
    wizard.show();
    wizard.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));

    // The box opens in an event loop of its own: it is looked at, and
    // answered, from a timer running in that loop.
    QPointer<QMessageBox> box;
    bool activeSeen = false;
    QStringList above;
    bool wizardShown = false;
    bool answered = false;
    QElapsedTimer clock;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (answered)
            return;
        if (!box) {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            clock.restart();
            return;
        }
        // Let the window manager settle the box's place and the focus.
        activeSeen = QApplication::activeWindow() == box;
        if (!activeSeen && clock.elapsed() < 3000)
            return;
        above = WindowsAbove(box);
        wizardShown = wizard.isVisible();
        answered = true;
        // Enter answers it.
        QTest::keyClick(box, Qt::Key_Return);
    });
    look.start(20);

    // The trap receiver's box when its port is taken, from its thread.
    const QString text = "告警接收端口0.0.0.0:162无法打开";
    std::thread([&] { PromptBox(text, ProgramTitle, MB_OK | MB_ICONERROR); }).join();
    QElapsedTimer waited;
    waited.start();
    while (!(answered && !QApplication::activeModalWidget()) && waited.elapsed() < 10000)
        QTest::qWait(20);
    look.stop();
    ASSERT_TRUE(answered) << "the box was not opened";
    EXPECT_TRUE(activeSeen) << "the box is the active window";
    EXPECT_EQ(above, QStringList()) << "station windows above the box";
    EXPECT_TRUE(wizardShown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Enter closed the box";
    SetPrompter(scripted);
}

// A step of the wizard opens its administration window, modal, over the main
// window: it must not be hidden under the wizard either, and the wizard
// stays on top again once it has closed.
TEST_F(WizardBox, AModalWindowOpenedFromTheWizardIsNotHiddenUnderIt)
{
    QWidget main;
    main.setObjectName("main");
    main.resize(800, 600);
    main.show();
    TFsyxd wizard(nullptr);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    QDialog step(&main);
    step.setObjectName("step");
    step.setModal(true);
    step.resize(500, 400);
    step.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&step));
    QElapsedTimer clock;
    clock.start();
    while (!WindowsAbove(&step).isEmpty() && clock.elapsed() < 3000)
        QTest::qWait(20);
    EXPECT_EQ(WindowsAbove(&step), QStringList());
    step.close();
    clock.restart();
    while (!(wizard.windowHandle()->flags() & Qt::WindowStaysOnTopHint) && clock.elapsed() < 3000)
        QTest::qWait(20);
    EXPECT_TRUE(wizard.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

} // namespace
