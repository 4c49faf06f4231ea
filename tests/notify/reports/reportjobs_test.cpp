// The report jobs end to end: a simulated device read on the job's thread,
// the workbook saved through the desk and read back by openpyxl; a device
// that does not answer fails the job before any workbook is made.
#include "core/base/globals.h"
#include "core/db/queries.h"
#include "core/devices/familytables.h"
#include "notify/reports/reportjobs.h"
#include "tests/core/jobs/simdbtest.h"
#include "tests/notify/sheets/sheetpeers.h"
#include "tests/support/fakeagent.h"

#include <QFile>
#include <QJsonArray>
#include <QSet>

namespace {

// The simulator is started once for the whole suite with the otd and dor data. Each test then adds
// a test desk and three stations on the simulator's target: stations 1 and 2 are read through
// community otd, station 3 through dor.
class ReportJobs : public SimDbTest
{
public:
    static void SetUpTestSuite() { StartSim({"otd", "dor"}); }

protected:
    void SetUp() override
    {
        SimDbTest::SetUp();
        // When the base setup failed fatally there is no database to insert into, so the rest of
        // the setup is skipped.
        if (HasFatalFailure())
            return;
        Desk = std::make_shared<TTestSheetDesk>();
        OldDesk = SetSheetDesk(Desk);
        Exec("INSERT INTO nm_SubArea (SubAreaId, SubAreaName) VALUES (1, '一号机房')");
        Device(1, 1, 6, "otd", "光发平台A");
        Device(2, 2, 6, "otd", "光发单机B");
        Device(3, 3, 9, "dor", "下行光收C");
    }
    void TearDown() override
    {
        // The desk replaced in SetUp is restored before the database is torn down.
        SetSheetDesk(OldDesk);
        DbTest::TearDown();
    }
    // devtype goes into Devtype and kind into SORT_INDEX, and the community is stored in mac. The
    // model is "M" plus the id, so station 2 gets "M2", and every station has the same install
    // date, which the reports show in row 4.
    void Device(int id, int devtype, int kind, const QString& community, const QString& name)
    {
        Exec(
            QStringLiteral("INSERT INTO Devicestation (id, parentid, SORT_INDEX, Devtype, ip, mac, "
                           "address, name, model, fixdate, Manufacturer, del) VALUES (%1, 1, %2, "
                           "%3, '%4', '%5', '中心', '%6', 'M%1', '2008-03-15 00:00:00', '厂家', 0)")
                .arg(id)
                .arg(kind)
                .arg(devtype)
                .arg(Sim->Target(), community, name));
    }
    // Numbers print with up to 15 significant digits, so 45.2 reads "45.2" and 3200 reads "3200";
    // an absent cell gives "".
    static QStringList Row(const QJsonObject& cells, int row)
    {
        QStringList out;
        for (char c = 'A'; c <= 'I'; ++c) {
            const QJsonValue v = cells[QString(QLatin1Char(c)) + QString::number(row)];
            out << (v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toString());
        }
        return out;
    }

    std::shared_ptr<TTestSheetDesk> Desk;
    std::shared_ptr<ISheetDesk> OldDesk;
};

} // namespace

// The platform (mode 1) and the single unit (mode 2) share one layout, except that the platform's
// module row has one more column, the "0" after the index. In mode 2 the remaining values sit one
// column further left and the last cell of the row stays empty.
TEST_F(ReportJobs, TransmitterExportsInBothModes)
{
    struct Case
    {
        int Station, Mode;
        QString Title;
        QStringList ModuleRow;
        double WidthA;
    } cases[] = {
        {1, 1, "光发平台运行状态", {"1", "0", "10", "780", "25", "45.2", "3.5", "", ""}, 9},
        {2, 2, "光发单机运行状态", {"1", "10", "780", "25", "45.2", "3.5", "", "", ""}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        Desk->SaveAs = Home() + QStringLiteral("otd%1.xlsx").arg(c.Mode);
        EXPECT_EQ(RunOtdReportExport(c.Station, c.Mode, "wait").Outcome, TJobOutcome::Done);
        // JobResult is set by the job and must be true after a finished export.
        EXPECT_TRUE(JobResult);
        const QJsonObject book = ReadWorkbook(Desk->SaveAs);
        ASSERT_FALSE(book.isEmpty());
        const QJsonObject cells = book["cells"].toObject();
        EXPECT_EQ(cells["A1"].toString(), c.Title);
        EXPECT_EQ(book["header"].toString(), c.Title);
        EXPECT_EQ(book["footer"].toString(), "第&P页");
        EXPECT_TRUE(book["grid"].toBool());
        // Column G of rows 3 and 4 holds the model and the install date, both taken from the
        // station row.
        EXPECT_EQ(Row(cells, 3)[6], "M" + QString::number(c.Station));
        EXPECT_EQ(Row(cells, 4)[6], "2008年03月15日");
        EXPECT_EQ(Row(cells, 6)[0], "光发模块");
        EXPECT_EQ(Row(cells, 8), c.ModuleRow);
        EXPECT_EQ(Row(cells, 9)[0], "风扇模块");
        EXPECT_EQ(Row(cells, 11), (QStringList{"1", "正常", "3200", "开启", "0", "", "", "", ""}));
        EXPECT_EQ(Row(cells, 15),
                  (QStringList{"1", "+5V电源", "5.2", "+24V电源", "24.3", "", "", "", ""}));
        EXPECT_EQ(book["maxrow"].toInt(), 15);
        // The width read back is compared within 0.8 rather than exactly.
        EXPECT_NEAR(book["widths"]["A"].toDouble(), c.WidthA, 0.8);
        EXPECT_EQ(book["align"]["B8"].toString(), "left");
    }
}

// The same station is exported and then printed, so the exported workbook and the previewed sheet
// can be compared with each other.
TEST_F(ReportJobs, DownstreamReceiverExportAndPrint)
{
    Desk->SaveAs = Home() + "dor.xlsx";
    ASSERT_EQ(RunDorReportExport(3, "wait").Outcome, TJobOutcome::Done);
    const QJsonObject book = ReadWorkbook(Desk->SaveAs);
    ASSERT_FALSE(book.isEmpty());
    const QJsonObject cells = book["cells"].toObject();
    EXPECT_EQ(cells["A1"].toString(), "下行光收运行状态");
    EXPECT_EQ(Row(cells, 7)[0], "机箱温度(℃)");
    EXPECT_EQ(Row(cells, 7)[6], "恒定电平设置");
    EXPECT_EQ(Row(cells, 10), (QStringList{"1", "1.2", "1310", "光功率正常", "", "", "", "", ""}));
    EXPECT_EQ(Row(cells, 14),
              (QStringList{"1", "开关关闭", "恒定输出", "107.9", "108", "4", "", "0", ""}));
    EXPECT_EQ(Row(cells, 18),
              (QStringList{"1", "+5V电源", "5.1", "450", "+24V电源", "24.1", "820", "", ""}));
    // The export width of column B is about 11.5, while the print below uses 12 for the same
    // column.
    EXPECT_NEAR(book["widths"]["B"].toDouble(), 11.5, 0.8);

    // The print shows the same report in the preview, with the print widths.
    Desk->PreviewAnswer = TTestSheetDesk::Preview::Print;
    EXPECT_EQ(RunDorReportPrint(3, "wait"), TJobOutcome::Done);
    EXPECT_EQ(Desk->LastCaption(), "下行光收运行状态");
    const auto sheet = Desk->LastSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->ColumnWidth(2), 12);
    // Row 14, column D carries the same output level as the exported row 14.
    EXPECT_EQ(sheet->DisplayText(14, 4), "107.9");
}

// With no device answering, both the export and the print fail before any sheet is made: the desk
// is never asked for a path, no file appears and no preview is shown. Station 404 has no row at
// all.
TEST_F(ReportJobs, ADeviceThatDoesNotAnswerFailsWithoutAWorkbook)
{
    TScopedPinger silent(std::make_shared<TNeverAnswers>());
    Desk->SaveAs = Home() + "none.xlsx";
    EXPECT_EQ(RunDorReportExport(3, "wait").Outcome, TJobOutcome::Failed);
    EXPECT_FALSE(JobResult);
    EXPECT_EQ(Desk->SaveAsked(), 0);
    EXPECT_FALSE(QFile::exists(Desk->SaveAs));
    EXPECT_EQ(RunOtdReportPrint(404, 2, "wait"), TJobOutcome::Failed);
    EXPECT_EQ(Desk->PreviewsShown(), 0);
}

// Every served cell is its column times 100 plus its row, so column 6 of a table serves 601, which
// row 13 shows in column F. The six count OIDs each read 1. The first scalar reads 41, the chassis
// temperature, and scalar i otherwise reads i, so row 10 shows 7 and 6, the values of scalars 7
// and 6.
TEST_F(ReportJobs, OpticalNodeExportWritesEveryBlockInOrder)
{
    // The optical node has no simulated data: an agent of our own serves one
    // row of each table (cell value = column * 100 + row) and its scalars.
    TFakeAgent agent;
    for (const char* table : {"fnReturnLaserTable", "fnOpticalReceiverTable", "fnRFActiveTable",
                              "fnRFPortTable", "fnABSwitchTable", "fnDCPowerTable"}) {
        const devices::TFamilyTable* t = devices::FindFamilyTable(QString::fromLatin1(table));
        ASSERT_NE(t, nullptr) << table;
        for (int column : t->columns)
            agent.SetValue(t->CellOid(column, 1), QString::number(column * 100 + 1), 0x02);
    }
    for (const char* count : {"10.2.0", "10.4.0", "10.7.0", "10.9.0", "10.12.0", "10.17.0"})
        agent.SetValue(devices::EOid(QString::fromLatin1(count)), "1", 0x02);
    const QStringList scalars = devices::FnScalarGroup();
    for (int i = 0; i < scalars.size(); ++i)
        agent.SetValue(scalars[i], QString::number(i == 0 ? 41 : i), 0x02);
    // No fixdate is given, so row 4's date cell stays empty; the fake agent's community goes into
    // mac.
    Exec(QStringLiteral("INSERT INTO Devicestation (id, parentid, SORT_INDEX, Devtype, ip, mac, "
                        "name, del) VALUES (4, 1, 10, 4, '%1', 'public', '光工作站D', 0)")
             .arg(agent.Target()));

    Desk->SaveAs = Home() + "fn.xlsx";
    ASSERT_EQ(RunFnReportExport(4, "wait").Outcome, TJobOutcome::Done);
    const QJsonObject book = ReadWorkbook(Desk->SaveAs);
    ASSERT_FALSE(book.isEmpty());
    const QJsonObject cells = book["cells"].toObject();
    EXPECT_EQ(cells["A1"].toString(), "光工作站运行状态");
    EXPECT_EQ(Row(cells, 4)[6], "") << "no installation date";
    // Chassis rows 7 to 10, then one row per block.
    EXPECT_EQ(Row(cells, 7), (QStringList{"机箱温度(℃)", "", "41", "", "", "是否包含放大器", "",
                                          "不包含放大器", ""}));
    EXPECT_EQ(Row(cells, 10)[2], "7");
    EXPECT_EQ(Row(cells, 10)[7], "6");
    EXPECT_EQ(Row(cells, 11)[0], "光发模块");
    EXPECT_EQ(Row(cells, 13)[0], "101");
    EXPECT_EQ(Row(cells, 13)[5], "601") << "the channel column";
    EXPECT_EQ(Row(cells, 14)[0], "光收模块");
    EXPECT_EQ(Row(cells, 17)[0], "RF端口模块");
    EXPECT_EQ(Row(cells, 20)[0], "电源模块");
    EXPECT_EQ(Row(cells, 22)[0], "101");
    EXPECT_EQ(Row(cells, 23)[0], "AB开关");
    EXPECT_EQ(Row(cells, 26)[0], "RF工作通道");
    EXPECT_EQ(Row(cells, 28)[0], "101");
    // Six blocks of three rows each (title, headings, one entry) follow the chassis rows from row
    // 11, so the last entry lands on row 28.
    EXPECT_EQ(book["maxrow"].toInt(), 28);
}

// Column 5 of every receiver row reads 1, which column H shows as 关闭. Every other cell reads
// column times 100 plus row, so the 20.1 in row 8 comes from a served 201. The mask 5 is binary
// 101.
TEST_F(ReportJobs, ReceiverPlatformPrintShowsTheFittedSlots)
{
    // Sixteen receiver rows (two per slot) and three supplies from an agent
    // of our own; the slot mask 5 fits slots 0 and 2.
    TFakeAgent agent;
    const devices::TFamilyTable* receivers = devices::FindFamilyTable("uporDeviceTable");
    const devices::TFamilyTable* supplies = devices::FindFamilyTable("uporDCPowerTable");
    ASSERT_TRUE(receivers && supplies);
    for (int row = 1; row <= 16; ++row)
        for (int column : receivers->columns)
            agent.SetValue(receivers->CellOid(column, row),
                           QString::number(column == 5 ? 1 : column * 100 + row), 0x02);
    for (int row = 1; row <= 3; ++row)
        for (int column : supplies->columns)
            agent.SetValue(supplies->CellOid(column, row), QString::number(column * 100 + row),
                           column == 4 ? 0x04 : 0x02);
    agent.SetValue(devices::EOid("8.4.0"), "3", 0x02);
    agent.SetValue(devices::UporStatusOid(), "5", 0x02);
    agent.SetValue(devices::InternalTemperatureOid(), "30", 0x02);
    Exec(QStringLiteral("INSERT INTO Devicestation (id, parentid, SORT_INDEX, Devtype, ip, mac, "
                        "name, del) VALUES (5, 1, 8, 7, '%1', 'public', '上行光收平台E', 0)")
             .arg(agent.Target()));

    ASSERT_EQ(RunZKTReportPrint(5, "wait"), TJobOutcome::Done);
    // The preview caption and the sheet's title and header differ in their last character.
    EXPECT_EQ(Desk->LastCaption(), "光收平台运行状况");
    const auto sheet = Desk->LastSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->DisplayText(1, 1), "光收平台运行状态");
    EXPECT_EQ(sheet->Page().CenterHeader, "光收平台运行状态");
    EXPECT_EQ(sheet->ColumnWidth(2), 12);
    auto row = [&](int r) {
        QStringList out;
        for (int c = 1; c <= 9; ++c)
            out << sheet->DisplayText(r, c);
        return out;
    };
    EXPECT_EQ(row(6), (QStringList{"双路光收模块", "", "", "", "", "", "", "", ""}));
    // Slot 0: receivers 1 and 2; slot 1 absent; slot 2: receivers 5 and 6,
    // under the index of its own first receiver.
    EXPECT_EQ(row(8), (QStringList{"101", "20.1", "", "", "20.2", "", "", "关闭", ""}));
    EXPECT_EQ(row(9), QStringList(9, ""));
    EXPECT_EQ(row(10), (QStringList{"105", "20.5", "", "", "20.6", "", "", "关闭", ""}));
    EXPECT_EQ(row(11)[0], "电源模块");
    EXPECT_EQ(row(13),
              (QStringList{"1", "401电源", "20.1", "301", "402电源", "20.2", "302", "", ""}));
    EXPECT_EQ(row(14), (QStringList{"3", "403电源", "20.3", "303", "", "", "", "", ""}));
}
