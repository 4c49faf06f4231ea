// The base of every form: translates itself from the current language file
// and frees the objects its lists carry when it is closed.
//
// A derived form builds its widgets in its constructor and ends it with
// FormCreate(); a form that forgets is translated before it is first shown.
// Closing (close(), accept(), reject()) runs FormClose. A form shown modally
// by its creator is destroyed by the creator (on the stack or through its
// parent); a modeless form that should go away when closed sets
// Qt::WA_DeleteOnClose.
#pragma once

#include <QDialog>

#include <functional>

class TbForm : public QDialog
{
    Q_OBJECT
public:
    explicit TbForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Translates the form (once).
    void FormCreate();
    bool Translated() const { return Done; }

protected:
    // Frees the objects attached to list items; a derived form that does more
    // on closing calls this first.
    virtual void FormClose();

    // What the form does when the program shows it (usually its FormShow):
    // on each such show or on the first only. A show the window system makes
    // (a restore from the task bar) runs nothing.
    enum class TOnShow { Each, First };
    void OnShow(TOnShow when, std::function<void()> work);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

public:
    void done(int result) override;

private:
    bool Done = false;
    TOnShow ShowWhen = TOnShow::Each;
    std::function<void()> ShowWork;
    bool ShowRan = false;
};
