#include "notify/sheets/sheetprint.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

// A4 portrait in points.
const QSizeF A4Points(595.28, 841.89);

Qt::Alignment HorizontalFlags(TSheetAlign align, bool numeric)
{
    switch (align) {
    case TSheetAlign::Left:
        return Qt::AlignLeft;
    case TSheetAlign::Center:
        return Qt::AlignHCenter;
    case TSheetAlign::Right:
        return Qt::AlignRight;
    case TSheetAlign::General:
        break;
    }
    return numeric ? Qt::AlignRight : Qt::AlignLeft;
}

} // namespace

double ColumnWidthPoints(double width)
{
    // The spreadsheet's rule for its default font: 7 pixels a character and
    // 5 pixels of padding, at 96 pixels an inch.
    const double pixels = width < 1 ? width * 12 : width * 7 + 5;
    return pixels * 72.0 / 96.0;
}

QString ExpandPageCodes(const QString& code, int page, int pageCount)
{
    QString out;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i] != u'&' || i + 1 >= code.size()) {
            out += code[i];
            continue;
        }
        const QChar c = code[++i].toUpper();
        if (c == u'P')
            out += QString::number(page);
        else if (c == u'N')
            out += QString::number(pageCount);
        else if (c == u'D')
            out += QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        else if (c == u'T')
            out += QTime::currentTime().toString(QStringLiteral("hh:mm"));
        else if (c == u'&')
            out += u'&';
        else if (c == u'"') {
            // a font name: &"Arial,Bold"
            const qsizetype end = code.indexOf(u'"', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c.isDigit()) {
            // a font size: &12
            while (i + 1 < code.size() && code[i + 1].isDigit())
                ++i;
        }
        // any other code (sections, styles) prints nothing
    }
    return out;
}

QFont SheetFont(const QString& name, double points)
{
    QFont f;
    QStringList families{name};
    const QString lower = name.toLower();
    if (name == QStringLiteral("宋体") || lower == QStringLiteral("simsun"))
        families << QStringLiteral("SimSun");
    f.setFamilies(families);
    f.setPointSizeF(std::max(0.01, points));
    return f;
}

TSheetPrinter::TSheetPrinter(const TSheet& sheet) : Sheet(sheet)
{
    Layout(A4Points);
}

void TSheetPrinter::Layout(QSizeF pagePoints)
{
    PageSize = pagePoints;
    const TPageSetup& setup = Sheet.Page();
    Columns = Sheet.LastColumn();
    ColumnLeft.assign(std::size_t(Columns) + 1, 0.0);
    for (int c = 1; c <= Columns; ++c)
        ColumnLeft[c] = ColumnLeft[c - 1] + ColumnWidthPoints(Sheet.ColumnWidth(c));
    const double printable = std::max(1.0, PageSize.width() - setup.LeftMargin - setup.RightMargin);
    const double total = ColumnLeft.back();
    Factor = total > printable ? printable / total : 1.0;

    const double height = std::max(1.0, PageSize.height() - setup.TopMargin - setup.BottomMargin);
    std::vector<int> repeat;
    if (setup.RepeatFirstRow > 0)
        for (int r = setup.RepeatFirstRow; r <= setup.RepeatLastRow; ++r)
            repeat.push_back(r);
    double repeatHeight = 0;
    for (int r : repeat)
        repeatHeight += Sheet.RowHeight(r) * Factor;

    Pages.clear();
    std::vector<int> page;
    double used = 0;
    bool bodyOnPage = false;
    const int lastRow = Sheet.LastRow();
    for (int r = 1; r <= lastRow; ++r) {
        const double h = Sheet.RowHeight(r) * Factor;
        if (h <= 0)
            continue; // a hidden row
        if (bodyOnPage && used + h > height) {
            Pages.push_back(std::move(page));
            page.clear();
            used = 0;
            bodyOnPage = false;
            // Titles head every further page, unless the row is one of them.
            if (!repeat.empty() && r > setup.RepeatLastRow && repeatHeight + h <= height) {
                page = repeat;
                used = repeatHeight;
            }
        }
        page.push_back(r);
        used += h;
        bodyOnPage = true;
    }
    if (!page.empty() || Pages.empty())
        Pages.push_back(std::move(page));
}

QRectF TSheetPrinter::CellRect(int page, int rowIndex, int column, int* rowSpan,
                               int* columnSpan) const
{
    const std::vector<int>& rows = Pages[page];
    const TPageSetup& setup = Sheet.Page();
    const double printable = PageSize.width() - setup.LeftMargin - setup.RightMargin;
    double x0 = setup.LeftMargin;
    if (setup.CenterHorizontally)
        x0 += std::max(0.0, (printable - ColumnLeft.back() * Factor) / 2);
    double y = setup.TopMargin;
    for (int i = 0; i < rowIndex; ++i)
        y += Sheet.RowHeight(rows[i]) * Factor;
    const int r = rows[rowIndex];
    int lastColumn = column;
    double h = Sheet.RowHeight(r) * Factor;
    *rowSpan = 1;
    if (const auto m = Sheet.MergeAt(r, column)) {
        lastColumn = std::min(m->LastColumn, Columns);
        // The merge continues over the rows that follow it on this page.
        for (std::size_t j = std::size_t(rowIndex) + 1;
             j < rows.size() && rows[j] <= m->LastRow && rows[j] == rows[j - 1] + 1; ++j) {
            h += Sheet.RowHeight(rows[j]) * Factor;
            ++*rowSpan;
        }
    }
    *columnSpan = lastColumn - column + 1;
    const double x = x0 + ColumnLeft[column - 1] * Factor;
    const double w = (ColumnLeft[lastColumn] - ColumnLeft[column - 1]) * Factor;
    return QRectF(x, y, w, h);
}

void TSheetPrinter::DrawPage(QPainter& painter, int page, double deviceDpi) const
{
    // Font sizes are taken at the device's resolution before the painter's
    // scale applies, so they are given in device points over that scale.
    const double fontScale = 72.0 / std::max(1.0, deviceDpi);
    const TPageSetup& setup = Sheet.Page();
    const std::vector<int>& rows = Pages.at(page);
    const int count = PageCount();
    painter.save();

    QPen grid(Qt::black);
    grid.setWidthF(0.5);
    const QFont headerFont = SheetFont(Sheet.Style(0, 0).FontName, 11 * fontScale);
    painter.setFont(headerFont);
    painter.setPen(Qt::black);
    const double innerWidth = PageSize.width() - setup.LeftMargin - setup.RightMargin;
    if (!setup.CenterHeader.isEmpty()) {
        const QRectF band(setup.LeftMargin, setup.HeaderMargin, innerWidth,
                          std::max(12.0, setup.TopMargin - setup.HeaderMargin));
        painter.drawText(band, Qt::AlignHCenter | Qt::AlignTop,
                         ExpandPageCodes(setup.CenterHeader, page + 1, count));
    }
    if (!setup.CenterFooter.isEmpty()) {
        const double bottom = PageSize.height() - setup.FooterMargin;
        const QRectF band(setup.LeftMargin, bottom - std::max(12.0, setup.BottomMargin), innerWidth,
                          std::max(12.0, setup.BottomMargin));
        painter.drawText(band, Qt::AlignHCenter | Qt::AlignBottom,
                         ExpandPageCodes(setup.CenterFooter, page + 1, count));
    }

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = rows[i];
        for (int c = 1; c <= Columns; ++c) {
            int valueRow = r;
            int valueColumn = c;
            if (const auto m = Sheet.MergeAt(r, c)) {
                if (c != m->FirstColumn)
                    continue;
                const bool continues = i > 0 && rows[i - 1] == r - 1 && rows[i - 1] >= m->FirstRow;
                if (r != m->FirstRow && continues)
                    continue; // drawn with the row above
                valueRow = m->FirstRow;
                valueColumn = m->FirstColumn;
            }
            int rowSpan = 1;
            int columnSpan = 1;
            const QRectF rect = CellRect(page, int(i), c, &rowSpan, &columnSpan);
            if (setup.PrintGridLines) {
                painter.setPen(grid);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(rect);
            }
            const QVariant value = Sheet.Value(valueRow, valueColumn);
            if (!value.isValid())
                continue;
            const TCellStyle style = Sheet.Style(valueRow, valueColumn);
            QFont f = SheetFont(style.FontName, style.FontSize * Factor * fontScale);
            f.setBold(style.Bold);
            painter.setFont(f);
            painter.setPen(Qt::black);
            const double pad = 2 * Factor;
            painter.drawText(rect.adjusted(pad, 0, -pad, 0),
                             int(HorizontalFlags(style.Align, IsSheetNumber(value)) | Qt::AlignVCenter),
                             Sheet.DisplayText(valueRow, valueColumn));
        }
    }
    painter.restore();
}

int TSheetPrinter::PrintOn(QPagedPaintDevice& device, double dpiX, double dpiY)
{
    QPageLayout layout = device.pageLayout();
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    device.setPageLayout(layout);
    Layout(device.pageLayout().fullRect(QPageLayout::Point).size());
    QPainter painter;
    if (!painter.begin(&device))
        throw TSheetError(QStringLiteral("the printer cannot be drawn on"));
    painter.scale(dpiX / 72.0, dpiY / 72.0);
    for (int p = 0; p < PageCount(); ++p) {
        if (p > 0 && !device.newPage())
            throw TSheetError(QStringLiteral("the printer cannot start a new page"));
        DrawPage(painter, p, dpiY);
    }
    painter.end();
    return PageCount();
}

int TSheetPrinter::Print(QPagedPaintDevice& device)
{
    return PrintOn(device, device.logicalDpiX(), device.logicalDpiY());
}

int TSheetPrinter::Print(QPrinter& printer)
{
    printer.setFullPage(true);
    return PrintOn(printer, printer.resolution(), printer.resolution());
}
