// The sheet drawn page by page: page breaks, repeated titles, page codes, and
// the pages of a PDF read back by pdftotext.
#include "notify/sheets/excelapp.h"
#include "notify/sheets/sheetprint.h"
#include "notify/sheets/sheetspool.h"
#include "tests/notify/sheets/sheetpeers.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A list like the alarm print sheet: title, headings, then rows.
void FillList(TExcelApp& app, int rows)
{
    // ASSERT_TRUE in this void helper returns only from FillList, not from the test that calls it.
    ASSERT_TRUE(StartExcel(app));
    TSheet& sheet = app.ActiveSheet();
    // Widths are in sheet units, one per column A to I; the later tests check them in points
    // through ColumnPoints.
    const double widths[] = {11, 14, 14.5, 17, 9.5, 26, 6, 6, 24};
    for (int c = 1; c <= 9; ++c)
        sheet.SetColumnWidth(c, widths[c - 1]);
    sheet.SetRowHeight(1, 24);
    sheet.Merge(1, 1, 1, 9);
    sheet.SetText(1, 1, QStringLiteral("当前的告警"));
    sheet.CellFormat(1, 1).FontSize = 22;
    for (int c = 1; c <= 9; ++c)
        sheet.SetText(2, c, QStringLiteral("列%1").arg(c));
    // Data rows start at sheet row 3, so sheet row r holds the text row(r-2); later tests undo
    // this with r - 2.
    for (int r = 0; r < rows; ++r)
        sheet.SetText(r + 3, 1, QStringLiteral("row%1").arg(r + 1));
    // The title row and the heading row repeat at the top of every page.
    sheet.Page().RepeatFirstRow = 1;
    sheet.Page().RepeatLastRow = 2;
    SetupExcelPage(app, QStringLiteral("页眉"), QStringLiteral("第&P页"), true);
}

// Rows "row1" .. in column A, read to the end.
std::shared_ptr<TSheetRowSpool> Spooled(int rows)
{
    auto spool = std::make_shared<TSheetRowSpool>();
    for (int r = 0; r < rows; ++r)
        spool->Append({QStringLiteral("row%1").arg(r + 1)});
    spool->Finish();
    return spool;
}

// A cell text as drawn on a preview page, with its advance in the font and
// size it is drawn with and its size as the cell's style gives it.
struct TDrawn
{
    TPrintedCell Cell;
    // Advance is the text's width measured in the font and on the device the cell is drawn with.
    double Advance = 0;
    // StylePoints is the size the cell would have if it were not shrunk: the style's font size
    // times the sheet scale, the 72/dpi factor and the cell's PerPoint.
    double StylePoints = 0;
};

// Every cell text of every page, drawn as the preview draws it.
std::vector<TDrawn> DrawnCells(TSheetPrinter& printer, const TSheet& sheet)
{
    std::vector<TDrawn> out;
    // A4 in points.
    const QSizeF page(595.28, 841.89);
    printer.Layout(page);
    // The image is the page at 96 dpi: 595.28 × 96/72 rounds to 794 pixels wide, and 841.89 ×
    // 96/72 rounds to 1123 pixels high.
    QImage image((page * 96 / 72).toSize(), QImage::Format_RGB32);
    // The expected size is scaled by 72 over the same logical dpi that DrawPage is given below.
    const double fontScale = 72.0 / image.logicalDpiY();
    // The callback runs once for each cell text drawn, so out gathers every cell of every page.
    printer.WatchCells([&](const TPrintedCell& c) {
        const double advance = QFontMetricsF(c.Font, c.Device).horizontalAdvance(c.Text);
        out.push_back(
            {c, advance,
             sheet.Style(c.Row, c.Column).FontSize * printer.Scale() * fontScale * c.PerPoint});
    });
    for (int p = 0; p < printer.PageCount(); ++p) {
        // Each page gets a new painter on the same image. The pixels are overdrawn and never
        // checked; only what the callback records matters.
        QPainter painter(&image);
        // The painter is scaled from points to pixels, so DrawPage works in the same points as
        // Layout.
        painter.scale(96.0 / 72, 96.0 / 72);
        printer.DrawPage(painter, p, image.logicalDpiY());
    }
    // The callback captures out by reference, so it is cleared before out goes out of scope.
    printer.WatchCells({});
    return out;
}

} // namespace

// For each width w, one spooled row holds int(w) mixed digits and int(w) eights in two columns of
// width w. For example, 9.5 gives "012345678" and "888888888", and both must fit at their full
// style size.
TEST(SheetPrint, AColumnHoldsAsManyDigitsAsItsWidthSaysAtFullSize)
{
    // Widths of the lists' and reports' print layouts, the narrowest first.
    for (double width : {2.0, 6.0, 8.0, 9.5, 12.5, 14.5, 17.0, 26.0}) {
        SCOPED_TRACE(width);
        TSheet sheet;
        sheet.SetColumnWidth(1, width);
        sheet.SetColumnWidth(2, width);
        const int digits = int(width);
        auto spool = std::make_shared<TSheetRowSpool>();
        spool->Append(
            {QStringLiteral("0123456789").repeated(3).left(digits), QString(digits, u'8')});
        spool->Finish();
        TSheetPrinter printer(sheet, spool);
        const std::vector<TDrawn> cells = DrawnCells(printer, sheet);
        // The sheet has no text of its own, so only the one spooled row's two cells are drawn.
        ASSERT_EQ(cells.size(), 2u);
        for (const TDrawn& d : cells) {
            EXPECT_LE(d.Advance, d.Cell.Inner.width()) << d.Cell.Text.toStdString() << " is cut";
            EXPECT_NEAR(d.Cell.Font.pointSizeF(), d.StylePoints, 1e-6) << "drawn smaller";
        }
    }
}

// Columns widen to fit their own texts: column 1 for a bold heading and column 2 for its samples.
// Column 3's sample "1" already fits in six units, so it stays at six. A width of 0 stays hidden
// whatever samples it has.
TEST(SheetPrint, ColumnsWidenToTheirOwnTextsAndSamplesNeverNarrower)
{
    TSheet sheet;
    for (int c = 1; c <= 4; ++c)
        sheet.SetColumnWidth(c, 6);
    sheet.SetText(1, 1, QStringLiteral("A heading wider than six digits"));
    sheet.RowFormat(1).Bold = true;
    sheet.SetPrintSamples(2, {QStringLiteral("255.255.255.255"), QStringLiteral("1.2.3.4")});
    sheet.SetPrintSamples(3, {QStringLiteral("1")});
    sheet.SetColumnWidth(4, 0); // hidden
    sheet.SetPrintSamples(4, {QStringLiteral("hidden stays hidden")});
    auto spool = std::make_shared<TSheetRowSpool>();
    spool->Append({QString(), QStringLiteral("255.255.255.255"), QStringLiteral("1")});
    spool->Finish();
    TSheetPrinter printer(sheet, spool);
    // six is the width of six sheet units in points, with the unit taken from the default style's
    // font.
    const double six = ColumnWidthPoints(6, SheetUnitPoints(sheet.Style(0, 0).FontName));
    EXPECT_GT(printer.ColumnPoints(1), six);
    EXPECT_GT(printer.ColumnPoints(2), six);
    EXPECT_DOUBLE_EQ(printer.ColumnPoints(3), six);
    EXPECT_DOUBLE_EQ(printer.ColumnPoints(4), 0);
    for (const TDrawn& d : DrawnCells(printer, sheet)) {
        SCOPED_TRACE(d.Cell.Text.toStdString());
        EXPECT_LE(d.Advance, d.Cell.Inner.width());
        EXPECT_NEAR(d.Cell.Font.pointSizeF(), d.StylePoints, 1e-6);
    }
}

// Four cells are drawn: the merged heading and three spooled texts. The heading is wider than the
// two merged columns, and the first and third spooled texts are wider than their columns, so those
// three shrink. "12.5" fits and keeps its size.
TEST(SheetPrint, ATextWiderThanItsCellIsDrawnSmallerNotCut)
{
    TSheet sheet;
    sheet.SetColumnWidth(1, 6);
    sheet.SetColumnWidth(2, 6);
    sheet.SetColumnWidth(3, 6);
    // A merged range does not widen its columns.
    sheet.Merge(1, 1, 1, 2);
    sheet.SetText(1, 1, QStringLiteral("一号机房光发射机").repeated(4));
    auto spool = std::make_shared<TSheetRowSpool>();
    spool->Append({QStringLiteral("Headend West Optical Transmitter"), QStringLiteral("12.5"),
                   QStringLiteral("一号机房光发射机").repeated(12)});
    spool->Finish();
    TSheetPrinter printer(sheet, spool);
    const std::vector<TDrawn> cells = DrawnCells(printer, sheet);
    ASSERT_EQ(cells.size(), 4u);
    for (const TDrawn& d : cells) {
        SCOPED_TRACE(d.Cell.Text.toStdString());
        EXPECT_LE(d.Advance, d.Cell.Inner.width()) << "cut";
        if (d.Cell.Text == QStringLiteral("12.5"))
            EXPECT_NEAR(d.Cell.Font.pointSizeF(), d.StylePoints, 1e-6) << "its neighbours' size";
        else
            EXPECT_LT(d.Cell.Font.pointSizeF(), d.StylePoints);
    }
}

TEST(SheetPrint, PageCodes)
{
    // Each case gives a code string, the page and page count to expand it with, and the text
    // expected.
    const struct
    {
        const char16_t* Code;
        int Page, Count;
        const char16_t* Text;
    } cases[] = {
        {u"第&P页", 3, 9, u"第3页"},
        {u"&P/&N", 2, 5, u"2/5"},
        {u"A&&B", 1, 1, u"A&B"},
        {u"&p of &n", 4, 7, u"4 of 7"},
        {u"&\"Arial,Bold\"&12x&Ly", 1, 1, u"xy"}, // font and section codes print nothing
        {u"tail&", 1, 1, u"tail&"},
    };
    // &P and &N give the page and the count in either case, && gives one &, font and section codes
    // vanish, and a lone & at the end stays.
    for (const auto& c : cases)
        EXPECT_EQ(ExpandPageCodes(QString::fromUtf16(c.Code), c.Page, c.Count),
                  QString::fromUtf16(c.Text))
            << QString::fromUtf16(c.Code).toStdString();
}

// With 300 rows, every page must start with rows 1 and 2, then carry the next data rows in order
// with none repeated or skipped, and fit its scaled row heights within the page height less the
// top and bottom margins.
TEST(SheetPrint, EveryRowPrintsOnceInOrderAndTitlesHeadEveryPage)
{
    TExcelApp app;
    FillList(app, 300);
    TSheetPrinter printer(app.ActiveSheet());
    printer.Layout(QSizeF(595.28, 841.89));
    ASSERT_GT(printer.PageCount(), 3);
    const TSheet& sheet = app.ActiveSheet();
    // body is the height left for rows; the 0.01 allowance below absorbs rounding in the scaled
    // heights.
    const double body = 841.89 - sheet.Page().TopMargin - sheet.Page().BottomMargin;
    int expected = 3;
    for (int p = 0; p < printer.PageCount(); ++p) {
        const auto& rows = printer.PageRows(p);
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows[0], 1) << "page " << p;
        EXPECT_EQ(rows[1], 2) << "page " << p;
        double used = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            used += sheet.RowHeight(rows[i]) * printer.Scale();
            if (i >= 2) {
                EXPECT_EQ(rows[i], expected++) << "page " << p;
            }
        }
        EXPECT_LE(used, body + 0.01) << "page " << p << " overflows";
    }
    // 300 data rows starting at sheet row 3 leave expected at 303.
    EXPECT_EQ(expected, 303);
}

TEST(SheetPrint, WideSheetIsScaledToThePageWidth)
{
    TExcelApp app;
    FillList(app, 1);
    TSheetPrinter printer(app.ActiveSheet());
    printer.Layout(QSizeF(595.28, 841.89));
    double total = 0;
    for (int c = 1; c <= 9; ++c)
        total += printer.ColumnPoints(c);
    // The printable width is the page less 0.1 cm, about 2.83 points, on each side: 595.28 − 5.67
    // ≈ 589.61 points.
    const double printable = 595.28 - 2 * CentimetresToPoints(0.1);
    ASSERT_GT(total, printable);
    // The scale shrinks the nine columns' total width to exactly that printable width.
    EXPECT_NEAR(total * printer.Scale(), printable, 0.01);
    // A narrow sheet keeps its size.
    TSheet narrow;
    narrow.SetText(1, 1, "x");
    // Without a Layout call the printer still gives one page at scale 1.
    TSheetPrinter small(narrow);
    EXPECT_DOUBLE_EQ(small.Scale(), 1.0);
    EXPECT_EQ(small.PageCount(), 1);
}

TEST(SheetPrint, PdfPagesCarryHeaderTitlesRowsAndPageNumbers)
{
    QTemporaryDir dir;
    TExcelApp app;
    FillList(app, 120);
    const QString file = dir.filePath("list.pdf");
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    TSheetPrinter printer(app.ActiveSheet());
    // Print returns the number of pages written, which must match the pages pdftotext reads back.
    const int pages = printer.Print(pdf);
    ASSERT_GE(pages, 2);

    const QStringList texts = PdfPages(file);
    ASSERT_EQ(texts.size(), pages);
    for (int p = 0; p < pages; ++p) {
        EXPECT_TRUE(texts[p].contains(QStringLiteral("页眉"))) << p;
        EXPECT_TRUE(texts[p].contains(QStringLiteral("当前的告警"))) << p;
        EXPECT_TRUE(texts[p].contains(QStringLiteral("列9"))) << p;
        EXPECT_TRUE(texts[p].contains(QStringLiteral("第%1页").arg(p + 1))) << p;
    }
    const QString all = texts.join(u'\n');
    for (int r : {1, 60, 120})
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("\\brow%1\\b").arg(r))), 1) << r;
}

TEST(SheetPrint, SpooledRowsFallOnThePagesTheSameRowsInTheSheetWould)
{
    TExcelApp full;
    FillList(full, 300);
    TSheetPrinter whole(full.ActiveSheet());
    // Each count leaves out the two repeated heading rows, giving the data rows on page 1 and on
    // each later page.
    const int firstPage = int(whole.PageRows(0).size()) - 2;
    const int nextPages = int(whole.PageRows(1).size()) - 2;
    ASSERT_GT(firstPage, 10);
    // The row counts sit around the page breaks: none, one, one short of filling page 1, exactly
    // full, one over, exactly two pages, one past that, and all 300.
    for (int rows : {0, 1, firstPage - 1, firstPage, firstPage + 1, firstPage + nextPages,
                     firstPage + nextPages + 1, 300}) {
        SCOPED_TRACE(rows);
        TExcelApp held;
        FillList(held, rows);
        TSheetPrinter inSheet(held.ActiveSheet());
        TExcelApp head;
        FillList(head, 0);
        // The sheet holds only the title and headings, and the rows come from the spool, yet the
        // page rows must be the sheet rows the same data would have in the sheet.
        TSheetPrinter spooled(head.ActiveSheet(), Spooled(rows));
        ASSERT_EQ(spooled.PageCount(), inSheet.PageCount());
        for (int p = 0; p < inSheet.PageCount(); ++p)
            EXPECT_EQ(spooled.PageRows(p), inSheet.PageRows(p)) << "page " << p + 1;
    }
}

TEST(SheetPrint, PagesGrowWithTheRowsReadSoFar)
{
    TExcelApp app;
    FillList(app, 0);
    auto spool = std::make_shared<TSheetRowSpool>();
    TSheetPrinter printer(app.ActiveSheet(), spool);
    // An empty, unfinished spool still gives one page of title and headings.
    EXPECT_EQ(printer.PageCount(), 1);
    EXPECT_FALSE(printer.Complete());
    for (int r = 0; r < 1000; ++r)
        spool->Append({QStringLiteral("row%1").arg(r + 1)});
    const int early = printer.PageCount();
    EXPECT_GT(early, 1) << "rows are readable before the last is in";
    spool->Finish();
    EXPECT_TRUE(printer.Complete());
    // After Finish, more pages show than before it: the count taken before Finish did not take in
    // all 1000 rows.
    EXPECT_GT(printer.PageCount(), early);
    const std::vector<int> last = printer.PageRows(printer.PageCount() - 1);
    // Two heading rows and then 1000 data rows make 1002 the last row.
    EXPECT_EQ(last.back(), 2 + 1000);
}

TEST(SheetPrint, ThePrintDialogsChoiceNamesThePagesPrinted)
{
    const struct
    {
        const char* Name;
        QPrinter::PrintRange Range;
        std::vector<std::pair<int, int>> Ranges; // 1-based, as entered
        std::vector<int> Pages;                  // 0-based
    } cases[] = {
        {"all", QPrinter::AllPages, {}, {0, 1, 2, 3, 4}},
        {"current page", QPrinter::CurrentPage, {}, {2}},
        {"a range", QPrinter::PageRange, {{2, 3}}, {1, 2}},
        {"ranges and a page", QPrinter::PageRange, {{4, 5}, {1, 1}}, {0, 3, 4}},
        {"beyond the last page", QPrinter::PageRange, {{4, 9}}, {3, 4}},
        {"no range entered", QPrinter::PageRange, {}, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QPrinter printer;
        QPageRanges ranges;
        for (const auto& [from, to] : c.Ranges)
            ranges.addRange(from, to);
        printer.setPageRanges(ranges);
        printer.setPrintRange(c.Range);
        // ChosenPages takes the current page (2, 0-based) and the page count (5). It gives 0-based
        // pages in ascending order, drops range ends past the count (4–9 gives 3 and 4), and
        // treats PageRange with no range entered as all pages.
        EXPECT_EQ(ChosenPages(printer, 2, 5), c.Pages);
    }
}

TEST(SheetPrint, APageRangePrintsJustThosePages)
{
    QTemporaryDir dir;
    TExcelApp app;
    FillList(app, 0);
    TSheetPrinter layout(app.ActiveSheet(), Spooled(400));
    ASSERT_GE(layout.PageCount(), 5);
    // The PDF is written through QPrinter at high resolution, the path a chosen printer takes,
    // unlike the QPdfWriter test above.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("range.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    int done = 0;
    // Pages 1 and 3 are 0-based, that is pages 2 and 4. The callback is given the number of pages
    // done so far, ending at 2.
    EXPECT_EQ(layout.Print(printer, {1, 3}, {}, [&](int n) { done = n; }), 2);
    EXPECT_EQ(done, 2);

    const QStringList pages = PdfPages(printer.outputFileName());
    ASSERT_EQ(pages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const int page = i == 0 ? 1 : 3;
        const std::vector<int> rows = layout.PageRows(page);
        SCOPED_TRACE(page + 1);
        EXPECT_TRUE(pages[i].contains(QStringLiteral("第%1页").arg(page + 1)));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("当前的告警")));
        // rows[2] is the page's first data row and rows.back() its last; r - 2 turns a sheet row
        // into the number in its row text.
        for (int r : {rows[2], rows.back()})
            EXPECT_TRUE(
                pages[i].contains(QRegularExpression(QStringLiteral("\\brow%1\\b").arg(r - 2))))
                << r - 2;
    }
    // row1 is on page 1 only, so its absence shows that page was skipped.
    EXPECT_FALSE(pages.join(u'\n').contains(QRegularExpression(QStringLiteral("\\brow1\\b"))))
        << "page 1 is not printed";
}
