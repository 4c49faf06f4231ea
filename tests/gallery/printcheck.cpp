/*
 * Lays out a sheet with TSheetPrinter twice: once drawn page by page onto screen-resolution
 * images, and once printed to a throwaway PDF. Each time it collects a line for every cell whose
 * text is wider than its cell. The WatchCells callback receives TPrintedCell values and hands them
 * to Measure, which tags each fault with the device it came from. The callback is set before any
 * page is drawn or printed.
 */
#include "tests/gallery/printcheck.h"

#include "notify/sheets/sheetmodel.h"
#include "notify/sheets/sheetprint.h"
#include "notify/sheets/sheetspool.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

void Measure(const TPrintedCell& cell, const QString& name, const char* device, QStringList& out)
{
    // The text is measured with the cell's own drawing device, so the same text can fit in the
    // preview and be cut in the PDF. The 1e-6 margin keeps equal widths from failing on rounding.
    const double advance = QFontMetricsF(cell.Font, cell.Device).horizontalAdvance(cell.Text);
    if (advance <= cell.Inner.width() + 1e-6)
        return;
    // Both widths are divided by PerPoint to report them in points. The page is shown 1-based and
    // the cell as column name plus row, such as page 1 B3.
    out << QStringLiteral("%1: %2 page %3 %4%5: \"%6\" needs %7 pt, its cell holds %8 pt")
               .arg(name, QString::fromLatin1(device))
               .arg(cell.Page + 1)
               .arg(TSheet::ColumnName(cell.Column))
               .arg(cell.Row)
               .arg(cell.Text)
               .arg(advance / cell.PerPoint, 0, 'f', 2)
               .arg(cell.Inner.width() / cell.PerPoint, 0, 'f', 2);
}

} // namespace

QStringList CheckPrintedCells(const TSheet& sheet, std::shared_ptr<const TSheetRowSpool> rows,
                              const QString& name)
{
    QStringList out;
    // The preview: a screen image at its natural size, drawn as the preview
    // draws its pages.
    {
        TSheetPrinter printer(sheet, rows);
        const QSizeF page = QPageSize(QPageSize::A4).sizePoints();
        printer.Layout(page);
        printer.WatchCells([&](const TPrintedCell& c) { Measure(c, name, "preview", out); });
        // 96 dpi over 72 points per inch: an A4 page of about 595×842 pt becomes an image of
        // 794×1123 pixels.
        const double scale = 96.0 / 72.0;
        for (int p = 0; p < printer.PageCount(); ++p) {
            QImage image((page * scale).toSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.scale(scale, scale);
            printer.DrawPage(painter, p, image.logicalDpiY());
        }
    }
    // The print: every page to a PDF, as the print dialog's file prints.
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("sheet.pdf")));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // A second printer with its own watcher, so faults from the PDF are tagged "print".
    TSheetPrinter printer(sheet, rows);
    printer.WatchCells([&](const TPrintedCell& c) { Measure(c, name, "print", out); });
    printer.Print(pdf);
    return out;
}
