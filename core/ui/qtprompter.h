// The station's boxes as modal Qt message boxes: the prompter a program with
// windows installs at its start (SetPrompter).
#pragma once

#include "core/base/prompter.h"

class QMessageBox;

class QtPrompter : public IPrompter
{
public:
    // Without a QApplication the box goes to stderr with the neutral answer.
    int Show(const QString& text, const QString& caption, int flags) override;
};

// Gives a box its caption, text, icon and buttons from the prompter's flags,
// and makes it at least as wide as its caption in the application font plus
// the 120 px the title bar's buttons take, so the title shows whole.
void SetUpStationBox(QMessageBox& box, const QString& text, const QString& caption, int flags);
