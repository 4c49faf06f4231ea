// The focus chain of the in-house controls: Enter or Tab in a control moves
// the focus to the control named by its aLink. A Tab in a control without a
// link moves along the window's tab order as in any other control, so the
// keyboard can always leave it. Tab is handled here; each control handles
// Enter in its own key handler, since with a link the key must end in the
// control instead of reaching the dialog.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class FocusLink : public QObject
{
    Q_OBJECT
public:
    // Installs itself as an event filter on owner (and is owned by it).
    explicit FocusLink(QWidget* owner);

    QWidget* Link() const { return Target.data(); }
    void SetLink(QWidget* target) { Target = target; }
    // Moves the focus to the link; false when there is none.
    bool FocusTarget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> Target;
};

// Enter or Return without modifiers other than the keypad.
bool IsEnterKey(int key);
