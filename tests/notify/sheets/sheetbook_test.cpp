// The sheet model written as a workbook and read back by openpyxl.
#include "notify/sheets/excelapp.h"
#include "notify/sheets/sheetmodel.h"
#include "notify/sheets/xlsxwriter.h"
#include "tests/notify/sheets/sheetpeers.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

double Width(const QJsonObject& book, const char* column)
{
    return book["widths"].toObject()[column].toDouble(-1);
}

// libxlsxwriter stores a width with the padding the spreadsheet adds.
void ExpectWidth(const QJsonObject& book, const char* column, double width)
{
    EXPECT_NEAR(Width(book, column), width, 0.75) << column;
}

} // namespace

TEST(SheetBook, LayoutPageSetUpAndCellsReadBack)
{
    QTemporaryDir dir;
    TExcelApp app;
    ASSERT_TRUE(StartExcel(app));
    TSheet& sheet = app.ActiveSheet();
    sheet.SetColumnWidth(1, 11);
    sheet.SetColumnWidth(6, 26);
    sheet.ColumnFormat(7).Align = TSheetAlign::Left;
    sheet.SetRowHeight(1, 24);
    sheet.Merge("A1:I1");
    sheet.SetText(1, 1, QStringLiteral("2026-12-01至2026-12-02告警"));
    sheet.CellFormat(1, 1).Bold = true;
    sheet.CellFormat(1, 1).FontSize = 22;
    sheet.CellFormat(1, 1).Align = TSheetAlign::Center;
    sheet.RowFormat(2).Bold = true;
    sheet.SetText(2, 1, QStringLiteral("设备地址"));
    // Texts that look like formulas stay texts; numbers stay numbers.
    sheet.SetText(3, 1, QStringLiteral("=SUM(A1:A2)"));
    sheet.SetText(3, 2, QStringLiteral("+86 123"));
    sheet.SetText(3, 3, QStringLiteral("-3.5"));
    sheet.SetText(3, 4, QStringLiteral("@cmd"));
    sheet.SetNumber(3, 5, 12.5);
    sheet.SetInteger(3, 6, -7);
    sheet.SetText(3, 7,
                  QStringLiteral("a\x01"
                                 "b"));
    sheet.Page().RepeatFirstRow = 1;
    sheet.Page().RepeatLastRow = 2;
    SetupExcelPage(app, QStringLiteral("HFC历史告警"), QStringLiteral("第&P页"), true);

    const QString file = dir.filePath("book.xlsx");
    SaveSheetAsXlsx(sheet, file);
    const QJsonObject book = ReadWorkbook(file);
    ASSERT_FALSE(book.isEmpty());

    const QJsonObject cells = book["cells"].toObject();
    const QJsonObject types = book["types"].toObject();
    EXPECT_EQ(cells["A1"].toString(), QStringLiteral("2026-12-01至2026-12-02告警"));
    EXPECT_EQ(book["merges"].toArray(), QJsonArray{"A1:I1"});
    for (const char* cell : {"A3", "B3", "C3", "D3"})
        EXPECT_EQ(types[cell].toString(), "s") << cell;
    EXPECT_EQ(cells["A3"].toString(), "=SUM(A1:A2)");
    EXPECT_EQ(cells["C3"].toString(), "-3.5");
    EXPECT_EQ(types["E3"].toString(), "n");
    EXPECT_DOUBLE_EQ(cells["E3"].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(cells["F3"].toDouble(), -7);
    EXPECT_EQ(cells["G3"].toString(), "ab");

    const QJsonArray title = book["fonts"].toObject()["A1"].toArray();
    EXPECT_EQ(title[0].toString(), QStringLiteral("宋体"));
    EXPECT_DOUBLE_EQ(title[1].toDouble(), 22);
    EXPECT_TRUE(title[2].toBool());
    EXPECT_TRUE(book["fonts"].toObject()["A2"].toArray()[2].toBool()) << "row 2 is bold";
    EXPECT_FALSE(book["fonts"].toObject()["A3"].toArray()[2].toBool());
    EXPECT_EQ(book["align"].toObject()["A1"].toString(), "center");
    EXPECT_EQ(book["align"].toObject()["G3"].toString(), "left") << "the column's alignment";

    ExpectWidth(book, "A", 11);
    ExpectWidth(book, "F", 26);
    EXPECT_DOUBLE_EQ(book["heights"].toObject()["1"].toDouble(), 24);

    EXPECT_EQ(book["header"].toString(), QStringLiteral("HFC历史告警"));
    EXPECT_EQ(book["footer"].toString(), QStringLiteral("第&P页"));
    EXPECT_TRUE(book["grid"].toBool());
    EXPECT_TRUE(book["hcenter"].toBool());
    const QJsonObject m = book["margins"].toObject();
    // Centimetres over 0.035 give points; the workbook keeps inches.
    EXPECT_NEAR(m["header"].toDouble(), 0.5 / 0.035 / 72, 0.001);
    EXPECT_NEAR(m["footer"].toDouble(), 0.3 / 0.035 / 72, 0.001);
    EXPECT_NEAR(m["top"].toDouble(), 1.5 / 0.035 / 72, 0.001);
    EXPECT_NEAR(m["bottom"].toDouble(), 1.0 / 0.035 / 72, 0.001);
    EXPECT_NEAR(m["left"].toDouble(), 0.1 / 0.035 / 72, 0.001);
    EXPECT_NEAR(m["right"].toDouble(), 0.1 / 0.035 / 72, 0.001);
    EXPECT_EQ(book["titles"].toString(), "$1:$2");
}

TEST(SheetBook, StreamedRowsFollowTheSheetAndTakeWidthsSetAfterThem)
{
    QTemporaryDir dir;
    TSheet sheet;
    sheet.SetColumnWidth(1, 18);
    sheet.ColumnFormat(2).Align = TSheetAlign::Left;
    sheet.Merge(1, 1, 1, 3);
    sheet.SetText(1, 1, QStringLiteral("标题"));

    const QString file = dir.filePath("stream.xlsx");
    TXlsxWriter writer(file, true);
    writer.WriteSheet(sheet);
    EXPECT_EQ(writer.NextRow(), 2);
    writer.AppendRow({QStringLiteral("名称"), QStringLiteral("值")});
    for (int i = 0; i < 500; ++i)
        writer.AppendRow({QStringLiteral("行%1").arg(i), i * 0.5, QVariant()});
    writer.SetColumnWidth(1, 40);
    writer.Close();

    const QJsonObject book = ReadWorkbook(file);
    ASSERT_FALSE(book.isEmpty());
    const QJsonObject cells = book["cells"].toObject();
    EXPECT_EQ(cells["A2"].toString(), QStringLiteral("名称"));
    EXPECT_EQ(cells["A3"].toString(), QStringLiteral("行0"));
    EXPECT_EQ(cells["A502"].toString(), QStringLiteral("行499"));
    EXPECT_DOUBLE_EQ(cells["B502"].toDouble(), 249.5);
    EXPECT_FALSE(cells.contains("C3")) << "a null value leaves its cell empty";
    EXPECT_EQ(book["align"].toObject()["B3"].toString(), "left");
    EXPECT_EQ(book["merges"].toArray(), QJsonArray{"A1:C1"});
    ExpectWidth(book, "A", 40);
    EXPECT_EQ(book["maxrow"].toInt(), 502);
}

TEST(SheetBook, MergeOverSeveralRowsKeepsEveryCell)
{
    QTemporaryDir dir;
    TSheet sheet;
    sheet.Merge(1, 1, 3, 1);
    sheet.SetText(1, 1, QStringLiteral("机箱"));
    sheet.SetText(1, 2, QStringLiteral("温度"));
    sheet.SetText(2, 2, QStringLiteral("电源"));
    sheet.SetText(3, 2, QStringLiteral("风扇"));
    sheet.SetText(4, 1, QStringLiteral("尾"));
    const QString file = dir.filePath("merge.xlsx");
    SaveSheetAsXlsx(sheet, file);
    const QJsonObject cells = ReadWorkbook(file)["cells"].toObject();
    for (auto [cell, text] : {std::pair{"A1", u"机箱"},
                              {"B1", u"温度"},
                              {"B2", u"电源"},
                              {"B3", u"风扇"},
                              {"A4", u"尾"}})
        EXPECT_EQ(cells[cell].toString(), QString::fromUtf16(text)) << cell;
}

TEST(SheetBook, AddressesAndLimitsAreChecked)
{
    TSheet sheet;
    EXPECT_EQ(TSheet::ColumnName(1), "A");
    EXPECT_EQ(TSheet::ColumnName(27), "AA");
    EXPECT_EQ(TSheet::CellAddress("I2"), std::make_pair(2, 9));
    EXPECT_THROW(TSheet::CellAddress("2I"), TSheetError);
    EXPECT_THROW(sheet.SetText(0, 1, "x"), TSheetError);
    EXPECT_THROW(sheet.SetColumnWidth(1, 300), TSheetError);
    sheet.Merge("A1:C1");
    EXPECT_THROW(sheet.Merge("B1:D2"), TSheetError) << "overlapping merges";
}

TEST(SheetBook, UnwritableFileFailsAndLeavesNothing)
{
    TSheet sheet;
    sheet.SetText(1, 1, "x");
    const QString file = "/nonexistent-folder/book.xlsx";
    EXPECT_THROW(SaveSheetAsXlsx(sheet, file), TSheetError);
    EXPECT_FALSE(QFile::exists(file));
}

// The writer creates its file new: a link at the name (to a file, or to one
// not there yet) is neither followed nor replaced, and what it points at is
// left as it was.
TEST(SheetBook, ALinkAtTheNameIsNotFollowed)
{
    QTemporaryDir dir;
    TSheet sheet;
    sheet.SetText(1, 1, QStringLiteral("告警"));
    const QString victim = dir.filePath("victim");
    const QString part = dir.filePath(".report.xlsx.part");
    for (const bool victimThere : {true, false}) {
        SCOPED_TRACE(victimThere ? "to a file" : "to a file not there yet");
        QFile::remove(victim);
        QFile::remove(part);
        if (victimThere) {
            QFile f(victim);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the victim's own bytes");
        }
        ASSERT_TRUE(QFile::link(victim, part));
        try {
            SaveSheetAsXlsx(sheet, part);
            ADD_FAILURE() << "written through the link";
        } catch (const TSheetError& e) {
            EXPECT_EQ(e.SystemError(), EEXIST);
        }
        EXPECT_EQ(QFileInfo(part).symLinkTarget(), victim);
        if (victimThere) {
            QFile f(victim);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "the victim's own bytes");
        } else {
            EXPECT_FALSE(QFile::exists(victim));
        }
    }
}
