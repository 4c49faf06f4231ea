// The current-alarm window: its three-part list, the rights on the clear
// buttons, clearing one and all alarms, a clear that fails leaving every row
// as it was, and the print and export buttons wired to the sheet jobs.
#include "console/alarms/alarmcurrentfrm.h"
#include "console/alarms/alarmgridmodel.h"
#include "console/alarms/alarmlists.h"
#include "console/rights.h"
#include "core/db/queries.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"
#include "notify/sheets/alarmsheets.h"
#include "tests/console/alarms/alarmfixture.h"
#include "tests/support/dbhold.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Adds eight current-alarm rows on top of the fixture's plant and logs in as admin. Of these rows,
// only ids 1 to 3 are expected in the list.
class CurrentAlarmTest : public AlarmWindowTest
{
protected:
    void SetUp() override
    {
        AlarmWindowTest::SetUp();
        Current(1, 1, "10.0.0.1", LaserOid, 1, 3, "125", "2026-12-02 08:00:00");
        Current(2, 1, "10.0.0.1", TemperatureOid, 0, 2, "61", "2026-12-02 09:00:00");
        // Empty OID and mdindex -1 make this a connection row; it has type 9, while id 5 below has
        // type 8.
        Current(3, 2, "10.0.0.2", "", -1, 9, "", "2026-12-02 07:00:00");
        // Not listed: back to normal, connection restored, a deleted device,
        // an address the device no longer has, a module without its note.
        Current(4, 1, "10.0.0.1", LaserOid, 1, 1, "100", "2026-12-02 06:00:00");
        Current(5, 1, "10.0.0.1", "", -1, 8, "", "2026-12-02 06:10:00");
        Current(6, 3, "10.0.0.3", LaserOid, 1, 3, "125", "2026-12-02 06:20:00");
        Current(7, 1, "10.0.0.9", LaserOid, 1, 3, "125", "2026-12-02 06:30:00");
        Current(8, 1, "10.0.0.1", "1.3.6.1.4.1.39652.1.99.1.77", 1, 3, "1", "2026-12-02 06:40:00");
        // Logged in as admin, so every clear line written to the run log starts with that name.
        LogInAs("admin");
    }

    // The id column of each row held by the model, in display order.
    static QStringList Ids(const TAlarmGridModel& m)
    {
        QStringList ids;
        for (int r = 0; r < m.rowCount(); ++r)
            ids << m.Value(r, "currentAlarmTbID").toString();
        return ids;
    }

    // The type of all eight rows in id order, read from the table rather than the window, so it
    // shows what a clear wrote.
    QStringList Types()
    {
        return Column("SELECT currentAlarmType FROM currentAlarmTb ORDER BY ID");
    }
};

} // namespace

// Rows come in order of happen time: id 3 at 07:00, then 1 at 08:00, then 2 at 09:00. The
// device-level alarm has no module name, and the connection row has no object, value or unit.
TEST_F(CurrentAlarmTest, ListsModuleDeviceAndConnectionRowsOfLiveDevicesInTimeOrder)
{
    TFrmAlarmCurrent form(nullptr);
    form.FormShow();
    const TAlarmGridModel& m = *form.Alarms();
    ASSERT_EQ(Ids(m), (QStringList{"3", "1", "2"}));
    ASSERT_EQ(m.rowCount(), 3);
    // Reads the nine visible columns; column 9 is hidden.
    const auto shown = [&](int row) {
        QStringList out;
        for (int c = 0; c < 9; ++c)
            out << m.index(row, c).data().toString();
        return out;
    };
    EXPECT_EQ(shown(0), (QStringList{"B栋", "RX-B", "10.0.0.2", "", "断开连接", "", "", "",
                                     "2026-12-02 07:00:00"}));
    EXPECT_EQ(shown(1), (QStringList{"A栋三楼", "TX-A", "10.0.0.1", "激光器1", "高告警",
                                     "输出光功率", "125", "dBm", "2026-12-02 08:00:00"}));
    EXPECT_EQ(shown(2), (QStringList{"A栋三楼", "TX-A", "10.0.0.1", "", "极高告警", "机内温度",
                                     "61", "℃", "2026-12-02 09:00:00"}));
    EXPECT_TRUE(form.dbgAlarm->isColumnHidden(9));
    // Opened from the search menu: no print and export.
    EXPECT_FALSE(form.btnPrint->isVisibleTo(&form));
    EXPECT_FALSE(form.btnExport->isVisibleTo(&form));
    EXPECT_FALSE(form.btn_synch->isVisibleTo(&form));
    // Passing true as the second argument opens the report variant, which shows print and export.
    TFrmAlarmCurrent report(nullptr, true);
    report.FormShow();
    EXPECT_TRUE(report.btnPrint->isVisibleTo(&report));
    EXPECT_TRUE(report.btnExport->isVisibleTo(&report));
}

TEST_F(CurrentAlarmTest, EnglishListShowsTheEnglishLabels)
{
    UseEnglish();
    TFrmAlarmCurrent form(nullptr);
    form.FormShow();
    const TAlarmGridModel& m = *form.Alarms();
    // Row 1 is the laser alarm, whose module, level and object texts come from the English
    // columns.
    EXPECT_EQ(m.index(1, 3).data().toString(), "Laser 1");
    EXPECT_EQ(m.index(1, 4).data().toString(), "HI alarm");
    EXPECT_EQ(m.index(1, 5).data().toString(), "Output power");
    EXPECT_EQ(form.btnDeleteAll->text(), "Clear all");
}

// A unit noted in a Chinese word (the RF switch's temperature) is shown and
// printed in the interface language; the stored unit is what sorts and exports.
TEST_F(CurrentAlarmTest, AUnitNotedInChineseIsShownInTheInterfaceLanguage)
{
    // The table now stores a Chinese unit; each case then opens a fresh form.
    Exec("UPDATE Mibnote SET basalunit = '摄氏度' WHERE Oid = ?", {TemperatureOid});
    struct Case
    {
        bool English;
        QString Unit;
    };
    // The Chinese case runs first because UseEnglish is not undone inside the loop.
    for (const Case& c : {Case{false, "摄氏度"}, Case{true, "℃"}}) {
        SCOPED_TRACE(c.English);
        if (c.English)
            UseEnglish();
        TFrmAlarmCurrent form(nullptr);
        form.FormShow();
        const TAlarmGridModel& m = *form.Alarms();
        ASSERT_EQ(Ids(m), (QStringList{"3", "1", "2"}));
        EXPECT_EQ(m.index(2, 7).data().toString(), c.Unit);
        // EditRole gives the stored unit whatever the display language.
        EXPECT_EQ(m.index(2, 7).data(Qt::EditRole).toString(), "摄氏度");
        EXPECT_EQ(m.index(1, 7).data().toString(), "dBm");
        EXPECT_EQ(m.index(0, 7).data().toString(), "");
        // The print row texts use the same displayed unit as the window.
        const TAlarmRows rows = AlarmRowsOf(*form.dbgAlarm->model());
        const TAlarmPrintRow print(rows.Fields, TAlarmListKind::Current);
        EXPECT_EQ(print.Texts(rows.Rows[2]).at(7), c.Unit);
    }
}

TEST_F(CurrentAlarmTest, ClearButtonsFollowTheClearRight)
{
    struct Case
    {
        int Manager;
        bool ClearRight;
        bool Enabled;
    };
    // A manager gets every right; a non-manager gets the buttons only with the clear right.
    for (const Case c : {Case{1, false, true}, Case{0, true, true}, Case{0, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.Manager << c.ClearRight);
        CurrentOperator.IsManager = c.Manager;
        // fill sets every right to the manager flag, so the non-manager cases start with no rights
        // at all.
        OperatorRights.fill(c.Manager != 0);
        OperatorRights[RightClearAlarms] = c.ClearRight || c.Manager;
        TFrmAlarmCurrent form(nullptr);
        form.FormShow();
        EXPECT_EQ(form.btnDeleteOne->isEnabled(), c.Enabled);
        EXPECT_EQ(form.btnDeleteAll->isEnabled(), c.Enabled);
    }
}

TEST_F(CurrentAlarmTest, ClearingOneAndAllSetsRowsBackToNormalAndLogsIt)
{
    TFrmAlarmCurrent form(nullptr);
    form.FormShow();
    // The current row: the module alarm.
    form.dbgAlarm->setCurrentIndex(form.dbgAlarm->model()->index(1, 0));
    form.btnDeleteOneClick();
    // Id 1 leaves the list, but its row stays in the table with its state changed.
    EXPECT_EQ(Ids(*form.Alarms()), (QStringList{"3", "2"}));
    EXPECT_EQ(Scalar("SELECT currentAlarmState FROM currentAlarmTb WHERE ID = 1"), "正常");
    // Clearing one row writes the same log line as clearing all.
    EXPECT_EQ(RunLog.Lines, QStringList{"admin删除当前所有的告警信息成功"});

    // A lost connection cleared stays listed as normal until the poller writes it again.
    form.btnDeleteAllClick();
    EXPECT_EQ(Ids(*form.Alarms()), QStringList{"3"});
    EXPECT_EQ(form.Alarms()->index(0, 4).data().toString(), "正常");
    // Ids 1 to 3 now read type 1, including id 3, which is still listed. Ids 6 to 8 keep type 3,
    // because a clear changes only listed rows.
    EXPECT_EQ(Types(), (QStringList{"1", "1", "1", "1", "8", "3", "3", "3"}));
    EXPECT_EQ(RunLog.Lines.size(), 2);
    // A successful clear shows no message box.
    EXPECT_EQ(Prompter->Count(), 0);

    // An empty list clears nothing and still says so.
    Exec("UPDATE currentAlarmTb SET currentAlarmType = 1");
    form.LoadAlarms();
    form.btnDeleteOneClick();
    form.btnDeleteAllClick();
    // Both clicks add a line even with nothing listed, which makes four lines in all.
    EXPECT_EQ(RunLog.Lines.size(), 4);
    EXPECT_EQ(RunLog.Lines.last(), "admin删除当前所有的告警信息成功");

    // A list whose query failed: nothing to clear, and the line says it failed.
    form.Alarms()->Close();
    form.btnDeleteOneClick();
    EXPECT_EQ(RunLog.Lines.last(), "admin删除当前所有的告警信息失败");
}

TEST_F(CurrentAlarmTest, AClearThatFailsLeavesEveryRowAndSaysSo)
{
    // Locked by another writer, or one row refused half-way through the walk.
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "refused row");
        // A short busy timeout keeps the locked case from waiting long before the write fails.
        Dm->SetBusyTimeout(200);
        TFrmAlarmCurrent form(nullptr);
        form.FormShow();
        const QStringList before = Types();
        RunLog.Lines.clear();
        // Only boxes shown after this count are checked, since the earlier case may have shown
        // some.
        const int boxes = Prompter->Count();
        {
            // The hold lives only inside this block, so the database is free again for the checks
            // below.
            std::unique_ptr<TDatabaseHold> lock;
            if (locked)
                lock = std::make_unique<TDatabaseHold>(DatabaseFile(), TDatabaseHold::THow::Write);
            else
                Exec("CREATE TRIGGER refuse BEFORE UPDATE ON currentAlarmTb WHEN OLD.ID = 2 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
            form.btnDeleteAllClick();
        }
        EXPECT_EQ(Types(), before) << "nothing was cleared";
        EXPECT_EQ(Ids(*form.Alarms()), (QStringList{"3", "1", "2"}));
        QStringList newBoxes = BoxTexts().mid(boxes);
        EXPECT_TRUE(newBoxes.contains("删除失败！")) << newBoxes.join("|").toStdString();
        EXPECT_EQ(RunLog.Lines, QStringList{"admin删除当前所有的告警信息失败"});

        // One row alone fails the same way.
        RunLog.Lines.clear();
        // List row 2 is id 2, the row that the trigger refuses.
        form.dbgAlarm->setCurrentIndex(form.dbgAlarm->model()->index(2, 0));
        {
            std::unique_ptr<TDatabaseHold> lock;
            if (locked)
                lock = std::make_unique<TDatabaseHold>(DatabaseFile(), TDatabaseHold::THow::Write);
            form.btnDeleteOneClick();
        }
        EXPECT_EQ(Types(), before);
        EXPECT_EQ(RunLog.Lines, QStringList{"admin删除当前所有的告警信息失败"});
        // The trigger is dropped so that the next statements in this test can update id 2 again.
        if (!locked)
            Exec("DROP TRIGGER refuse");
    }
}

TEST_F(CurrentAlarmTest, PrintAndExportGoThroughTheSheetJobs)
{
    TFrmAlarmCurrent form(nullptr, true);
    form.FormShow();
    form.btnPrintClick();
    // The test desk counts previews and keeps the sheet instead of opening a window.
    ASSERT_EQ(Desk->PreviewsShown(), 1);
    const std::optional<TSheet> sheet = Desk->LastSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->DisplayText(1, 1).endsWith("当前的告警"));
    // With rows and columns counted from 1, the three alarms fill rows 3 to 5 in list order. Row 4
    // is the laser alarm with its object in column 6, and row 5 is the device-level alarm with an
    // empty module column.
    EXPECT_EQ(sheet->LastRow(), 5);
    EXPECT_EQ(sheet->DisplayText(4, 6), "输出光功率");
    EXPECT_EQ(sheet->DisplayText(5, 4), "");
    EXPECT_EQ(BoxTexts(), QStringList{"打印成功"});

    // A set SaveAs path answers the save dialog; clearing it below acts as a cancelled dialog.
    Desk->SaveAs = Home() + "current.xlsx";
    form.btnExportClick();
    EXPECT_EQ(BoxTexts().last(), "导出成功");
    const QJsonObject book = ReadWorkbook(Desk->SaveAs);
    EXPECT_EQ(book["maxrow"].toInt(), 5);
    EXPECT_EQ(book["header"].toString(), "HFC当前告警");

    // Cancelled save dialog and closed preview: no box at all.
    Desk->SaveAs.clear();
    Desk->PreviewAnswer = TTestSheetDesk::Preview::Close;
    const int boxes = Prompter->Count();
    form.btnExportClick();
    form.btnPrintClick();
    EXPECT_EQ(Prompter->Count(), boxes);
}
