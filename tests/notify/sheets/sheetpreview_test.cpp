// The row spool a long print is read into, and the preview that shows its
// pages while rows are still coming: pages drawn as they are shown, the
// print of a chosen set of pages on the preview's own thread.
#include "notify/sheets/excelapp.h"
#include "notify/sheets/sheetpreview.h"
#include "notify/sheets/sheetspool.h"
#include "tests/notify/sheets/sheetpeers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

// The alarm print's title, headings and page set-up, without rows.
void Heads(TExcelApp& app)
{
    ASSERT_TRUE(StartExcel(app));
    TSheet& sheet = app.ActiveSheet();
    for (int c = 1; c <= 9; ++c)
        sheet.SetColumnWidth(c, 12);
    sheet.Merge(1, 1, 1, 9);
    sheet.SetText(1, 1, QStringLiteral("历史告警"));
    for (int c = 1; c <= 9; ++c)
        sheet.SetText(2, c, QStringLiteral("列%1").arg(c));
    sheet.Page().RepeatFirstRow = 1;
    sheet.Page().RepeatLastRow = 2;
    SetupExcelPage(app, QStringLiteral("页眉"), QStringLiteral("第&P页"), true);
}

bool WaitUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

TEST(SheetRowSpool, RowsReadBackAsWrittenWhileMoreAreComing)
{
    // The text holds quotes, a line break, a tab, a comma and a semicolon, so the check covers
    // every separator a row spool might mistake for the end of a field or row.
    const QString odd = QStringLiteral("告警 \"引号\"\n第二行\t,;");
    TSheetRowSpool spool;
    // The jthread is declared after the spool, so it is joined before the spool is destroyed, and
    // Finish is always reached before the reader's last check.
    std::jthread writer([&] {
        for (int i = 0; i < 5000; ++i)
            spool.Append({QString::number(i), QString(), odd});
        spool.Finish();
    });
    qint64 seen = 0;
    // Testing Finished alone could end the loop with rows still unread after the last Append; the
    // loop also needs seen to have caught up with Count.
    while (!(spool.Finished() && seen == spool.Count())) {
        // A timeout here is harmless: the loop reads whatever is there and tests again.
        spool.WaitFor(seen + 1, 1s);
        // Read(from, n) gives at most n rows starting at index from, so each row read must carry
        // the number equal to seen if rows keep their writing order.
        for (const QStringList& row : spool.Read(seen, 300)) {
            ASSERT_EQ(row, (QStringList{QString::number(seen), QString(), odd}));
            ++seen;
        }
    }
    EXPECT_EQ(seen, 5000);
    EXPECT_FALSE(spool.Failed());
    // Reads past the end are clipped: from 4990, asking for 100 gives 10 rows, and from 5000 it
    // gives none.
    EXPECT_EQ(spool.Read(4990, 100).size(), 10u);
    EXPECT_TRUE(spool.Read(5000, 10).empty());

    // A list broken off keeps the rows read before.
    TSheetRowSpool broken;
    broken.Append({"a"});
    // Finish(false) ends the list as failed rather than complete.
    broken.Finish(false);
    EXPECT_TRUE(broken.Failed());
    EXPECT_EQ(broken.Read(0, 5), (std::vector<QStringList>{{"a"}}));
}

TEST(SheetPreview, FirstPageShowsWhileRowsComeAndOnlyShownPagesAreDrawn)
{
    TExcelApp app;
    Heads(app);
    // The 300 rows go in without Finish, so the dialog opens on a list that is still growing.
    auto spool = std::make_shared<TSheetRowSpool>();
    for (int r = 0; r < 300; ++r)
        spool->Append({QStringLiteral("row%1").arg(r + 1)});

    TSheetPreviewDialog preview(app.ActiveSheet(), spool, QStringLiteral("历史告警"));
    QSignalSpy first(&preview, &TSheetPreviewDialog::firstPageShown);
    preview.show();
    ASSERT_TRUE(WaitUntil([&] { return first.count() == 1; }));
    EXPECT_FALSE(preview.Complete());
    auto* print = preview.findChild<QPushButton*>(QStringLiteral("BtnPrint"));
    ASSERT_TRUE(print);
    EXPECT_FALSE(print->isEnabled()) << "no print before every row is read";
    // 300 rows below the two repeated heading rows already fill more than one page.
    const int early = preview.PageCount();
    EXPECT_GE(early, 2);

    for (int r = 300; r < 20000; ++r)
        spool->Append({QStringLiteral("row%1").arg(r + 1)});
    // The print button turning on is the sign that the preview has taken in the finished spool.
    spool->Finish();
    ASSERT_TRUE(WaitUntil([&] { return print->isEnabled(); }));
    EXPECT_GT(preview.PageCount(), 100);

    // Going to the last page and then to page 50 of more than a hundred must leave no more than
    // four pages drawn in all.
    preview.ShowPage(preview.PageCount() - 1);
    preview.ShowPage(50);
    QApplication::processEvents();
    preview.repaint();
    EXPECT_EQ(preview.CurrentPage(), 50);
    EXPECT_LE(preview.PagesDrawn(), 4) << "pages are drawn when shown, not all up front";
    // An index past the end goes to the last page.
    preview.ShowPage(preview.PageCount() + 10);
    EXPECT_EQ(preview.CurrentPage(), preview.PageCount() - 1);
}

TEST(SheetPreview, PrintsTheChosenPagesAndThenAccepts)
{
    QTemporaryDir dir;
    TExcelApp app;
    Heads(app);
    auto spool = std::make_shared<TSheetRowSpool>();
    for (int r = 0; r < 400; ++r)
        spool->Append({QStringLiteral("row%1").arg(r + 1)});
    spool->Finish();
    TSheetPreviewDialog preview(app.ActiveSheet(), spool, QStringLiteral("历史告警"));
    // Output goes to a PDF in the temporary folder, so no printer is needed and the pages can be
    // read back.
    preview.printer()->setOutputFormat(QPrinter::PdfFormat);
    preview.printer()->setOutputFileName(dir.filePath("pages.pdf"));
    QSignalSpy accepted(&preview, &QDialog::accepted);
    preview.show();
    // PrintPages takes 0-based indexes, so 0 and 2 are pages 1 and 3, as the footer page numbers
    // in the PDF text show.
    preview.PrintPages({0, 2});
    // The dialog is accepted once printing ends, so the test waits on that signal.
    ASSERT_TRUE(WaitUntil([&] { return accepted.count() == 1; }));
    EXPECT_TRUE(preview.PrintError().isEmpty());
    const QStringList pages = PdfPages(dir.filePath("pages.pdf"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("第1页")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("第3页")));
}
