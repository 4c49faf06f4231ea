#include "core/ui/focuslink.h"

#include <QKeyEvent>

FocusLink::FocusLink(QWidget* owner) : QObject(owner)
{
    owner->installEventFilter(this);
}

bool FocusLink::FocusTarget()
{
    if (!Target)
        return false;
    Target->setFocus(Qt::TabFocusReason);
    return true;
}

bool IsEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool FocusLink::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    // Without a link the Tab takes its standard way: along the window's tab
    // order (a text box takes it as text), never trapped in the control.
    return key->key() == Qt::Key_Tab && mods == Qt::NoModifier && FocusTarget();
}
