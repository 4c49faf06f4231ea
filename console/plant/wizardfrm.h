// The start-up wizard "使用向导": the first three set-up steps (cities,
// head-end rooms, devices), an arrow at the first step not done, and each
// step's text opening that step's administration window.
#pragma once

#include "core/ui/bform.h"

#include <QPointer>

#include <functional>

class QLabel;
class TUCheckBox;

class TFsyxd : public TbForm
{
    Q_OBJECT
public:
    // openItem clicks the main window's menu entry of that name (a disabled
    // entry does nothing).
    explicit TFsyxd(std::function<void(const QString&)> openItem, QWidget* parent = nullptr);

    QLabel* lb_step1;
    QLabel* lb_step2;
    QLabel* lb_step3;
    QLabel* pstep;
    TUCheckBox* cbx_next;

    // Moves the marker to the first step not done; hides it when all are.
    void RefreshSteps();
    void cbx_nextClick();
    void lb_step1Click();
    void lb_step2Click();
    void lb_step3Click();
    // The step the marker shows (1 to 3), 0 when hidden.
    int MarkedStep() const;
    // Takes the keyboard focus from the shown wizard's owner: now when owner
    // is up, else once the window manager has first activated owner. Shown
    // before the main window, the wizard would stand in front of a main
    // window that has the focus, and Escape would go behind it.
    void TakeFocusFrom(QWidget* owner);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens a step's window (modal) and takes the focus back once it is closed.
    void OpenStep(const QString& item);

    std::function<void(const QString&)> OpenItem;
    QPointer<QWidget> FocusOwner;
};

// The window last opened (the global form reference of the wizard).
extern QPointer<TFsyxd> Fsyxd;
