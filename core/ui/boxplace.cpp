/*
 * Picks the owner and window flags of a dialog so it opens above the station's windows. The owner
 * is a modal, stay-on-top or active window found among the visible top-level windows.
 */
#include "core/ui/boxplace.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace {

bool StaysOnTop(const QWidget* w)
{
    return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Visible top-level windows of the station other than box.
QList<QWidget*> ShownWindows(const QWidget* box)
{
    QList<QWidget*> shown;
    // Tooltips and popups are skipped, both as owners and when testing for stay-on-top.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != box && w->isWindow() && w->isVisible() && w->windowType() != Qt::ToolTip &&
            w->windowType() != Qt::Popup)
            shown.append(w);
    return shown;
}

} // namespace

QWidget* BoxOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    const QList<QWidget*> shown = ShownWindows(nullptr);
    for (QWidget* w : shown)
        if (StaysOnTop(w))
            return w;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    return nullptr;
}

void PlaceAboveStationWindows(QDialog& box)
{
    const QList<QWidget*> shown = ShownWindows(&box);
    bool onTop = false;
    for (const QWidget* w : shown)
        onTop = onTop || StaysOnTop(w);
    QWidget* owner = BoxOwner();
    // A box cannot be its own parent.
    if (owner == &box)
        owner = nullptr;
    Qt::WindowFlags flags = box.windowFlags() | Qt::Dialog;
    if (onTop)
        flags |= Qt::WindowStaysOnTopHint;
    // setParent is given the flags because it otherwise resets them.
    if (owner && box.parentWidget() != owner)
        box.setParent(owner, flags);
    else
        box.setWindowFlags(flags);
    // Once shown: the window manager may have put it behind the window
    // that had the focus.
    QTimer::singleShot(0, &box, [b = &box] {
        // The timer is tied to box, so it is dropped if the box is destroyed before it fires.
        b->raise();
        b->activateWindow();
    });
}
