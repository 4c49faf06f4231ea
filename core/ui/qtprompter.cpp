#include "core/ui/qtprompter.h"

#include "core/ui/boxplace.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>

#include <cstdio>

int QtPrompter::Show(const QString& text, const QString& caption, int flags)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
        return NeutralAnswer(flags);
    }
    // A child of the window it opens over, which could go while the box
    // is up (and take the box with it); otherwise it goes when it closes.
    auto* opened = new QMessageBox;
    opened->setAttribute(Qt::WA_DeleteOnClose);
    PlaceAboveStationWindows(*opened);
    QMessageBox& box = *opened;
    SetUpStationBox(box, text, caption, flags);
    using B = QMessageBox::StandardButton;
    switch (box.exec()) {
    case B::Ok:
        return IDOK;
    case B::Cancel:
        return IDCANCEL;
    case B::Abort:
        return IDABORT;
    case B::Retry:
        return IDRETRY;
    case B::Ignore:
        return IDIGNORE;
    case B::Yes:
        return IDYES;
    case B::No:
        return IDNO;
    default:
        return NeutralAnswer(flags);
    }
}

void SetUpStationBox(QMessageBox& box, const QString& text, const QString& caption, int flags)
{
    box.setWindowTitle(caption);
    box.setText(WrappableText(text));
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    using B = QMessageBox::StandardButton;
    QMessageBox::StandardButtons buttons;
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        buttons = B::Ok | B::Cancel;
        break;
    case 2:
        buttons = B::Abort | B::Retry | B::Ignore;
        break;
    case MB_YESNOCANCEL:
        buttons = B::Yes | B::No | B::Cancel;
        break;
    case MB_YESNO:
        buttons = B::Yes | B::No;
        break;
    case 5:
        buttons = B::Retry | B::Cancel;
        break;
    default:
        buttons = B::Ok;
        break;
    }
    box.setStandardButtons(buttons);
    if ((flags & 0x0F) == MB_YESNO)
        box.setEscapeButton(B::No);
    // Qt sizes a box by its text and only 50 px beside the title; the
    // layout's minimum width is what it keeps to. Added last: a new icon or
    // button set lays the box out afresh.
    const int titled = QFontMetrics(QApplication::font()).horizontalAdvance(caption) + 120;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins m = grid->contentsMargins();
        grid->addItem(new QSpacerItem(titled - m.left() - m.right(), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}
