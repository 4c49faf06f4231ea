#pragma once

// The find and replace dialog. It edits the search options it is given; its
// texts and choices stay from one use to the next.

#include "oidsmith/ui/entrysearch.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tsearchdlg : public QDialog
{
    Q_OBJECT
public:
    Tsearchdlg(tsearchoptions& options, QWidget* parent = nullptr);

    // Sets the dialog up for "Find..." or "Replace..." from the options.
    void Prepare(bool replace);
    // Copies the dialog's choices into the options.
    void Store();
    // Prepare, show modally, store on OK.
    bool Ask(bool replace);

private:
    tsearchoptions& FOptions;
    QLabel* FLabel2;
    QLineEdit* FEdit1;
    QLineEdit* FEdit2;
    QCheckBox* FPath;
    QCheckBox* FDescription;
    QCheckBox* FIndicator;
    QCheckBox* FUnits;
    QCheckBox* FOid;
    QCheckBox* FCase;
    QPushButton* FOk;
};
