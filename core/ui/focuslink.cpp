#include "core/ui/focuslink.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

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

bool FocusLink::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
        if (FocusTarget())
            return true;
        // No link: the Tab belongs to the control. Text boxes take it as
        // text; every other control keeps the focus.
        if (qobject_cast<QPlainTextEdit*>(watched) || qobject_cast<QTextEdit*>(watched))
            return false;
        return true;
    }
    return false;
}
