// The report blocks written from hand-made records and read back by openpyxl:
// cells with their types, merges, widths, fonts and the row cursor.
#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "notify/reports/reportjobs.h"
#include "notify/reports/reportsheets.h"
#include "notify/sheets/xlsxwriter.h"
#include "tests/notify/sheets/sheetpeers.h"

#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A workbook read back by ReadWorkbook. All is the whole object, Cells and Types hold the cell
// values and cell types by address, and Merges holds the merged ranges as text such as "A1:I1".
struct Book
{
    QJsonObject All;
    QJsonObject Cells;
    QJsonObject Types;
    QSet<QString> Merges;

    // A number prints with up to 15 significant digits, so 24.3 gives "24.3"; an absent cell gives
    // "".
    QString Text(const QString& cell) const
    {
        const QJsonValue v = Cells[cell];
        return v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toString();
    }
    // The texts of a row, columns A to I, "" for an empty cell.
    QStringList Row(int row) const
    {
        QStringList out;
        for (char c = 'A'; c <= 'I'; ++c)
            out << Text(QString(QLatin1Char(c)) + QString::number(row));
        return out;
    }
    // A font entry is an array of name, size and bold flag, as the check against {"宋体", 16, true}
    // shows; element 2 is the flag, and a cell without an entry gives false.
    bool Bold(const QString& cell) const { return All["fonts"][cell].toArray()[2].toBool(); }
};

// Each Write starts its own session and saves into the temporary directory under a new name,
// book1.xlsx, book2.xlsx and so on, so the workbooks of one test never overwrite one another.
class ReportSheets : public ::testing::Test
{
protected:
    // The header test sets LanguageName; it is cleared here so later tests write the default
    // labels.
    void TearDown() override { LanguageName.clear(); }

    // Writes a sheet through write and reads the saved workbook back.
    Book Write(const std::function<void(TExcelApp&)>& write)
    {
        TExcelApp app;
        // A failed start is reported, but the write callback still runs and the test goes on to
        // check what was saved.
        EXPECT_TRUE(StartExcel(app));
        write(app);
        const QString file = Dir.filePath(QStringLiteral("book%1.xlsx").arg(++Count));
        SaveSheetAsXlsx(app.ActiveSheet(), file);
        Book b;
        b.All = ReadWorkbook(file);
        EXPECT_FALSE(b.All.isEmpty());
        b.Cells = b.All["cells"].toObject();
        b.Types = b.All["types"].toObject();
        for (const QJsonValue& m : b.All["merges"].toArray())
            b.Merges.insert(m.toString());
        return b;
    }

    QTemporaryDir Dir;
    int Count = 0;
};

// The fields are given in the order index, volts, amps and type, with the type as UTF-8 text.
TRecDCPower Supply(int index, double volts, double amps, const char* type)
{
    return {index, volts, amps, QString::fromUtf8(type)};
}

} // namespace

// Both languages write the same values under different labels; of the values only the date format
// changes, from 2008年03月15日 to 2008-03-15. The header ends on row 5: the title is on row 1, then
// labels sit in A and F with values merged over B:E and G:I.
TEST_F(ReportSheets, HeaderInBothLanguagesWithDateAndFonts)
{
    TRecReportHeader dev;
    dev.name = "一号光发";
    dev.label = "直接调制光发";
    dev.ip = "10.1.1.5";
    dev.model = "OTD-4712";
    dev.address = "中心机房";
    dev.SubAreaName = "一号机房";
    dev.manufacturer = "某厂";
    dev.fixdate = QDateTime(QDate(2008, 3, 15), QTime(10, 0));
    struct Case
    {
        const char* Language;
        QStringList Row2, Row4;
        const char* TitleFont;
    } cases[] = {
        {"",
         {"设备名称", "一号光发", "", "", "", "设备类型", "直接调制光发", "", ""},
         {"安装地址", "中心机房", "", "", "", "安装日期", "2008年03月15日", "", ""},
         "宋体"},
        {"english",
         {"Caption", "一号光发", "", "", "", "Type", "直接调制光发", "", ""},
         {"Address", "中心机房", "", "", "", "Time", "2008-03-15", "", ""},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Language);
        LanguageName = QString::fromLatin1(c.Language);
        int last = 0;
        const Book b = Write([&](TExcelApp& app) { last = WriteDeviceHeader(app, "标题", dev); });
        EXPECT_EQ(last, 5);
        EXPECT_EQ(b.Text("A1"), "标题");
        EXPECT_EQ(b.All["align"]["A1"].toString(), "center");
        EXPECT_TRUE(b.Bold("A1"));
        EXPECT_EQ(b.All["fonts"]["A1"].toArray()[1].toDouble(), 22);
        // The title font name is checked only for the default language.
        if (c.TitleFont)
            EXPECT_EQ(b.All["fonts"]["A1"].toArray()[0].toString(), QString::fromUtf8(c.TitleFont));
        EXPECT_EQ(b.All["heights"]["1"].toDouble(), 24);
        EXPECT_EQ(b.Row(2), c.Row2);
        EXPECT_EQ(b.Row(4), c.Row4);
        EXPECT_TRUE(b.Bold("A3") && b.Bold("F5"));
        EXPECT_FALSE(b.Bold("B3"));
        for (const char* m : {"A1:I1", "B2:E2", "G2:I2", "B5:E5", "G5:I5"})
            EXPECT_TRUE(b.Merges.contains(m)) << m;
    }
    // No installation date: an empty cell, not a made-up day.
    EXPECT_EQ(ReportDateText(QDateTime(), false), "");
}

// Each block starts on the row passed in, writes its title, its headings and one row per entry,
// and leaves the cursor on its last row; the caller's ++row starts the next block directly below.
// From row 6, two modules end on row 9, one fan on row 12 and four supplies on row 16.
TEST_F(ReportSheets, TransmitterBlocksFollowOneAnotherWithTheirMergesAndTypes)
{
    TRecOtdPrint rec;
    // The module fields are index, RF level, laser temperature, laser current, output power and
    // TEC current. The second module has no TEC current, so G9 is empty, and its index 3 prints as
    // given.
    rec.Modules = {{1, 780, 25, 45.2, 10, 3.5}, {3, 770, 24.5, 44, 9.8, std::nullopt}};
    // Power settings are matched to modules by position: 0 for module 1 and 6.5 for module 2.
    rec.PowerSets = {0.0, 6.5};
    rec.Notes = {"去A机房", ""};
    rec.Fans = {{1, "正常", 3200.0, "开启", "FAN1"}};
    rec.Powers = {Supply(1, 5.2, 120, "+5V"), Supply(2, 24.3, 310, "+24V"),
                  Supply(3, -5.1, 80, "-5V"), Supply(4, 12, 50, "+12V")};
    int cursor = 0;
    const Book b = Write([&](TExcelApp& app) {
        int row = 6;
        ASSERT_TRUE(WriteOtdModuleBlock(app, row, rec));
        EXPECT_EQ(row, 9);
        ++row;
        ASSERT_TRUE(WriteOtdFanBlock(app, row, rec));
        EXPECT_EQ(row, 12);
        ++row;
        ASSERT_TRUE(WriteOtdPowerBlock(app, row, rec));
        cursor = row;
    });
    EXPECT_EQ(b.Row(6)[0], "光发模块");
    EXPECT_EQ(b.All["fonts"]["A6"].toArray(), (QJsonArray{"宋体", 16, true}));
    EXPECT_EQ(b.All["heights"]["6"].toDouble(), 16);
    EXPECT_EQ(b.Row(7),
              (QStringList{"索引", "光功率设置(mW)", "输出光功率(mW)", "射频电平(dBuV/ch)",
                           "工作温度(℃)", "工作电流(mA)", "制冷电流(A)", "后级信号", ""}));
    EXPECT_TRUE(b.Bold("A7") && b.Bold("H7"));
    EXPECT_EQ(b.Row(8), (QStringList{"1", "0", "10", "780", "25", "45.2", "3.5", "去A机房", ""}));
    // A reading without a known divisor stays empty.
    EXPECT_EQ(b.Row(9), (QStringList{"3", "6.5", "9.8", "770", "24.5", "44", "", "", ""}));
    // Indexes and readings are written as numbers and notes as text.
    EXPECT_EQ(b.Types["A8"].toString(), "n");
    EXPECT_EQ(b.Types["C8"].toString(), "n");
    EXPECT_EQ(b.Types["H8"].toString(), "s");
    for (const char* m : {"A6:I6", "H7:I7", "H8:I8", "H9:I9", "E11:I11", "H14:I14", "H15:I15"})
        EXPECT_TRUE(b.Merges.contains(m)) << m;
    EXPECT_EQ(b.Row(12), (QStringList{"1", "正常", "3200", "开启", "FAN1", "", "", "", ""}));
    // Four supplies, three to a row; each row shows the index of its own
    // first supply.
    EXPECT_EQ(b.Row(15),
              (QStringList{"1", "+5V电源", "5.2", "+24V电源", "24.3", "-5V电源", "-5.1", "", ""}));
    // Supplies show type and voltage only, three pairs to a row; this block does not print the
    // current.
    EXPECT_EQ(b.Row(16), (QStringList{"4", "+12V电源", "12", "", "", "", "", "", ""}));
    EXPECT_EQ(cursor, 16);
}

// With no entries a block still writes its title and headings. The unit module block has no
// power-setting column, so its headings stop at G, which is merged to I. It ends on row 7, and the
// supply block, started on row 8, ends on row 9.
TEST_F(ReportSheets, EmptyListsLeaveTitleAndHeadingsOnly)
{
    TRecOtdPrint rec;
    const Book b = Write([&](TExcelApp& app) {
        int row = 6;
        ASSERT_TRUE(WriteOtdUnitModuleBlock(app, row, rec));
        EXPECT_EQ(row, 7);
        ++row;
        ASSERT_TRUE(WriteOtdPowerBlock(app, row, rec));
        EXPECT_EQ(row, 9);
    });
    EXPECT_EQ(b.Row(7), (QStringList{"索引", "输出光功率(mW)", "射频电平(dBuV/ch)", "工作温度(℃)",
                                     "工作电流(mA)", "制冷电流(A)", "后级信号", "", ""}));
    EXPECT_TRUE(b.Merges.contains("G7:I7"));
    EXPECT_EQ(b.Text("A8"), "电源模块");
    EXPECT_EQ(b.All["maxrow"].toInt(), 9);
}

// Receivers go two to a slot row in order: slot 0 holds receivers 1 and 2, slot 1 holds 3 and 4,
// and slot 2 holds 5 alone. The mask's first character is slot 0, and column H shows the state of
// the slot's first receiver. An absent slot before a fitted one keeps its empty row, and the
// cursor ends on the last fitted slot's row, or on heading row 2 when no slot is fitted.
TEST_F(ReportSheets, ReceiverPlatformSlotsFollowTheMask)
{
    TRecUporPrint rec;
    rec.Receivers = {{1, 1.2, 0, 0, "开启"},
                     {2, 1.1, 0, 0, "关闭"},
                     {3, 0.9, 0, 0, "关闭"},
                     {4, 0.8, 0, 0, "开启"},
                     {5, 0.7, 0, 0, "开启"}};
    rec.Notes = {"n1", "n2", "n3", "n4", "n5"};
    rec.Powers = {Supply(1, 5.1, 1.2, "+5V"), Supply(2, 24, 0.8, "+24V"),
                  Supply(3, 12, 0.5, "+12V")};
    struct Case
    {
        const char* Mask;
        std::vector<std::pair<int, QStringList>> Rows; // sheet row, its texts
        int Cursor;
    } cases[] = {
        // Slots 0 and 1 fitted, slot 2 (a lone receiver) too.
        {"111",
         {{3, {"1", "1.2", "n1", "", "1.1", "n2", "", "开启", ""}},
          {4, {"3", "0.9", "n3", "", "0.8", "n4", "", "关闭", ""}},
          {5, {"5", "0.7", "n5", "", "", "", "", "开启", ""}}},
         5},
        // Slot 1 absent: its row stays empty, slot 2 still on its own row.
        {"101",
         {{3, {"1", "1.2", "n1", "", "1.1", "n2", "", "开启", ""}},
          {4, {"", "", "", "", "", "", "", "", ""}},
          {5, {"5", "0.7", "n5", "", "", "", "", "开启", ""}}},
         5},
        // A short mask: the slots beyond it are absent.
        {"1", {{3, {"1", "1.2", "n1", "", "1.1", "n2", "", "开启", ""}}}, 3},
        {"0", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mask);
        rec.SlotMask = c.Mask;
        int cursor = 0;
        const Book b = Write([&](TExcelApp& app) {
            int row = 1;
            ASSERT_TRUE(WriteUporReceiverBlock(app, row, rec));
            cursor = row;
        });
        EXPECT_EQ(cursor, c.Cursor);
        EXPECT_EQ(b.Row(2), (QStringList{"模块", "光功率1(mW)", "前级信号1", "", "光功率2(mW)",
                                         "前级信号2", "", "AGC状态", ""}));
        EXPECT_TRUE(b.Merges.contains("C2:D2") && b.Merges.contains("F2:G2"));
        EXPECT_FALSE(b.Merges.contains("H2:I2"));
        for (const auto& [row, texts] : c.Rows)
            EXPECT_EQ(b.Row(row), texts) << row;
    }
    // Supplies go two to a row, each with type, voltage and current. From row 1, three supplies
    // end on row 4, and the second supply row shows index 3.
    const Book p = Write([&](TExcelApp& app) {
        int row = 1;
        ASSERT_TRUE(WriteUporPowerBlock(app, row, rec));
        EXPECT_EQ(row, 4);
    });
    EXPECT_EQ(p.Row(2), (QStringList{"索引", "电源类型", "电源电压(V)", "电源电流(A)", "电源类型",
                                     "电源电压(V)", "电源电流(A)", "", ""}));
    EXPECT_EQ(p.Row(3),
              (QStringList{"1", "+5V电源", "5.1", "1.2", "+24V电源", "24", "0.8", "", ""}));
    EXPECT_EQ(p.Row(4), (QStringList{"3", "+12V电源", "12", "0.5", "", "", "", "", ""}));
}

// From row 6 the chassis block ends on row 7, the inputs on 10, the outputs on 14 and the supplies
// on 17. Row 6 is an empty merged row above the chassis line. Each output shows only the setting
// of its own type: the attenuated output leaves its configured level 108 out of E, and the
// constant output leaves its 3 out of G.
TEST_F(ReportSheets, DownstreamReceiverShowsOnlyTheSettingOfEachOutputType)
{
    TRecDorPrint rec;
    rec.ChassisTemp = "35";
    rec.Inputs = {{1, 1.2, "1310", "光功率正常"}};
    rec.Notes = {"前端A"};
    rec.Outputs = {{1, "开关开启", "衰减输出", 107.9, 108, 4, 5, "RF1"},
                   {2, "开关关闭", "恒定输出", 100, 101, 2, 3, "RF2"}};
    rec.Powers = {Supply(1, 5.1, 450, "+5V")};
    const Book b = Write([&](TExcelApp& app) {
        int row = 6;
        ASSERT_TRUE(WriteDorChassisBlock(app, row, rec));
        EXPECT_EQ(row, 7);
        ++row;
        ASSERT_TRUE(WriteDorInputBlock(app, row, rec));
        EXPECT_EQ(row, 10);
        ++row;
        ASSERT_TRUE(WriteDorOutputBlock(app, row, rec));
        EXPECT_EQ(row, 14);
        ++row;
        ASSERT_TRUE(WriteDorPowerBlock(app, row, rec));
        EXPECT_EQ(row, 17);
    });
    EXPECT_TRUE(b.Merges.contains("A6:I6"));
    EXPECT_EQ(b.Row(6), QStringList(9, ""));
    EXPECT_EQ(b.Row(7), (QStringList{"机箱温度(℃)", "35", "", "", "", "输出类型设置",
                                     "衰减电平设置", "", ""}));
    EXPECT_TRUE(b.Bold("A7") && b.Bold("F7"));
    EXPECT_TRUE(b.Merges.contains("B7:E7") && b.Merges.contains("G7:I7"));
    EXPECT_EQ(b.Row(10), (QStringList{"1", "1.2", "1310", "光功率正常", "前端A", "", "", "", ""}));
    // The input's note fills column E, merged through I.
    EXPECT_TRUE(b.Merges.contains("E10:I10"));
    EXPECT_EQ(b.Row(13),
              (QStringList{"1", "开关开启", "衰减输出", "107.9", "", "4", "5", "RF1", ""}));
    EXPECT_EQ(b.Row(14),
              (QStringList{"2", "开关关闭", "恒定输出", "100", "101", "2", "", "RF2", ""}));
    // Unlike the transmitter block, this supply row also shows the current, 450.
    EXPECT_EQ(b.Row(17), (QStringList{"1", "+5V电源", "5.1", "450", "", "", "", "", ""}));

    // The chassis line names the first output's setting; without outputs none.
    for (const auto& [outputs, text] : std::vector<std::pair<std::vector<TRecDorOutput>, QString>>{
             {{{1, "", "恒定输出", 0.0, 0.0, 0.0, 0.0, ""}}, "恒定电平设置"}, {{}, ""}}) {
        rec.Outputs = outputs;
        const Book c = Write([&](TExcelApp& app) {
            int row = 1;
            ASSERT_TRUE(WriteDorChassisBlock(app, row, rec));
        });
        EXPECT_EQ(c.Text("G2"), text);
    }
}

// The seven block writers share one signature, so they run in turn from row 6, with each ++row
// starting the next block. The last entry is on row 29 and the cursor ends on 30. The chassis rows
// pair labels and values over A:B, C:E, F:G and H:I, and the line voltage 60.2 in H8 is stored as
// a number.
TEST_F(ReportSheets, OpticalNodeBlocks)
{
    TRecFnPrint rec;
    rec.ChassisTemp = "41";
    rec.Device = {"包含放大器", "低衰减", -3.5, 60.2, "负载分担", 4, 6};
    rec.ReturnLasers = {{1, 30.5, "DFB", 1310, 2.1, 1}};
    rec.OpticalReceivers = {{1, 0.9, "开启", 1}};
    rec.RFPorts = {{1, "自动电平控制", 104.5, 1, "OUT1", "无衰减"}};
    rec.Powers = {Supply(1, 24.1, 2, "+24V"), Supply(2, 60, 1, "60V交流"),
                  Supply(3, 23.9, 2, "+24V")};
    rec.ABSwitches = {{1, "A通道", "强制A通道"}};
    rec.RFActives = {{1, "自动增益控制", 105, 320, 2.5}};
    const Book b = Write([&](TExcelApp& app) {
        int row = 6;
        for (auto block :
             {WriteFnChassisBlock, WriteFnReturnLaserBlock, WriteFnReceiverBlock,
              WriteFnRFPortBlock, WriteFnPowerBlock, WriteFnABSwitchBlock, WriteFnRFActiveBlock}) {
            ASSERT_TRUE(block(app, row, rec));
            ++row;
        }
        EXPECT_EQ(row, 30);
    });
    EXPECT_EQ(b.Row(7), (QStringList{"机箱温度(℃)", "", "41", "", "", "是否包含放大器", "",
                                     "包含放大器", ""}));
    EXPECT_EQ(b.Row(10), (QStringList{"下行电平衰减设置(dBuV)", "", "6", "", "",
                                      "上行电平衰减设置(dBuV)", "", "4", ""}));
    EXPECT_EQ(b.Types["H8"].toString(), "n");
    EXPECT_EQ(b.Text("H8"), "60.2");
    for (const char* m : {"A7:B7", "C7:E7", "F7:G7", "H7:I7", "A10:B10"})
        EXPECT_TRUE(b.Merges.contains(m)) << m;
    EXPECT_EQ(b.Row(13), (QStringList{"1", "30.5", "DFB", "1310", "2.1", "1", "", "", ""}));
    EXPECT_TRUE(b.Merges.contains("G13:I13"));
    EXPECT_EQ(b.Row(16), (QStringList{"1", "0.9", "开启", "1", "", "", "", "", ""}));
    EXPECT_EQ(b.Row(19),
              (QStringList{"1", "自动电平控制", "104.5", "1", "OUT1", "无衰减", "", "", ""}));
    // Two supplies to a row, the row's index the device's index of its first.
    EXPECT_EQ(b.Row(22),
              (QStringList{"1", "+24V电源", "24.1", "60V交流电源", "60", "", "", "", ""}));
    EXPECT_EQ(b.Row(23), (QStringList{"3", "+24V电源", "23.9", "", "", "", "", "", ""}));
    // A lone supply leaves the rest of its row, F to I, as one merged cell.
    EXPECT_TRUE(b.Merges.contains("F23:I23"));
    EXPECT_EQ(b.Row(26), (QStringList{"1", "A通道", "强制A通道", "", "", "", "", "", ""}));
    // A single RF working channel is printed.
    EXPECT_EQ(b.Text("A27"), "RF工作通道");
    EXPECT_EQ(b.Row(29), (QStringList{"1", "自动增益控制", "105", "320", "2.5", "", "", "", ""}));

    // Without working channels the block is left out and the cursor stays.
    rec.RFActives.clear();
    Write([&](TExcelApp& app) {
        int row = 3;
        EXPECT_TRUE(WriteFnRFActiveBlock(app, row, rec));
        EXPECT_EQ(row, 3);
        // LastRow 0 shows that nothing at all was written to the fresh sheet.
        EXPECT_EQ(app.ActiveSheet().LastRow(), 0);
    });
}

// The downstream receiver's export widths are set on a sheet, and each width read back must be
// within 0.8 of the expected value. Every column gets alignment -4131, which the check on C1
// expects to read back as left.
TEST_F(ReportSheets, ColumnsTakeTheReportWidthsAndAlignment)
{
    const TReportLayout& layout = ReportLayout(TReportKind::DownstreamReceiver);
    TReportAligns left;
    left.fill(-4131);
    const Book b = Write([&](TExcelApp& app) {
        SetSheetColumns(app, layout.ExportWidths, left);
        app.ActiveSheet().SetText(1, 3, "x");
    });
    const QJsonObject widths = b.All["widths"].toObject();
    const double expected[] = {12.5, 11.5, 12, 15, 15, 13.5, 13.5, 8, 8};
    for (int c = 0; c < 9; ++c)
        EXPECT_NEAR(widths[QString(QLatin1Char('A' + c))].toDouble(), expected[c], 0.8) << c;
    EXPECT_EQ(b.All["align"]["C1"].toString(), "left");
}

// HALVEX_HOME points at a temporary directory for this test and is unset at the end. The fan block
// fails because its entry row is past the last row of the sheet. It returns false, the session is
// no longer active, and the log holds a line naming the failing block.
TEST_F(ReportSheets, AFailingBlockClosesTheSessionAndLogsItsSource)
{
    QTemporaryDir home;
    qputenv("HALVEX_HOME", home.path().toUtf8() + "/");
    TRecOtdPrint rec;
    rec.Fans = {{1, "正常", 1.0, "开启", "F"}};
    TExcelApp app;
    ASSERT_TRUE(StartExcel(app));
    int row = TSheet::MaxRow; // the entry row falls off the sheet
    EXPECT_FALSE(WriteOtdFanBlock(app, row, rec));
    EXPECT_FALSE(app.Active());
    QFile log(GetLogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << GetLogFileName().toStdString();
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("光发平台风扇模块Excel打印/输出出错"));
    qunsetenv("HALVEX_HOME");
}
