// The alarm-list jobs against a fixture database: the export reads the
// window's statement again on its own thread and openpyxl reads the workbook
// back; the print fills the sheet from the rows as shown and pdftotext reads
// the printed pages.
#include "core/alarm/alarmexportsql.h"
#include "core/base/globals.h"
#include "core/db/queries.h"
#include "core/ui/udbgrid.h"
#include "notify/sheets/alarmjobs.h"
#include "tests/notify/sheets/sheetpeers.h"
#include "tests/support/dbfixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QStandardItemModel>

#include <cerrno>
#include <functional>

namespace {

const QString Laser = QStringLiteral("1.3.6.1.4.1.39652.1.99.1.10");
const QString Temperature = QStringLiteral("1.3.6.1.4.1.39652.1.99.2.12");

// Fixture database: two stations, one module on station 1, two Mibnote entries, four history rows
// and two current alarms. TMPDIR is moved to a folder under Home(), and the sheet desk is swapped
// for a test desk whose save answer, preview answer and PDF file each test sets.
class AlarmJobs : public DbTest
{
protected:
    void SetUp() override
    {
        // Runs before any insert below, so every Exec has the fixture's database to write to.
        DbTest::SetUp();
        // A temporary folder of its own, so leftovers are this test's.
        OldTmp = qgetenv("TMPDIR");
        QDir(Home()).mkpath("tmp");
        // QDir::tempPath() follows TMPDIR on Unix, so TemporaryWorkbooks sees only files this
        // test's jobs leave behind.
        qputenv("TMPDIR", (Home() + "tmp").toUtf8());
        Desk = std::make_shared<TTestSheetDesk>();
        // SetSheetDesk hands back the desk it replaces; TearDown puts that one back.
        OldDesk = SetSheetDesk(Desk);
        // Station 1 has Devtype 6 and station 2 has Devtype 9; the filter cases select by these
        // kinds.
        Exec("INSERT INTO Devicestation (id, SORT_INDEX, Devtype, ip, mac, address, name, del) "
             "VALUES (1, 6, 6, '10.0.0.1', 'public', 'A栋三楼', '发射机1', 0)");
        Exec("INSERT INTO Devicestation (id, SORT_INDEX, Devtype, ip, mac, address, name, del) "
             "VALUES (2, 9, 9, '10.0.0.2', 'public', 'B栋', '接收机2', 0)");
        // Only module 1 of station 1 exists, so history rows with MODULEID 0 or -1 find no module
        // and export with an empty module name.
        Exec("INSERT INTO moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) "
             "VALUES (1, 1, '激光器1', 'Laser 1', 'testModuleTable')");
        // divisionvalue 10 makes the raw 125 below show as 12.5, and 130 as 13.
        Exec("INSERT INTO Mibnote (SORT_INDEX, Oid, NAME, LALBEL, LALBELe, basalunit, "
             "divisionvalue, tablename) VALUES (6, '" +
             Laser + "', 'power', '输出光功率', 'Output power', 'dBm', 10, 'testModuleTable')");
        // Divisor 1 leaves temperature values as stored, so 45 shows as 45.
        Exec("INSERT INTO Mibnote (SORT_INDEX, Oid, NAME, LALBEL, LALBELe, basalunit, "
             "divisionvalue, tablename) VALUES (6, '" +
             Temperature + "', 'temp', '机内温度', 'Temperature', '℃', 1, '')");
        // History: a module alarm, a device-level alarm, a lost connection,
        // and one row outside the dates asked for.
        History(1, Laser, 3, 125, "2026-12-01 10:00:00", 1);
        // State 2 is the one the expectations show as 极高告警 or HIHI alarm; module 0 has no
        // moduleinfo row.
        History(1, Temperature, 2, 45, "2026-12-01 11:00:00", 0);
        // A lost connection: empty OID and module -1, so content, value and unit come out blank
        // and only the state text is filled.
        History(2, "", 9, 0, "2026-12-01 09:00:00", -1);
        // 20 November lies outside December(), so it counts only where dates are not filtered, as
        // in the printed-pages test.
        History(1, Laser, 3, 130, "2026-11-20 10:00:00", 1);
        // Current alarms: one module alarm and one lost connection.
        Exec("INSERT INTO currentAlarmTb (ID, StationID, ip, currentAlarmOID, mdindex, "
             "currentAlarmType, currentAlarmState, currentAlarmValue, happentime) VALUES "
             "(1, 1, '10.0.0.1', '" +
             Laser + "', 1, 3, '高告警', '125', '2026-12-02 08:00:00')");
        // NULL OID, mdindex -1 and an empty value; at 07:00 it comes before the 08:00 alarm, so
        // the time-ordered export lists it first.
        Exec("INSERT INTO currentAlarmTb (ID, StationID, ip, currentAlarmOID, mdindex, "
             "currentAlarmType, currentAlarmState, currentAlarmValue, happentime) VALUES "
             "(2, 2, '10.0.0.2', NULL, -1, 9, '断开连接', '', '2026-12-02 07:00:00')");
    }

    void TearDown() override
    {
        // The desk is restored first and the database last, the reverse of SetUp; LanguageName is
        // cleared because the print test sets it per case.
        SetSheetDesk(OldDesk);
        LanguageName.clear();
        if (OldTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", OldTmp);
        DbTest::TearDown();
    }

    void Exec(const QString& sql)
    {
        // An ASSERT in a void helper only leaves Exec, not the test; the failing statement is
        // streamed into the message.
        TQuery q;
        ASSERT_TRUE(ExcuteQuery(q, SqlStatement(sql), true)) << sql.toStdString();
    }

    void History(int station, const QString& oid, int state, int value, const char* when,
                 int module)
    {
        // Each chained arg fills the lowest %n still left, so the calls must follow the order %1
        // to %6; an empty oid is stored as '' rather than NULL.
        Exec(QStringLiteral("INSERT INTO trapAlarmRecord (StationID, MIBPOID, currentAlarmState, "
                            "currentAlarmValue, happenDate, MODULEID) VALUES (%1, '%2', %3, %4, "
                            "'%5', %6)")
                 .arg(station)
                 .arg(oid)
                 .arg(state)
                 .arg(value)
                 .arg(QString::fromLatin1(when))
                 .arg(module));
    }

    // Baseline filter: 1 to 2 December, every module state 1 to 7 and both connection states 8 and
    // 9 ticked; each case changes a copy of it.
    static THistoryFilter December()
    {
        THistoryFilter f;
        f.Begin = QDate(2026, 12, 1);
        f.End = QDate(2026, 12, 2);
        f.ModuleStates = {7, 6, 5, 2, 4, 3, 1};
        f.ConnectionStates = {9, 8};
        return f;
    }

    static int TemporaryWorkbooks()
    {
        // Counts the workbook temporaries in the temporary folder by their file-name pattern.
        return QDir(QDir::tempPath())
            .entryList({QStringLiteral("halvex-sheet-*")}, QDir::Files)
            .size();
    }

    static TAlarmRows Rows(const QStringList& fields, std::vector<QVariantList> rows)
    {
        // The rows are moved in, so callers can pass temporaries without a copy.
        TAlarmRows r;
        r.Fields = fields;
        r.Rows = std::move(rows);
        return r;
    }

    bool LogHas(const QString& text) const
    {
        // True if any log line contains the text anywhere, not only as a whole line.
        for (const QString& line : LogLines())
            if (line.contains(text))
                return true;
        return false;
    }

    // Scripted test desk: SaveAs is the answer to the save dialog, PreviewAnswer the preview's,
    // PdfFile where printed pages go.
    std::shared_ptr<TTestSheetDesk> Desk;
    std::shared_ptr<ISheetDesk> OldDesk;
    QByteArray OldTmp;
};

QStringList RowTexts(const QJsonObject& cells, int row)
{
    QStringList out;
    for (QChar c = u'A'; c <= u'I'; c = QChar(c.unicode() + 1)) {
        const QJsonValue v = cells[QString(c) + QString::number(row)];
        out << (v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toString());
    }
    return out;
}

} // namespace

// Runs the history export once per language and checks the workbook's title, page setup, headings,
// row order, number types and widths.
TEST_F(AlarmJobs, HistoryExportWritesEveryKindOfRowInTimeOrderInBothLanguages)
{
    struct Case
    {
        bool English;
        QStringList Headings;
        QStringList Module, Device, Connection;
    };
    // Headings, module names and state and content texts change with the language, while
    // addresses, device names, values and times come from the database as stored.
    const Case cases[] = {
        {false,
         {"设备地址", "设备名称", "IP地址", "模块名称", "告警状态", "告警内容", "告警值", "单位",
          "告警时间"},
         {"A栋三楼", "发射机1", "10.0.0.1", "激光器1", "高告警", "输出光功率", "12.5", "dBm",
          "2026-12-01 10:00:00"},
         {"A栋三楼", "发射机1", "10.0.0.1", "", "极高告警", "机内温度", "45", "℃",
          "2026-12-01 11:00:00"},
         {"B栋", "接收机2", "10.0.0.2", "", "断开连接", "", "", "", "2026-12-01 09:00:00"}},
        {true,
         {"Address", "Caption", "IP", "AlarmModule", "Status", "Content", "AlarmValue", "Unit",
          "AlarmTime"},
         {"A栋三楼", "发射机1", "10.0.0.1", "Laser 1", "HI alarm", "Output power", "12.5", "dBm",
          "2026-12-01 10:00:00"},
         {"A栋三楼", "发射机1", "10.0.0.1", "", "HIHI alarm", "Temperature", "45", "℃",
          "2026-12-01 11:00:00"},
         {"B栋", "接收机2", "10.0.0.2", "", "Disconnected", "", "", "", "2026-12-01 09:00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.English ? "english" : "chinese");
        // Each language saves to its own file, so the second case cannot read back the first one's
        // workbook.
        Desk->SaveAs = Home() + (c.English ? "history-en.xlsx" : "history-zh.xlsx");
        const QString title = HistoryJobTitle(QDate(2026, 12, 1), QDate(2026, 12, 2), c.English);
        const TJobOutcome outcome =
            RunAlarmExport(HistoryExportStatement(December(), c.English), title,
                           TAlarmListKind::History, HistoryExportWaitText(c.English, false))
                .Outcome;
        ASSERT_EQ(outcome, TJobOutcome::Done);
        // JobResult is the global the job sets on success; the desk records that its dialog was
        // opened on the UI thread although the statement ran on another.
        EXPECT_TRUE(JobResult);
        EXPECT_TRUE(Desk->OnUiThread());
        EXPECT_EQ(Desk->LastTitle(), QStringLiteral("文件导出"));
        EXPECT_TRUE(Desk->LastFilter().contains("*.xlsx"));

        const QJsonObject book = ReadWorkbook(Desk->SaveAs);
        ASSERT_FALSE(book.isEmpty());
        const QJsonObject cells = book["cells"].toObject();
        EXPECT_EQ(cells["A1"].toString(), title);
        // The title spans A to I, the width of the nine columns.
        EXPECT_EQ(book["merges"].toArray(), QJsonArray{"A1:I1"});
        EXPECT_EQ(book["fonts"].toObject()["A1"].toArray()[2].toBool(), true);
        EXPECT_EQ(book["header"].toString(), QStringLiteral("HFC历史告警"));
        EXPECT_EQ(book["footer"].toString(), QStringLiteral("第&P页"));
        EXPECT_TRUE(book["grid"].toBool());
        // Rows follow the alarm time, 09:00, 10:00, 11:00, not the insertion order, so the
        // connection row comes before the module row.
        EXPECT_EQ(RowTexts(cells, 2), c.Headings);
        EXPECT_EQ(RowTexts(cells, 3), c.Connection);
        EXPECT_EQ(RowTexts(cells, 4), c.Module);
        EXPECT_EQ(RowTexts(cells, 5), c.Device);
        // Five rows: title, headings and the three December rows.
        EXPECT_EQ(book["maxrow"].toInt(), 5) << "the November row is outside the dates";
        // G4 holds 12.5; type "n" means openpyxl reads it as a number, not as text.
        EXPECT_EQ(book["types"].toObject()["G4"].toString(), "n");
        // The widths fit the contents instead of the layout's 18, 20, ...
        const double a = book["widths"].toObject()["A"].toDouble();
        // Column A holds short addresses such as "A栋三楼", so its fitted width falls between 8 and
        // 14.
        EXPECT_GT(a, 8);
        EXPECT_LT(a, 14);
    }
}

// Each case changes one part of December() and counts the rows the history statement returns on
// this thread.
TEST_F(AlarmJobs, HistoryExportStatementAppliesTheWindowsFilters)
{
    // A connection row stored with a two-digit year late on the last day.
    History(2, "", 8, 0, "26-12-02 23:30:00", -1);
    using Change = std::function<void(THistoryFilter&)>;
    // Expected counts with the extra row: no filter gives the three 1 December rows plus the late
    // 2 December one, 4. DevType 6 keeps station 1's two rows; an IP padded with blanks still
    // matches, while "10.0.0" is not an address and is ignored, leaving 4.
    const struct
    {
        const char* Name;
        Change Apply;
        int Rows;
    } cases[] = {
        {"no filter", [](THistoryFilter&) {}, 4},
        {"kind of the transmitter", [](THistoryFilter& f) { f.DevType = 6; }, 2},
        {"kind of the receiver", [](THistoryFilter& f) { f.DevType = 9; }, 2},
        {"address", [](THistoryFilter& f) { f.DeviceIp = " 10.0.0.2 "; }, 2},
        {"address that is not one", [](THistoryFilter& f) { f.DeviceIp = "10.0.0"; }, 4},
        {"name", [](THistoryFilter& f) { f.DeviceName = "发射机1"; }, 2},
        {"no module state ticked", [](THistoryFilter& f) { f.ModuleStates.clear(); }, 2},
        {"module state 3 only", [](THistoryFilter& f) { f.ModuleStates = {3}; }, 3},
        {"no connection state ticked", [](THistoryFilter& f) { f.ConnectionStates.clear(); }, 2},
        {"connection state 9 only", [](THistoryFilter& f) { f.ConnectionStates = {9}; }, 3},
        {"first day only", [](THistoryFilter& f) { f.End = QDate(2026, 12, 1); }, 3},
        {"last day to its end", [](THistoryFilter& f) { f.Begin = QDate(2026, 12, 2); }, 1},
        {"begin after end", [](THistoryFilter& f) { f.Begin = QDate(2026, 12, 3); }, 0},
        {"kind and state",
         [](THistoryFilter& f) {
             // Station 1 with state 2 keeps only the temperature row: 1.
             f.DevType = 6;
             f.ModuleStates = {2};
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh copy each time, so no case's change carries into the next.
        THistoryFilter f = December();
        c.Apply(f);
        DataSet data;
        ASSERT_TRUE(ReopenDataSet(data, HistoryExportStatement(f, false), true));
        EXPECT_EQ(data.RecordCount(), c.Rows);
    }
}

// Exports the current alarms and checks the title, the header and both rows.
TEST_F(AlarmJobs, CurrentExportListsLiveAlarmsUnderItsOwnCaption)
{
    // No extension given; the workbook is read back from current.xlsx.
    Desk->SaveAs = Home() + "current";
    const QString title = CurrentExportTitle(QDateTime(QDate(2026, 12, 14), QTime(9, 30)), false);
    // Date and time separated by two spaces, followed by the caption.
    EXPECT_EQ(title, QStringLiteral("2026-12-14  09:30:00当前的告警"));
    ASSERT_EQ(RunAlarmExport(CurrentExportStatement(false), title, TAlarmListKind::Current,
                             CurrentExportWaitText(false, false))
                  .Outcome,
              TJobOutcome::Done);
    // A name without an extension is saved as a workbook file.
    const QJsonObject book = ReadWorkbook(Home() + "current.xlsx");
    ASSERT_FALSE(book.isEmpty());
    const QJsonObject cells = book["cells"].toObject();
    EXPECT_EQ(book["header"].toString(), QStringLiteral("HFC当前告警"));
    // The 07:00 lost connection comes before the 08:00 alarm, as in the history export.
    EXPECT_EQ(RowTexts(cells, 3), (QStringList{"B栋", "接收机2", "10.0.0.2", "", "断开连接", "", "",
                                               "", "2026-12-02 07:00:00"}));
    // The current alarm's value stays 125: unlike history rows, it is not divided by the laser's
    // 10.
    EXPECT_EQ(RowTexts(cells, 4),
              (QStringList{"A栋三楼", "发射机1", "10.0.0.1", "激光器1", "高告警", "输出光功率",
                           "125", "dBm", "2026-12-02 08:00:00"}));
    // Title, headings and two alarms.
    EXPECT_EQ(book["maxrow"].toInt(), 4);
}

// Checks that each divided value lands in the workbook as the exact double of its decimal and that
// HistoryAlarmValueText prints the same decimal.
TEST_F(AlarmJobs, HistoryExportValuesAreTheDecimalsThePrintShowsAsNumbers)
{
    // Raw values over the laser's divisor 10 and the temperature's 1; read
    // back by openpyxl, each cell must be the very number its decimal names.
    const struct
    {
        int Raw;
        const char* Oid;
        int Module;
        double Value;
    } cases[] = {
        {-97, "laser", 1, -9.7},     {-46, "laser", 1, -4.6}, {-999, "laser", 1, -99.9},
        {12345, "laser", 1, 1234.5}, {3, "laser", 1, 0.3},    {-7, "temp", 0, -7},
    };
    // Emptied so the only rows on 5 December are these six.
    Exec("DELETE FROM trapAlarmRecord");
    // Each row gets its own second, so the time order equals the case order and case i lands on
    // row 3 + i.
    int second = 0;
    for (const auto& c : cases)
        History(1, QString::fromLatin1(c.Oid) == "laser" ? Laser : Temperature, 3, c.Raw,
                qPrintable(QStringLiteral("2026-12-05 10:00:%1").arg(second++, 2, 10, QChar('0'))),
                c.Module);
    THistoryFilter f = December();
    // Begin equal to End selects that single day.
    f.Begin = f.End = QDate(2026, 12, 5);
    Desk->SaveAs = Home() + "values.xlsx";
    ASSERT_EQ(
        RunAlarmExport(HistoryExportStatement(f, false), "t", TAlarmListKind::History, "w").Outcome,
        TJobOutcome::Done);
    const QJsonObject book = ReadWorkbook(Desk->SaveAs);
    const QJsonObject cells = book["cells"].toObject();
    // Row 3 is the first data row, under the title and headings.
    int row = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Raw);
        const QString cell = QStringLiteral("G%1").arg(row++);
        EXPECT_EQ(book["types"].toObject()[cell].toString(), "n");
        const QJsonValue v = cells[cell];
        ASSERT_TRUE(v.isDouble());
        // Exact equality: -97 over 10 must read back as the same double as the literal -9.7; the
        // 17-digit text in the message shows any last-digit difference.
        EXPECT_EQ(v.toDouble(), c.Value) << QString::number(v.toDouble(), 'g', 17).toStdString();
        // Module 1 rows are the laser's and use divisor 10, module 0 the temperature's divisor 1;
        // -999 gives "-99.9" and -7 gives "-7".
        EXPECT_EQ(HistoryAlarmValueText(c.Raw, c.Module ? 10 : 1),
                  QString::number(c.Value, 'g', 15));
    }
}

// With no state ticked no row matches; the workbook must still carry the title and the headings.
TEST_F(AlarmJobs, EmptyResultKeepsTitleAndFieldNames)
{
    Desk->SaveAs = Home() + "empty.xlsx";
    THistoryFilter f = December();
    f.ModuleStates.clear();
    f.ConnectionStates.clear(); // nothing ticked: nothing matches
    ASSERT_EQ(
        RunAlarmExport(HistoryExportStatement(f, false), "t", TAlarmListKind::History, "w").Outcome,
        TJobOutcome::Done);
    const QJsonObject book = ReadWorkbook(Desk->SaveAs);
    // Only the title and heading rows exist.
    EXPECT_EQ(book["maxrow"].toInt(), 2);
    EXPECT_EQ(book["cells"].toObject()["A2"].toString(), QStringLiteral("设备地址"));
}

TEST_F(AlarmJobs, ExportPastASheetsRowsGoesOnOntoFurtherSheetsEachWithTheHeadings)
{
    // Eight more rows on 2 December from 00:30 to 07:30, cycling states 1 to 5, giving eleven data
    // rows with the three of 1 December.
    for (int i = 0; i < 8; ++i) {
        // The single-digit hour after a literal 0 works only because i stays below 10.
        const QByteArray when = QStringLiteral("2026-12-02 0%1:30:00").arg(i).toLatin1();
        History(1, Laser, 1 + i % 5, 100 + i, when.constData(), 1);
    }
    // Exports with a cap on rows per sheet, each cap to its own file, and returns every sheet's
    // rows.
    const auto exportWith = [&](int sheetRows) {
        Desk->SaveAs = Home() + QStringLiteral("rows-%1.xlsx").arg(sheetRows);
        TAlarmExportJob job(HistoryExportStatement(December(), false), "t", TAlarmListKind::History,
                            sheetRows);
        EXPECT_EQ(job.Run(), TJobOutcome::Done);
        return ReadWorkbookSheets(Desk->SaveAs);
    };
    // With the full cap all eleven rows fit on one sheet, which gives the reference headings and
    // data.
    const QJsonArray whole = exportWith(TSheet::MaxRow);
    ASSERT_EQ(whole.size(), 1);
    const QJsonArray wholeRows = whole[0].toObject()["rows"].toArray();
    ASSERT_EQ(wholeRows.size(), 2 + 11) << "title, headings, eleven rows";
    const QJsonValue headings = wholeRows[1];
    EXPECT_EQ(headings.toArray()[0].toString(), QStringLiteral("设备地址"));
    QJsonArray expected;
    for (int r = 2; r < wholeRows.size(); ++r)
        expected.append(wholeRows[r]);

    // The first sheet gives two rows to title and headings, later sheets one to headings. Cap 5
    // gives 2+3, then 1+4 twice: 3+4+4 = 11; cap 3 gives 2+1, then five sheets of 1+2.
    const struct
    {
        int SheetRows;
        std::vector<int> RowsPerSheet;
    } cases[] = {
        {13, {11}},              // just fits: no empty second sheet
        {12, {10, 1}},           // one row over
        {5, {3, 4, 4}},          // the first sheet gives two rows to its title and headings
        {3, {1, 2, 2, 2, 2, 2}}, // many sheets
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.SheetRows);
        const QJsonArray sheets = exportWith(c.SheetRows);
        ASSERT_EQ(sheets.size(), int(c.RowsPerSheet.size()));
        QJsonArray data;
        for (int i = 0; i < sheets.size(); ++i) {
            const QJsonArray rows = sheets[i].toObject()["rows"].toArray();
            // Only the first sheet has a title row above its headings.
            const int head = i == 0 ? 2 : 1;
            ASSERT_EQ(rows.size(), head + c.RowsPerSheet[std::size_t(i)]) << "sheet " << i + 1;
            EXPECT_LE(rows.size(), c.SheetRows);
            if (i == 0)
                EXPECT_EQ(rows[0].toArray()[0].toString(), "t");
            EXPECT_EQ(rows[head - 1], headings) << "sheet " << i + 1;
            for (int r = head; r < rows.size(); ++r)
                data.append(rows[r]);
        }
        // Joining the data rows of all sheets must give back the single-sheet rows exactly.
        EXPECT_EQ(data, expected) << "every row once, in order";
    }
}

// Cancelling the save dialog ends the job as Cancelled, with no file, no temporary and no message
// box.
TEST_F(AlarmJobs, CancelledSaveIsNotSuccessAndLeavesNothing)
{
    const int before = TemporaryWorkbooks();
    // An empty SaveAs makes the test desk answer the dialog with no file.
    Desk->SaveAs.clear();
    EXPECT_EQ(
        RunAlarmExport(CurrentExportStatement(false), "t", TAlarmListKind::Current, "w").Outcome,
        TJobOutcome::Cancelled);
    EXPECT_FALSE(JobResult);
    // The dialog was asked once, so the job ran up to the save before stopping.
    EXPECT_EQ(Desk->SaveAsked(), 1);
    EXPECT_EQ(TemporaryWorkbooks(), before);
    EXPECT_EQ(Prompter->Count(), 0);
}

// Success and failure boxes, with Chinese texts here; Cancelled shows none for either job.
TEST_F(AlarmJobs, OutcomeBoxesSaySuccessOnlyForADoneJob)
{
    const struct
    {
        TJobOutcome Outcome;
        const char16_t* Export;
        const char16_t* Print;
    } cases[] = {
        {TJobOutcome::Done, u"导出成功", u"打印成功"},
        {TJobOutcome::Failed, u"导出失败！", u"打印失败！"},
        {TJobOutcome::Cancelled, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const int before = Prompter->Count();
        // The export's box takes a whole job result, built here from the outcome alone; the
        // print's takes the outcome.
        ShowAlarmExportOutcome({c.Outcome});
        ShowAlarmPrintOutcome(c.Outcome);
        const auto boxes = Prompter->Boxes().mid(before);
        if (!c.Export) {
            EXPECT_TRUE(boxes.isEmpty());
            continue;
        }
        // Export's box first, then print's, in the order they were called.
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_EQ(boxes[0].Text, QString::fromUtf16(c.Export));
        EXPECT_EQ(boxes[1].Text, QString::fromUtf16(c.Print));
        EXPECT_EQ(boxes[0].Caption, QStringLiteral("Sorbalin"));
    }
}

// A file already at the chosen path, even one that is not a workbook, is overwritten without a
// prompt.
TEST_F(AlarmJobs, ExistingFileIsReplacedWithoutAQuestion)
{
    const QString file = Home() + "old.xlsx";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
    }
    Desk->SaveAs = file;
    ASSERT_EQ(
        RunAlarmExport(CurrentExportStatement(false), "t", TAlarmListKind::Current, "w").Outcome,
        TJobOutcome::Done);
    // Read back as a valid workbook: title, headings and the two current alarms.
    EXPECT_EQ(ReadWorkbook(file)["maxrow"].toInt(), 4);
    EXPECT_EQ(Prompter->Count(), 0);
}

// Write failures keep the errno, log it in English and show it in Chinese; a failing statement
// fails before any save dialog.
TEST_F(AlarmJobs, FailuresEndTheJobAsFailedWithOneLogLine)
{
    const int before = TemporaryWorkbooks();
    // A folder that cannot be written: the session is abandoned and logged
    // with the system's reason in English; the box gives it in the interface
    // language; nothing of the file is left.
    QFile plain(Home() + "plain");
    // A plain file, so a path through it as a folder fails with ENOTDIR.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct
    {
        const char* Path;
        int Code;
        const char16_t* Shown;
        const char* Logged;
    } cases[] = {
        {"no-such-folder/x.xlsx", ENOENT, u"导出失败！\n文件或目录不存在",
         "No such file or directory"},
        {"plain/x.xlsx", ENOTDIR, u"导出失败！\n不是目录", "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        Desk->SaveAs = Home() + c.Path;
        const TJobResult result =
            RunAlarmExport(CurrentExportStatement(false), "t", TAlarmListKind::Current, "w");
        EXPECT_EQ(result.Outcome, TJobOutcome::Failed);
        // SystemError carries the errno of the failed write, which the box then turns into text.
        EXPECT_EQ(result.SystemError, c.Code);
        EXPECT_FALSE(JobResult);
        // Both the general save error and the line with the path and the system's reason are
        // logged.
        EXPECT_TRUE(LogHas(QStringLiteral("Excel保存出错")));
        EXPECT_TRUE(LogHas("cannot write " + Desk->SaveAs + ": " + c.Logged));
        EXPECT_FALSE(QFile::exists(Desk->SaveAs));
        const int boxes = Prompter->Count();
        ShowAlarmExportOutcome(result);
        ASSERT_EQ(Prompter->Count(), boxes + 1);
        // The shown text is the failure line, a newline and the reason in the interface language.
        EXPECT_EQ(Prompter->Boxes().last().Text, QString::fromUtf16(c.Shown));
    }
    // No hidden partial file is left in Home().
    EXPECT_TRUE(QDir(Home()).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(TemporaryWorkbooks(), before);

    // A statement that fails: the engine's message is shown once, logged, and
    // no file is asked for.
    const int asked = Desk->SaveAsked();
    const int boxes = Prompter->Count();
    EXPECT_EQ(
        RunAlarmExport(SqlStatement("SELECT * FROM noSuchTable"), "t", TAlarmListKind::History, "w")
            .Outcome,
        TJobOutcome::Failed);
    // Events are processed before counting, so a box delivered through the event loop is counted
    // too.
    ProcessEvents();
    EXPECT_EQ(Prompter->Count(), boxes + 1);
    EXPECT_TRUE(LogHas(QStringLiteral("OpenDataSet")));
    // The save dialog count is unchanged: the statement fails before any file is asked for.
    EXPECT_EQ(Desk->SaveAsked(), asked);
    EXPECT_EQ(TemporaryWorkbooks(), before);
}

namespace {

// Fourteen field names, in the order HistoryRow gives its values; unlike the current ones, they
// include divisionvalue and the state codes.
const QStringList HistoryFields = {"address",
                                   "name",
                                   "ip",
                                   "mdname",
                                   "mdnamee",
                                   "currentAlarmState",
                                   "currentAlarmStateValue",
                                   "currentAlarmStateValuee",
                                   "lalbel",
                                   "lalbele",
                                   "currentAlarmvalue",
                                   "basalunit",
                                   "divisionvalue",
                                   "happendate"};
// Twelve names in CurrentRow's order; there is no divisionvalue, and the time is happentime rather
// than happendate.
const QStringList CurrentFields = {"address",
                                   "name",
                                   "ip",
                                   "mdname",
                                   "mdnamee",
                                   "currentAlarmState",
                                   "currentAlarmStatee",
                                   "lalbel",
                                   "lalbele",
                                   "currentAlarmvalue",
                                   "basalunit",
                                   "happentime"};

// Value sits at index 10 and divisor at index 12; both are variants, so cases can pass text such
// as "12a" or a zero divisor.
QVariantList HistoryRow(const QVariant& value, const QVariant& divisor)
{
    return {"A栋",        "发射机1",
            "10.0.0.1",   "激光器1",
            "Laser 1",    3,
            "高告警",     "HI alarm",
            "输出光功率", "Output power",
            value,        "dBm",
            divisor,      "2026-12-01 10:00:00"};
}

// The value is text "125", and the time is at index 11, which the sort test overwrites.
QVariantList CurrentRow()
{
    return {"A栋",      "发射机1",    "10.0.0.1",     "激光器1", "Laser 1", "高告警",
            "HI alarm", "输出光功率", "Output power", "125",     "dBm",     "2026-12-02 08:00:00"};
}

// Display texts of columns 1 to 9 of one sheet row, the nine printed columns.
QStringList SheetRow(const TSheet& s, int row)
{
    QStringList out;
    for (int c = 1; c <= 9; ++c)
        out << s.DisplayText(row, c);
    return out;
}

} // namespace

// Prints from rows already fetched and checks the sheet handed to the preview: title, styles,
// headings, first row, width and page texts.
TEST_F(AlarmJobs, PrintSheetFromTheRowsShown)
{
    struct Case
    {
        const char* Name;
        TAlarmListKind Kind;
        bool English;
        std::vector<QVariantList> Rows;
        QStringList Headings;
        // Empty means the sheet must end at the headings, row 2.
        QStringList Row3; // empty: no row 3
    };
    const QStringList zh = {"设备地址", "设备名称", "IP地址", "模块名称", "告警状态",
                            "告警内容", "告警值",   "单位",   "告警时间"};
    // These English headings are read from the language file, so they differ from the export's,
    // for example Name instead of Caption.
    const QStringList en = {"Address", "Name",  "IP",   "Module", "Status",
                            "Content", "Value", "Unit", "Time"};
    const Case cases[] = {
        {"empty history", TAlarmListKind::History, false, {}, zh, {}},
        {"empty current, english", TAlarmListKind::Current, true, {}, en, {}},
        {"divisor 10",
         TAlarmListKind::History,
         false,
         {HistoryRow(125, 10)},
         zh,
         {"A栋", "发射机1", "10.0.0.1", "激光器1", "高告警", "输出光功率", "12.5", "dBm",
          "2026-12-01 10:00:00"}},
        {"divisor 0",
         TAlarmListKind::History,
         false,
         {HistoryRow(125, 0)},
         zh,
         {"A栋", "发射机1", "10.0.0.1", "激光器1", "高告警", "输出光功率", "", "dBm",
          "2026-12-01 10:00:00"}},
        {"divisor 10, english",
         TAlarmListKind::History,
         true,
         {HistoryRow(-250, 10)},
         en,
         {"A栋", "发射机1", "10.0.0.1", "Laser 1", "HI alarm", "Output power", "-25", "dBm",
          "2026-12-01 10:00:00"}},
        {"current",
         TAlarmListKind::Current,
         false,
         {CurrentRow()},
         zh,
         {"A栋", "发射机1", "10.0.0.1", "激光器1", "高告警", "输出光功率", "125", "dBm",
          "2026-12-02 08:00:00"}},
        {"current, english",
         TAlarmListKind::Current,
         true,
         {CurrentRow()},
         en,
         {"A栋", "发射机1", "10.0.0.1", "Laser 1", "HI alarm", "Output power", "125", "dBm",
          "2026-12-02 08:00:00"}},
    };
    // The English headings come from a language file of the station folder.
    QDir(Home()).mkpath("language");
    {
        QFile f(Home() + "language/english.lng");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The fontname key also sets the English title's font to Arial; Chinese titles use 宋体.
        f.write("[UserMessage]\n"
                "cs_SetHistoryPrintTitle_deviceaddress=Address\n"
                "cs_SetHistoryPrintTitle_devicename=Name\n"
                "cs_SetHistoryPrintTitle_ipaddress=IP\n"
                "cs_SetHistoryPrintTitle_modelname=Module\n"
                "cs_SetHistoryPrintTitle_alarmstatus=Status\n"
                "cs_SetHistoryPrintTitle_alarmcontent=Content\n"
                "cs_SetHistoryPrintTitle_alarmvalue=Value\n"
                "cs_SetHistoryPrintTitle_unit=Unit\n"
                "cs_SetHistoryPrintTitle_alarmtime=Time\n"
                "cs_SetHistoryPrintTitle_fontname=Arial\n");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // An empty LanguageName keeps the Chinese texts.
        LanguageName = c.English ? QStringLiteral("english") : QString();
        const QStringList& fields =
            c.Kind == TAlarmListKind::History ? HistoryFields : CurrentFields;
        // The title's outer blanks are kept in the preview caption and page header but trimmed
        // from the title cell.
        ASSERT_EQ(RunAlarmPrint(Rows(fields, c.Rows), "  2026-12-01至2026-12-02告警 ", c.Kind, "w"),
                  TJobOutcome::Done);
        EXPECT_TRUE(JobResult);
        const std::optional<TSheet> sheet = Desk->LastSheet();
        ASSERT_TRUE(sheet);
        // Divisor 0 leaves the value cell empty; 125 over 10 shows 12.5, -250 over 10 shows -25,
        // and current values print undivided.
        EXPECT_EQ(sheet->Value(1, 1).toString(), QStringLiteral("2026-12-01至2026-12-02告警"));
        EXPECT_EQ(Desk->LastCaption(), QStringLiteral("  2026-12-01至2026-12-02告警 "));
        const TCellStyle title = sheet->Style(1, 1);
        EXPECT_TRUE(title.Bold);
        EXPECT_EQ(title.FontSize, 22);
        EXPECT_EQ(title.FontName, c.English ? "Arial" : "宋体");
        EXPECT_TRUE(sheet->Style(2, 5).Bold);
        EXPECT_EQ(sheet->Style(3, 7).Align, TSheetAlign::Left);
        EXPECT_EQ(SheetRow(*sheet, 2), c.Headings);
        if (c.Row3.isEmpty())
            EXPECT_EQ(sheet->LastRow(), 2);
        else
            EXPECT_EQ(SheetRow(*sheet, 3), c.Row3);
        // Column 6 holds the alarm content; 26 is its fixed width in the print, unlike the
        // export's fitted widths.
        EXPECT_EQ(sheet->ColumnWidth(6), 26);
        EXPECT_EQ(sheet->Page().CenterHeader, QStringLiteral("  2026-12-01至2026-12-02告警 "));
        EXPECT_EQ(sheet->Page().CenterFooter, QStringLiteral("第&P页"));
    }
}

// The print must take rows in the grid's displayed order, not the data set's.
TEST_F(AlarmJobs, PrintFollowsTheGridsSortOrder)
{
    // One column per current field, so AlarmRowsOf finds each value under its field name.
    QStandardItemModel model(0, CurrentFields.size());
    model.setHorizontalHeaderLabels(CurrentFields);
    for (const char* time : {"2026-12-02 08:00:00", "2026-12-02 06:00:00", "2026-12-02 07:00:00"}) {
        QList<QStandardItem*> items;
        QVariantList row = CurrentRow();
        // Index 11 is happentime; the rows go in as 08:00, 06:00, 07:00.
        row[11] = QString::fromLatin1(time);
        // appendRow gives the items to the model, which deletes them with itself.
        for (const QVariant& v : row)
            items << new QStandardItem(v.toString());
        model.appendRow(items);
    }
    TUDBGrid grid;
    grid.SetDataSet(&model);
    grid.SetColumns({"设备地址", "设备名称"});
    // Column 11 is happentime; the print reads grid.model(), the sorted view, so it sees the order
    // the clicks set.
    grid.TitleClick(11);
    grid.TitleClick(11); // descending

    ASSERT_EQ(RunAlarmPrint(AlarmRowsOf(*grid.model()), "t", TAlarmListKind::Current, "w"),
              TJobOutcome::Done);
    const std::optional<TSheet> sheet = Desk->LastSheet();
    ASSERT_TRUE(sheet);
    // Descending: 08:00, 07:00, 06:00 on rows 3 to 5.
    EXPECT_EQ(sheet->DisplayText(3, 9), "2026-12-02 08:00:00");
    EXPECT_EQ(sheet->DisplayText(4, 9), "2026-12-02 07:00:00");
    EXPECT_EQ(sheet->DisplayText(5, 9), "2026-12-02 06:00:00");
}

TEST_F(AlarmJobs, PreviewClosedIsNotSuccessAndPreviewFailureFails)
{
    // Closing the preview counts as Cancelled and a preview error as Failed; neither sets
    // JobResult.
    Desk->PreviewAnswer = TTestSheetDesk::Preview::Close;
    EXPECT_EQ(RunAlarmPrint(Rows(CurrentFields, {CurrentRow()}), "t", TAlarmListKind::Current, "w"),
              TJobOutcome::Cancelled);
    EXPECT_FALSE(JobResult);
    Desk->PreviewAnswer = TTestSheetDesk::Preview::Fail;
    EXPECT_EQ(RunAlarmPrint(Rows(CurrentFields, {CurrentRow()}), "t", TAlarmListKind::Current, "w"),
              TJobOutcome::Failed);
    EXPECT_FALSE(JobResult);
}

// The save dialog and the preview are the operator's part of the job: the
// wait window is gone before either opens.
TEST_F(AlarmJobs, TheWaitWindowIsGoneBeforeTheSaveDialogAndThePreview)
{
    Desk->SaveAs = Home() + "wait.xlsx";
    EXPECT_EQ(
        RunAlarmExport(CurrentExportStatement(false), "t", TAlarmListKind::Current, "w").Outcome,
        TJobOutcome::Done);
    EXPECT_EQ(Desk->SaveAsked(), 1);
    // The desk records whether the wait window was still showing when its dialog opened.
    EXPECT_FALSE(Desk->WaitShownAtDialog()) << "save dialog";
    Desk->PreviewAnswer = TTestSheetDesk::Preview::Close;
    // The outcome is not checked here; only the preview count and the wait window matter.
    RunAlarmPrint(Rows(CurrentFields, {CurrentRow()}), "t", TAlarmListKind::Current, "w");
    EXPECT_EQ(Desk->PreviewsShown(), 1);
    EXPECT_FALSE(Desk->WaitShownAtDialog()) << "preview";
}

// Rows lacking a field the history print reads, or holding a value it cannot convert, fail before
// any preview and log one line.
TEST_F(AlarmJobs, PrintOfRowsWithoutTheFieldsItReadsFails)
{
    const struct
    {
        const char* Name;
        TAlarmRows Rows;
        TAlarmListKind Kind;
    } cases[] = {
        {"no divisor", Rows(CurrentFields, {CurrentRow()}), TAlarmListKind::History},
        {"value not an integer", Rows(HistoryFields, {HistoryRow("12a", 10)}),
         TAlarmListKind::History},
        {"no time", Rows(HistoryFields.mid(0, 13), {HistoryRow(1, 1).mid(0, 13)}),
         TAlarmListKind::History},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const int previews = Desk->PreviewsShown();
        EXPECT_EQ(RunAlarmPrint(c.Rows, "t", c.Kind, "w"), TJobOutcome::Failed);
        // No preview was opened for the failed print.
        EXPECT_EQ(Desk->PreviewsShown(), previews) << "nothing is shown";
        EXPECT_TRUE(LogHas(QStringLiteral("Excel打印输出出错")));
    }
}

// Prints database rows padded to several pages and checks the PDF text of every page.
TEST_F(AlarmJobs, PrintedPagesFromTheDatabaseRows)
{
    // The rows as a history window opens them, read back from the database.
    DataSet data;
    // Inner joins keep only rows with a module and a Mibnote entry, so of the fixture's history
    // only the two laser rows remain: 20 November (130) and 1 December (125), in that order.
    ASSERT_TRUE(ReopenDataSet(
        data,
        SqlStatement("SELECT d.address, d.name, d.ip, m.mdname, m.mdnamee, t.currentAlarmState, "
                     "'高告警' AS currentAlarmStateValue, 'HI alarm' AS currentAlarmStateValuee, "
                     "n.lalbel, n.lalbele, t.currentAlarmValue, n.basalunit, n.divisionvalue, "
                     "t.happenDate AS happendate FROM trapAlarmRecord t "
                     "JOIN Devicestation d ON d.id = t.StationID "
                     "JOIN moduleinfo m ON m.StationID = t.StationID AND m.mdINDEX = t.MODULEID "
                     "JOIN Mibnote n ON n.Oid = t.MIBPOID ORDER BY t.happenDate"),
        true));
    TAlarmRows rows = AlarmRowsOf(data);
    // Row 1 is the 1 December row with value 125; the loop below appends 200 copies of it.
    ASSERT_EQ(rows.Rows.size(), 2u);
    // Enough rows for three pages.
    for (int i = 0; i < 200; ++i)
        rows.Rows.push_back(rows.Rows[1]);
    // The test desk prints to this PDF, which pdftotext reads back page by page.
    Desk->PdfFile = Home() + "print.pdf";
    // Begins in November, so the 20 November row's time matches the title's range.
    const QString title = HistoryJobTitle(QDate(2026, 11, 1), QDate(2026, 12, 2), false);
    ASSERT_EQ(RunAlarmPrint(rows, title, TAlarmListKind::History, HistoryPrintWaitText(false)),
              TJobOutcome::Done);

    const QStringList pages = PdfPages(Desk->PdfFile);
    ASSERT_GE(pages.size(), 3);
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_GE(pages[p].count(title), 2) << "header and title row on page " << p + 1;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("告警时间"))) << p + 1;
        // The footer's page number must match the page's position.
        EXPECT_TRUE(pages[p].contains(QStringLiteral("第%1页").arg(p + 1))) << p + 1;
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("2026-11-20 10:00:00")));
    // 130 over divisor 10 gives 13, from the 20 November row.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("13"))); // 130 / 10
    EXPECT_TRUE(pages[0].contains(QStringLiteral("12.5")));
}
