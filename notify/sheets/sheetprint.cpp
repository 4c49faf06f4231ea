/*
 * Lays a sheet out on pages and draws them with QPainter, in points. Layout sets the column edges,
 * widened to fit the measured texts and scaled down by Factor to the printable width, and splits
 * the sheet's own rows into pages by height. For the spool's rows it keeps only counts (FirstFit,
 * PerPage), so PageCount and PageRows are simple arithmetic and no row is read before its page is
 * drawn. DrawPage reads just that page's spooled rows, draws header, footer, grid and each cell's
 * text at TextScale times its size. PrintOn lays the sheet out again for the device's paper, waits
 * for the spool, and draws the chosen pages.
 */
#include "notify/sheets/sheetprint.h"

#include "notify/sheets/sheetspool.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A4 portrait in points.
const QSizeF A4Points(595.28, 841.89);

// General alignment follows the value: numbers to the right, everything else to the left.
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

// Cell texts are laid out at this many times their size and drawn scaled
// back: a font's advances are whole pixels at the size it is laid out at, and
// at a page's few points that rounding alone would make a text up to a tenth
// wider or narrower than its size says.
constexpr double TextScale = 16;

// Measures texts in points as DrawPage lays them out: at TextScale times
// their size, as on a device of 72 dots an inch (a point a pixel).
class TTextMeasure
{
public:
    // A 1 × 1 image serves only as the paint device for the font metrics. 2835 dots a metre is
    // about 72.01 dots an inch, so a pixel is a point.
    TTextMeasure() : Device(1, 1, QImage::Format_RGB32)
    {
        Device.setDotsPerMeterX(2835); // 72 dots an inch
        Device.setDotsPerMeterY(2835);
    }
    // An 11-point text is measured at 176 points and the advance divided by 16, as DrawPage lays
    // it out.
    double Advance(const QString& text, const QString& fontName, double points, bool bold)
    {
        QFont f = SheetFont(fontName, points * TextScale);
        f.setBold(bold);
        return QFontMetricsF(f, &Device).horizontalAdvance(text) / TextScale;
    }
    double Advance(const QString& text, const TCellStyle& style)
    {
        return Advance(text, style.FontName, style.FontSize, style.Bold);
    }

private:
    QImage Device;
};

// A text wider than its cell is drawn smaller, never cut: its row keeps its
// height and every row its place on the pages laid out by count.
void FitFont(QFont& font, const QString& text, double width, const QPaintDevice* device)
{
    // At most 8 rounds. Each round scales the size by width / advance and takes 1% off, as
    // advances do not shrink exactly in proportion: an advance of 120 in a width of 100 leaves
    // 0.825 of the size.
    for (int tries = 0; tries < 8; ++tries) {
        const double advance = QFontMetricsF(font, device).horizontalAdvance(text);
        // A non-positive width or advance cannot be fitted by scaling, so the font is left as it
        // is.
        if (advance <= width || advance <= 0 || width <= 0)
            return;
        font.setPointSizeF(std::max(0.01, font.pointSizeF() * width / advance * 0.99));
    }
}

} // namespace

// The widest digit of the font at 11 points, in points, is the width of one unit of a column.
double SheetUnitPoints(const QString& fontName)
{
    TTextMeasure measure;
    double widest = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        widest = std::max(widest, measure.Advance(QString(QChar(d)), fontName, 11, false));
    return widest;
}

// At a width of 1 both branches give unit + padding, so the width in points has no jump there.
double ColumnWidthPoints(double width, double unitPoints)
{
    // Below one unit a column shrinks with its padding, down to nothing.
    return width < 1 ? width * (unitPoints + CellPadding) : width * unitPoints + CellPadding;
}

// Codes are read case-insensitively. "Page &P of &N" with page 2 of 5 gives "Page 2 of 5"; a lone
// "&" at the end is kept as it is.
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
            // Jumps to the closing quote, which the loop's increment then passes. With no closing
            // quote the rest of the text is dropped.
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

// The Chinese name or "simsun" in any case also adds the family "SimSun", so either spelling finds
// the font.
QFont SheetFont(const QString& name, double points)
{
    QFont f;
    QStringList families{name};
    const QString lower = name.toLower();
    if (name == QStringLiteral("宋体") || lower == QStringLiteral("simsun"))
        families << QStringLiteral("SimSun");
    f.setFamilies(families);
    // Kept above zero, since Qt ignores a point size that is not positive.
    f.setPointSizeF(std::max(0.01, points));
    // Unhinted: a glyph keeps the font's own width at every size a page is
    // drawn at, not one fitted to that size's pixels.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Laid out for A4 at once, so page counts exist before any device is known.
TSheetPrinter::TSheetPrinter(const TSheet& sheet, std::shared_ptr<const TSheetRowSpool> rows)
    : Sheet(sheet), Rows(std::move(rows))
{
    Layout(A4Points);
}

void TSheetPrinter::Layout(QSizeF pagePoints)
{
    PageSize = pagePoints;
    const TPageSetup& setup = Sheet.Page();
    Columns = Sheet.LastColumn();
    OwnLast = Sheet.LastRow();
    // ColumnLeft[c] is the right edge of column c before Factor, and ColumnLeft[0] is 0. The list
    // has Columns + 1 entries.
    ColumnLeft.assign(std::size_t(Columns) + 1, 0.0);
    const std::vector<double> needs = TextNeeds();
    // The unit uses the font that Style gives for address (0, 0), which lies outside the 1-based
    // cells.
    const double unit = SheetUnitPoints(Sheet.Style(0, 0).FontName);
    for (int c = 1; c <= Columns; ++c) {
        const double width = Sheet.ColumnWidth(c);
        // A hidden column stays hidden.
        const double points = width > 0 ? std::max(ColumnWidthPoints(width, unit), needs[c]) : 0;
        ColumnLeft[c] = ColumnLeft[c - 1] + points;
    }
    const double printable = std::max(1.0, PageSize.width() - setup.LeftMargin - setup.RightMargin);
    const double total = ColumnLeft.back();
    // Only shrinks. With the default margins, printable = 595.28 - 2 × 50.4 = 494.48; 800 points
    // of columns give a Factor of about 0.618.
    Factor = total > printable ? printable / total : 1.0;

    const double height = std::max(1.0, PageSize.height() - setup.TopMargin - setup.BottomMargin);
    Repeat.clear();
    // A last row before the first leaves no title rows.
    if (setup.RepeatFirstRow > 0)
        for (int r = setup.RepeatFirstRow; r <= setup.RepeatLastRow; ++r)
            Repeat.push_back(r);
    double repeatHeight = 0;
    for (int r : Repeat)
        repeatHeight += Sheet.RowHeight(r) * Factor;

    Pages.clear();
    std::vector<int> page;
    double used = 0;
    bool bodyOnPage = false;
    for (int r = 1; r <= OwnLast; ++r) {
        const double h = Sheet.RowHeight(r) * Factor;
        if (h <= 0)
            continue; // a hidden row
        // A page is closed only when it already holds a body row, so a row taller than the page
        // sits alone on its page rather than leaving an empty one.
        if (bodyOnPage && used + h > height) {
            Pages.push_back(std::move(page));
            page.clear();
            used = 0;
            bodyOnPage = false;
            // Titles head every further page, unless the row is one of them.
            if (!Repeat.empty() && r > setup.RepeatLastRow && repeatHeight + h <= height) {
                page = Repeat;
                used = repeatHeight;
            }
        }
        page.push_back(r);
        used += h;
        bodyOnPage = true;
    }
    // The last page is kept even when empty, so Pages is never empty; an empty sheet has one page.
    Pages.push_back(std::move(page));

    // The spool's rows all have the default height: the rules above by count.
    const double h = TSheet::DefaultRowHeight * Factor;
    // The small tolerance keeps an exact fit from being lost to rounding. With the default margins
    // the height is 841.89 - 108 = 733.89; at Factor 1, 733.89 / 13.5 = 54.36, so 54 rows.
    const auto fit = [h](double room) { return qint64(std::floor(room / h + 1e-9)); };
    // FirstFit is how many spooled rows fill the rest of the last own page. When that page has no
    // body row it takes a whole page, at least 1.
    FirstFit =
        bodyOnPage ? std::max<qint64>(0, fit(height - used)) : std::max<qint64>(1, fit(height));
    // When titles and one row cannot share a page, the spool's pages go without titles.
    if (Repeat.empty() || repeatHeight + h > height) {
        Repeat.clear();
        PerPage = std::max<qint64>(1, fit(height));
    } else {
        PerPage = std::max<qint64>(1, fit(height - repeatHeight));
    }
}

std::vector<double> TSheetPrinter::TextNeeds() const
{
    // Decided before any spooled row is read: the sheet's own texts and the
    // samples of what the spool's rows may hold.
    std::vector<double> needs(std::size_t(Columns) + 1, 0.0);
    TTextMeasure measure;
    for (int c = 1; c <= Columns; ++c) {
        const TCellStyle style = Sheet.ColumnStyle(c);
        for (const QString& sample : Sheet.PrintSamples(c))
            needs[c] = std::max(needs[c], measure.Advance(sample, style) + CellPadding);
    }
    for (int r = 1; r <= OwnLast; ++r) {
        for (int c : Sheet.ColumnsInRow(r)) {
            if (c > Columns)
                continue;
            // A merged range's text is fitted at drawing.
            if (const auto m = Sheet.MergeAt(r, c); m && m->LastColumn > m->FirstColumn)
                continue;
            const QString text = Sheet.DisplayText(r, c);
            if (!text.isEmpty())
                needs[c] =
                    std::max(needs[c], measure.Advance(text, Sheet.Style(r, c)) + CellPadding);
        }
    }
    return needs;
}

double TSheetPrinter::ColumnPoints(int column) const
{
    return ColumnLeft.at(std::size_t(column)) - ColumnLeft.at(std::size_t(column) - 1);
}

qint64 TSheetPrinter::SpoolRows() const
{
    return Rows ? Rows->Count() : 0;
}

bool TSheetPrinter::Complete() const
{
    return !Rows || Rows->Finished();
}

// Spooled rows past the last own page fill whole pages, rounded up. 3 own pages, 1000 spooled
// rows, FirstFit 20 and PerPage 54 give 980 / 54 → 19 more pages, 22 in all. The count is capped
// at INT_MAX.
int TSheetPrinter::PageCount() const
{
    const qint64 beyond = std::max<qint64>(0, SpoolRows() - FirstFit);
    return int(std::min<qint64>(INT_MAX, qint64(Pages.size()) + (beyond + PerPage - 1) / PerPage));
}

// The i-th spooled row (from 0) has row number OwnLast + 1 + i. A negative page throws here in
// either branch, through Pages.at or the check below.
std::vector<int> TSheetPrinter::PageRows(int page) const
{
    const qint64 spooled = SpoolRows();
    const int own = int(Pages.size());
    std::vector<int> rows;
    qint64 from = 0;
    qint64 to = 0;
    if (page < own) {
        rows = Pages.at(std::size_t(page));
        // Only the last own page takes spooled rows, as many of the first FirstFit as have been
        // read.
        if (page == own - 1)
            to = std::min(FirstFit, spooled);
    } else {
        rows = Repeat;
        // Each later page starts with the title rows, then holds PerPage spooled rows.
        from = FirstFit + qint64(page - own) * PerPage;
        to = std::min(from + PerPage, spooled);
        if (page < 0 || from >= spooled)
            throw std::out_of_range("no such page");
    }
    for (qint64 i = from; i < to; ++i)
        rows.push_back(int(OwnLast + 1 + i));
    return rows;
}

// y adds up the heights of the rows above on this page. A merge stretches to its last column, but
// no further than Columns.
QRectF TSheetPrinter::CellRect(const std::vector<int>& rows, int rowIndex, int column, int* rowSpan,
                               int* columnSpan) const
{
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
    // Factor scales the whole sheet, so the x positions scale with it.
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
    const std::vector<int> rows = PageRows(page);
    const int count = PageCount();
    // The spool's rows of this page, read once.
    std::vector<QStringList> spooled;
    int firstSpooled = 0;
    if (!rows.empty() && rows.back() > OwnLast) {
        // Rows above the first spooled row on the page are own rows or titles. One Read fetches
        // the rest in a single call.
        firstSpooled =
            *std::find_if(rows.begin(), rows.end(), [this](int r) { return r > OwnLast; });
        spooled = Rows->Read(firstSpooled - OwnLast - 1, rows.back() - firstSpooled + 1);
    }
    const auto value = [&](int r, int c) -> QVariant {
        if (r <= OwnLast)
            return Sheet.Value(r, c);
        const std::size_t i = std::size_t(r - firstSpooled);
        // Columns past a spooled row's list and empty texts give an invalid value, so those cells
        // get no text.
        if (i >= spooled.size() || c > spooled[i].size() || spooled[i][c - 1].isEmpty())
            return {};
        return spooled[i][c - 1];
    };
    const auto text = [&](int r, int c) {
        // Own cells show their display text; spooled cells show their text as read.
        return r <= OwnLast ? Sheet.DisplayText(r, c) : value(r, c).toString();
    };
    painter.save();

    QPen grid(Qt::black);
    grid.setWidthF(0.5);
    // The header and footer use the default font at 11 points, not scaled by Factor.
    const QFont headerFont = SheetFont(Sheet.Style(0, 0).FontName, 11 * fontScale);
    painter.setFont(headerFont);
    painter.setPen(Qt::black);
    const double innerWidth = PageSize.width() - setup.LeftMargin - setup.RightMargin;
    if (!setup.CenterHeader.isEmpty()) {
        // The header band runs from the header margin to the top margin, at least 12 points tall.
        const QRectF band(setup.LeftMargin, setup.HeaderMargin, innerWidth,
                          std::max(12.0, setup.TopMargin - setup.HeaderMargin));
        painter.drawText(band, Qt::AlignHCenter | Qt::AlignTop,
                         ExpandPageCodes(setup.CenterHeader, page + 1, count));
    }
    if (!setup.CenterFooter.isEmpty()) {
        const double bottom = PageSize.height() - setup.FooterMargin;
        // The footer band ends FooterMargin above the paper's bottom edge.
        const QRectF band(setup.LeftMargin, bottom - std::max(12.0, setup.BottomMargin), innerWidth,
                          std::max(12.0, setup.BottomMargin));
        painter.drawText(band, Qt::AlignHCenter | Qt::AlignBottom,
                         ExpandPageCodes(setup.CenterFooter, page + 1, count));
    }

    const QTransform pointTransform = painter.transform();
    // Text is drawn in coordinates TextScale times larger, which this transform scales back into
    // points.
    const QTransform textTransform =
        QTransform::fromScale(1 / TextScale, 1 / TextScale) * pointTransform;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = rows[i];
        for (int c = 1; c <= Columns; ++c) {
            int valueRow = r;
            int valueColumn = c;
            // Only the sheet's own rows can be merged. A merge that starts on an earlier page, or
            // that follows a title row, is drawn again from its first cell's value.
            if (const auto m = r <= OwnLast ? Sheet.MergeAt(r, c) : std::nullopt) {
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
            const QRectF rect = CellRect(rows, int(i), c, &rowSpan, &columnSpan);
            // The grid is drawn even around empty cells.
            if (setup.PrintGridLines) {
                painter.setPen(grid);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(rect);
            }
            const QVariant v = value(valueRow, valueColumn);
            if (!v.isValid())
                continue;
            const TCellStyle style = Sheet.Style(valueRow, valueColumn);
            // The style's size times Factor, times fontScale for the device, times TextScale for
            // the enlarged coordinates.
            QFont f = SheetFont(style.FontName, style.FontSize * Factor * fontScale * TextScale);
            f.setBold(style.Bold);
            const double pad = CellMargin * Factor;
            const QRectF cell = rect.adjusted(pad, 0, -pad, 0);
            const QRectF inner(cell.topLeft() * TextScale, cell.size() * TextScale);
            const QString shown = text(valueRow, valueColumn);
            // Both the fitted width and the font are in the enlarged coordinates of the painter's
            // device.
            FitFont(f, shown, inner.width(), painter.device());
            painter.setTransform(textTransform);
            painter.setFont(f);
            painter.setPen(Qt::black);
            painter.drawText(inner,
                             int(HorizontalFlags(style.Align, IsSheetNumber(v)) | Qt::AlignVCenter),
                             shown);
            // Restored before the next cell's grid rectangle, which is in points.
            painter.setTransform(pointTransform);
            // Watch, when set, receives every text drawn with its font, rectangle and device.
            if (Watch)
                Watch({page, valueRow, valueColumn, shown, f, inner, TextScale, painter.device()});
        }
    }
    painter.restore();
}

int TSheetPrinter::PrintOn(QPagedPaintDevice& device, double dpiX, double dpiY,
                           const std::vector<int>* pages, std::stop_token stop,
                           const std::function<void(int)>& done)
{
    // With no device margins, the sheet's own margins place everything from the paper's corner.
    QPageLayout layout = device.pageLayout();
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    device.setPageLayout(layout);
    // The layout is redone for the device's real paper size, so page counts may differ from the A4
    // layout.
    Layout(device.pageLayout().fullRect(QPageLayout::Point).size());
    // Waiting for the spool fixes the page count before pages are chosen or drawn.
    if (Rows)
        Rows->WaitFinished();
    std::vector<int> all;
    if (!pages) {
        for (int p = 0; p < PageCount(); ++p)
            all.push_back(p);
        pages = &all;
    }
    QPainter painter;
    if (!painter.begin(&device))
        throw TSheetError(QStringLiteral("the printer cannot be drawn on"));
    // From here on the painter's units are points on the paper.
    painter.scale(dpiX / 72.0, dpiY / 72.0);
    int printed = 0;
    for (int p : *pages) {
        // Pages outside the layout are skipped. The stop is checked before each page, so a stop
        // ends the print between pages.
        if (p < 0 || p >= PageCount())
            continue;
        if (stop.stop_requested())
            break;
        // A new page is started only between pages, never before the first.
        if (printed > 0 && !device.newPage())
            throw TSheetError(QStringLiteral("the printer cannot start a new page"));
        DrawPage(painter, p, dpiY);
        ++printed;
        if (done)
            done(printed);
    }
    painter.end();
    return printed;
}

int TSheetPrinter::Print(QPagedPaintDevice& device)
{
    // Returns the layout's page count, not the number of pages drawn.
    PrintOn(device, device.logicalDpiX(), device.logicalDpiY(), nullptr, {}, {});
    return PageCount();
}

int TSheetPrinter::Print(QPrinter& printer)
{
    // Full-page mode makes the printer's coordinates start at the paper's corner, as the layout
    // assumes.
    printer.setFullPage(true);
    PrintOn(printer, printer.resolution(), printer.resolution(), nullptr, {}, {});
    return PageCount();
}

int TSheetPrinter::Print(QPrinter& printer, const std::vector<int>& pages, std::stop_token stop,
                         const std::function<void(int)>& done)
{
    printer.setFullPage(true);
    return PrintOn(printer, printer.resolution(), printer.resolution(), &pages, stop, done);
}

// Ranges are 1-based and are clipped to 1..count, turned 0-based, sorted and freed of repeats.
// Ranges 3-5 and 4-9 with 6 pages give 2, 3, 4, 5.
std::vector<int> ChosenPages(const QPrinter& printer, int current, int count)
{
    std::vector<int> out;
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        // A current page outside the pages yields nothing to print.
        if (current >= 0 && current < count)
            out.push_back(current);
        return out;
    case QPrinter::PageRange: {
        const QPageRanges ranges = printer.pageRanges();
        if (!ranges.isEmpty()) {
            for (const QPageRanges::Range& r : ranges.toRangeList())
                for (int p = std::max(1, r.from); p <= std::min(count, r.to); ++p)
                    out.push_back(p - 1);
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
            return out;
        }
        // An empty range list and any other choice print all pages.
        break;
    }
    default:
        break;
    }
    for (int p = 0; p < count; ++p)
        out.push_back(p);
    return out;
}
