/*
 * Holds the one process-wide desk behind a mutex and creates the Qt desk on first use. That desk
 * runs the save dialog and the sheet's preview dialog, with the active window as parent.
 */
#include "notify/sheets/sheetdesk.h"

#include "notify/sheets/excelapp.h"
#include "notify/sheets/sheetpreview.h"
#include "platform/filedialog/filedialog.h"

#include <QApplication>

#include <mutex>

namespace {

std::mutex DeskMutex;
std::shared_ptr<ISheetDesk>& Desk()
{
    static std::shared_ptr<ISheetDesk> desk;
    return desk;
}

} // namespace

QString TQtSheetDesk::ChooseSaveFile(const QString& title, const QString& filter)
{
    return filedialog::ChooseSaveFile(QApplication::activeWindow(), title, QString(), filter,
                                      ExportFileName);
}

bool TQtSheetDesk::PrintPreview(const TSheet& sheet, std::shared_ptr<const TSheetRowSpool> rows,
                                const QString& caption)
{
    TSheetPreviewDialog preview(sheet, std::move(rows), caption, QApplication::activeWindow());
    // The dialog accepts only after it has printed (or written a PDF).
    const bool printed = preview.exec() == QDialog::Accepted;
    // Checked whatever exec answered, so a failed print throws rather than reading as closed.
    if (!preview.PrintError().isEmpty())
        throw TSheetError(preview.PrintError());
    return printed;
}

std::shared_ptr<ISheetDesk> SetSheetDesk(std::shared_ptr<ISheetDesk> desk)
{
    std::lock_guard lock(DeskMutex);
    std::swap(Desk(), desk);
    // After the swap, desk holds the previous one; installing nullptr makes the next
    // CurrentSheetDesk create a Qt desk.
    return desk;
}

std::shared_ptr<ISheetDesk> CurrentSheetDesk()
{
    std::lock_guard lock(DeskMutex);
    if (!Desk())
        Desk() = std::make_shared<TQtSheetDesk>();
    return Desk();
}
