/*
 * Gives every form a one-time translation, done by FormCreate or at the latest on the Polish event
 * before the first show. FormClose runs on close and on done, and the OnShow work runs on shows
 * the program makes.
 */
#include "core/ui/bform.h"

#include "core/ui/translate.h"

#include <QCloseEvent>
#include <QEvent>
#include <QShowEvent>

TbForm::TbForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void TbForm::FormCreate()
{
    if (Done)
        return;
    Done = true;
    TranslateForm(*this);
}

void TbForm::FormClose()
{
    FreeListObjects(*this);
}

bool TbForm::event(QEvent* event)
{
    if (event->type() == QEvent::Polish && !Done)
        FormCreate();
    return QDialog::event(event);
}

void TbForm::OnShow(TOnShow when, std::function<void()> work)
{
    ShowWhen = when;
    ShowWork = std::move(work);
}

void TbForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show neither runs the work nor counts as the first show.
    if (!ShowWork || event->spontaneous() || (ShowWhen == TOnShow::First && ShowRan))
        return;
    ShowRan = true;
    ShowWork();
}

void TbForm::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TbForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}
