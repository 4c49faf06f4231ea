// The focus chain of the in-house controls: Enter or Tab in a control moves
// the focus to the control named by its aLink. A Tab in a control without a
// link stays in the control instead of moving along the tab order.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class FocusLink : public QObject
{
    Q_OBJECT
public:
    enum class Enter { Handle, Leave };

    // Installs itself as an event filter on owner (and is owned by it). With
    // Enter::Leave the control handles Enter itself and only Tab is handled here.
    explicit FocusLink(QWidget* owner, Enter enter = Enter::Handle);

    QWidget* Link() const { return Target.data(); }
    void SetLink(QWidget* target) { Target = target; }
    // Moves the focus to the link; false when there is none.
    bool FocusTarget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> Target;
    Enter EnterMode;
};

// Enter or Return without modifiers other than the keypad.
bool IsEnterKey(int key);
