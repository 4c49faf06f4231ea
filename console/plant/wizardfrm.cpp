/*
 * A non-modal start-up wizard that stays on top of other windows. It shows three set-up steps as
 * clickable labels and puts an arrow beside the first step not yet done. Each time the wizard is
 * shown or its activation changes, it asks FirstOpenStep for that step. A click opens the step's
 * menu item through the openItem callback, and the wizard then brings itself forward again. The
 * "don't show next time" box writes its setting to the message ini file on each click.
 */
#include "console/plant/wizardfrm.h"

#include "console/plant/plantstore.h"
#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/ui/ucontrols.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QWindow>

// A guarded pointer to the wizard; it becomes null by itself once the wizard is destroyed.
QPointer<TFsyxd> Fsyxd;

namespace {

const QString IniMain = QStringLiteral("IniMain");
const QString ShowKey = QStringLiteral("inisyxd");
constexpr int StepX = 64;
// The rows of the three step labels. The arrow sits 2 pixels below a row's y and 24 pixels left of
// StepX, so for step 2 it is at (40, 122).
constexpr int StepY[3] = {70, 120, 170};

// A small green arrow pointing right.
QPixmap ArrowPicture()
{
    QPixmap pic(16, 16);
    pic.fill(Qt::transparent);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1a, 0x9c, 0x3a));
    p.drawPolygon(QPolygon({QPoint(1, 5), QPoint(8, 5), QPoint(8, 1), QPoint(15, 8), QPoint(8, 15),
                            QPoint(8, 11), QPoint(1, 11)}));
    return pic;
}

QLabel* MakeStep(QWidget* parent, const char* name, const QString& text, int y)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    l->setCursor(Qt::PointingHandCursor);
    // Each label runs from StepX to 20 pixels short of the fixed 452-pixel width: 452 − 64 − 20 =
    // 368 pixels wide.
    l->setGeometry(StepX, y, 452 - StepX - 20, 20);
    return l;
}

} // namespace

TFsyxd::TFsyxd(std::function<void(const QString&)> openItem, QWidget* parent)
    : TbForm(parent, Qt::WindowStaysOnTopHint), OpenItem(std::move(openItem))
{
    setObjectName(QStringLiteral("Fsyxd"));
    setWindowTitle(QStringLiteral("使用向导"));
    setModal(false);
    setFixedSize(452, 293);
    lb_step1 = MakeStep(this, "lb_step1", QStringLiteral("1、设置城市信息"), StepY[0]);
    lb_step2 = MakeStep(this, "lb_step2", QStringLiteral("2、设置机房信息"), StepY[1]);
    lb_step3 = MakeStep(this, "lb_step3", QStringLiteral("3、添加设备信息"), StepY[2]);
    pstep = new QLabel(this);
    pstep->setObjectName(QStringLiteral("pstep"));
    pstep->setPixmap(ArrowPicture());
    pstep->setGeometry(StepX - 24, StepY[0] + 2, 16, 16);
    cbx_next = new TUCheckBox(QStringLiteral("下次启动不显示此窗口"), this);
    cbx_next->setObjectName(QStringLiteral("cbx_next"));
    cbx_next->setGeometry(12, 293 - 34, 300, 24);
    // QLabel has no click signal, so the wizard watches these labels through its own event filter.
    for (QLabel* l : {lb_step1, lb_step2, lb_step3})
        l->installEventFilter(this);

    FormCreate();
    // The setting holds whether the wizard should be shown, true when it is missing. The box is
    // checked when that setting is off.
    cbx_next->setChecked(!IniReadBool(MessageIniFile, IniMain, ShowKey, true));
    connect(cbx_next, &QCheckBox::clicked, this, &TFsyxd::cbx_nextClick);
}

void TFsyxd::TakeFocusFrom(QWidget* owner)
{
    // With no owner, or an owner that is already visible, the wizard comes forward at once.
    // Otherwise it waits until the owner window is first activated, so that the window does not
    // cover the wizard as it appears.
    if (!owner || owner->isVisible()) {
        raise();
        activateWindow();
        return;
    }
    FocusOwner = owner;
    owner->installEventFilter(this);
}

bool TFsyxd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FocusOwner && event->type() == QEvent::WindowActivate) {
        // The wait ends with the first activation: the filter is removed and the pointer cleared,
        // so later activations of that window are not answered again.
        FocusOwner->removeEventFilter(this);
        FocusOwner.clear();
        if (isVisible()) {
            raise();
            activateWindow();
        }
        return TbForm::eventFilter(watched, event);
    }
    // The step is taken on release of the left button, in the same way a button click is.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lb_step1)
            lb_step1Click();
        else if (watched == lb_step2)
            lb_step2Click();
        else if (watched == lb_step3)
            lb_step3Click();
    }
    return TbForm::eventFilter(watched, event);
}

bool TFsyxd::event(QEvent* event)
{
    // While a modal window of the station is up (a step's window, a box) the
    // wizard cannot be used: it gives up staying on top, so that window is
    // never hidden under it, and takes it back once the window has gone.
    // The native window's flags change, not the widget's, which would hide
    // and show the wizard again.
    if ((event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) &&
        windowHandle()) {
        const bool onTop = event->type() == QEvent::WindowUnblocked;
        windowHandle()->setFlags(windowHandle()->flags().setFlag(Qt::WindowStaysOnTopHint, onTop));
    }
    return TbForm::event(event);
}

void TFsyxd::changeEvent(QEvent* event)
{
    TbForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        RefreshSteps();
}

void TFsyxd::showEvent(QShowEvent* event)
{
    TbForm::showEvent(event);
    RefreshSteps();
}

void TFsyxd::RefreshSteps()
{
    // The arrow is reset to step 1 and hidden before the count. On success with every step done
    // (0), it stays hidden.
    pstep->move(pstep->x(), StepY[0] + 2);
    pstep->hide();
    int step = 0;
    FirstOpenStep(step); // a failing count leaves the marker at the step counted
    if (step == 0)
        return;
    // Steps run 1 to 3, so step − 1 indexes StepY. For example, no live room gives step 2 and puts
    // the arrow at y 122.
    pstep->move(pstep->x(), StepY[step - 1] + 2);
    pstep->show();
}

int TFsyxd::MarkedStep() const
{
    // The step is read back from the arrow's position. A y of 172, for instance, matches StepY[2]
    // + 2 and gives 3; a hidden arrow or any other y gives 0.
    if (pstep->isHidden())
        return 0;
    for (int i = 0; i < 3; ++i)
        if (pstep->y() == StepY[i] + 2)
            return i + 1;
    return 0;
}

void TFsyxd::cbx_nextClick()
{
    // Checked stores "0", meaning do not show the wizard at the next start; unchecked stores "1".
    UpdateIniFileItem(MessageIniFile, IniMain, ShowKey,
                      cbx_next->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
}

void TFsyxd::lb_step1Click()
{
    OpenStep(QStringLiteral("miManage_City"));
}

void TFsyxd::lb_step2Click()
{
    OpenStep(QStringLiteral("miManage_Viliage"));
}

void TFsyxd::lb_step3Click()
{
    OpenStep(QStringLiteral("miManage_Machine"));
}

void TFsyxd::OpenStep(const QString& item)
{
    if (!OpenItem)
        return;
    // OpenItem may run a modal window, and the wizard may be destroyed while it is open. The
    // guarded pointer shows whether the wizard is still there afterwards.
    const QPointer<TFsyxd> self(this);
    OpenItem(item);
    // The step's window has closed: the operator goes on with the wizard,
    // not with the main window that window stood over.
    if (self && isVisible()) {
        raise();
        activateWindow();
    }
}
