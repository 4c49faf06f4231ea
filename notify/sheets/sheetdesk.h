// What a spreadsheet job asks of the operator: a file to save to and the
// print preview. Both run on the user-interface thread; a job on a worker
// thread waits for the answer there. The desktop uses Qt's dialogs; tests
// install a desk of their own.
#pragma once

#include "notify/sheets/sheetmodel.h"

#include <QString>

#include <memory>

class TSheetRowSpool;

class ISheetDesk
{
public:
    virtual ~ISheetDesk() = default;
    // The full file name the operator chose, empty when they cancelled.
    virtual QString ChooseSaveFile(const QString& title, const QString& filter) = 0;
    // Shows the sheet's print preview under caption, rows (when given, maybe
    // still being read) below the sheet's own; true when the operator printed
    // from it (to a printer or a PDF file), false when they closed it. A
    // print that failed throws TSheetError.
    virtual bool PrintPreview(const TSheet& sheet, std::shared_ptr<const TSheetRowSpool> rows,
                              const QString& caption) = 0;
};

// Qt's save dialog and the sheet's own print preview.
class TQtSheetDesk : public ISheetDesk
{
public:
    QString ChooseSaveFile(const QString& title, const QString& filter) override;
    bool PrintPreview(const TSheet& sheet, std::shared_ptr<const TSheetRowSpool> rows,
                      const QString& caption) override;
};

// Installs the desk (nullptr restores Qt's) and returns the one it replaces.
std::shared_ptr<ISheetDesk> SetSheetDesk(std::shared_ptr<ISheetDesk> desk);
std::shared_ptr<ISheetDesk> CurrentSheetDesk();
