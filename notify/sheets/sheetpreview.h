// Qt's print preview of a sheet: A4 portrait, the sheet drawn by the sheet
// printer. The dialog keeps its own copy of the sheet; its printer is the
// dialog's own.
#pragma once

#include "notify/sheets/sheetmodel.h"

#include <QPrintPreviewDialog>

class TSheetPreviewDialog : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    TSheetPreviewDialog(const TSheet& sheet, const QString& caption, QWidget* parent = nullptr);

private:
    TSheet Sheet;
};
