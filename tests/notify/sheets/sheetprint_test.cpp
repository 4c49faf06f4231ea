// The sheet drawn page by page: page breaks, repeated titles, page codes, and
// the pages of a PDF read back by pdftotext.
#include "notify/sheets/excelapp.h"
#include "notify/sheets/sheetprint.h"
#include "tests/notify/sheets/sheetpeers.h"

#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A list like the alarm print sheet: title, headings, then rows.
void FillList(TExcelApp& app, int rows)
{
    ASSERT_TRUE(StartExcel(app));
    TSheet& sheet = app.ActiveSheet();
    const double widths[] = {11, 14, 14.5, 17, 9.5, 26, 6, 6, 24};
    for (int c = 1; c <= 9; ++c)
        sheet.SetColumnWidth(c, widths[c - 1]);
    sheet.SetRowHeight(1, 24);
    sheet.Merge(1, 1, 1, 9);
    sheet.SetText(1, 1, QStringLiteral("当前的告警"));
    sheet.CellFormat(1, 1).FontSize = 22;
    for (int c = 1; c <= 9; ++c)
        sheet.SetText(2, c, QStringLiteral("列%1").arg(c));
    for (int r = 0; r < rows; ++r)
        sheet.SetText(r + 3, 1, QStringLiteral("row%1").arg(r + 1));
    sheet.Page().RepeatFirstRow = 1;
    sheet.Page().RepeatLastRow = 2;
    SetupExcelPage(app, QStringLiteral("页眉"), QStringLiteral("第&P页"), true);
}

} // namespace

TEST(SheetPrint, PageCodes)
{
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
    for (const auto& c : cases)
        EXPECT_EQ(ExpandPageCodes(QString::fromUtf16(c.Code), c.Page, c.Count),
                  QString::fromUtf16(c.Text))
            << QString::fromUtf16(c.Code).toStdString();
}

TEST(SheetPrint, EveryRowPrintsOnceInOrderAndTitlesHeadEveryPage)
{
    TExcelApp app;
    FillList(app, 300);
    TSheetPrinter printer(app.ActiveSheet());
    printer.Layout(QSizeF(595.28, 841.89));
    ASSERT_GT(printer.PageCount(), 3);
    const TSheet& sheet = app.ActiveSheet();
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
        total += ColumnWidthPoints(app.ActiveSheet().ColumnWidth(c));
    const double printable = 595.28 - 2 * CentimetresToPoints(0.1);
    ASSERT_GT(total, printable);
    EXPECT_NEAR(total * printer.Scale(), printable, 0.01);
    // A narrow sheet keeps its size.
    TSheet narrow;
    narrow.SetText(1, 1, "x");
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
