#include "notify/sheets/sheetpreview.h"

#include "notify/sheets/sheetprint.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

TSheetPreviewDialog::TSheetPreviewDialog(const TSheet& sheet, const QString& caption,
                                         QWidget* parent)
    : QPrintPreviewDialog(parent), Sheet(sheet)
{
    setWindowTitle(caption);
    QPrinter* p = printer();
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setPageOrientation(QPageLayout::Portrait);
    p->setFullPage(true);
    p->setDocName(caption);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        TSheetPrinter painter(Sheet);
        painter.Print(*target);
    });
}
