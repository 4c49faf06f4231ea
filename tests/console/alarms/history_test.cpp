// The alarm-history search: each condition alone and combined over a small
// history, the date bounds (the whole last day, old two-digit-year rows),
// device-level rows, paging of a long history, and the window's print and
// export wired to the sheet jobs.
#include "console/alarms/alarmgridmodel.h"
#include "console/alarms/alarmhistoryfrm.h"
#include "core/db/queries.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"
#include "core/ui/uedit.h"
#include "notify/sheets/alarmexportsql.h"
#include "tests/console/alarms/alarmfixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QJsonObject>
#include <QRadioButton>

namespace {

class HistoryTest : public AlarmWindowTest
{
protected:
    void SetUp() override
    {
        AlarmWindowTest::SetUp();
        History(1, LaserOid, 3, 125, "2026-12-01 10:00:00", 1);      // module alarm
        History(1, TemperatureOid, 2, 45, "2026-12-01 11:00:00", 0); // the device's own object
        History(2, "", 9, 0, "2026-12-02 23:59:59", -1);             // last second of the range
        History(3, LaserOid, 4, 98, "26-12-02 08:00:00", 1);         // old form, deleted device
        History(1, LaserOid, 3, 130, "2026-12-03 00:00:00", 1);      // just after the range
        History(2, "", 8, 0, "2026-11-30 23:59:59", -1);             // just before it
    }

    static THistoryFilter December()
    {
        THistoryFilter f;
        f.Begin = QDate(2026, 12, 1);
        f.End = QDate(2026, 12, 2);
        f.ModuleStates = {7, 6, 5, 2, 4, 3, 1};
        f.ConnectionStates = {9, 8};
        return f;
    }

    // The times of the hits of the list and of the export, each sorted.
    std::pair<QStringList, QStringList> Hits(const THistoryFilter& f)
    {
        DataSet list, exported;
        EXPECT_TRUE(ReopenDataSet(list, HistoryListStatement(f), false));
        EXPECT_TRUE(ReopenDataSet(exported, HistoryExportStatement(f, false), false));
        QStringList a, b;
        for (list.First(); !list.Eof(); list.Next())
            a << list.Text("happendate");
        for (exported.First(); !exported.Eof(); exported.Next())
            b << exported.Text(QStringLiteral("告警时间"));
        a.sort();
        b.sort();
        return {a, b};
    }
};

} // namespace

TEST_F(HistoryTest, EachConditionAloneAndCombinedFindsItsRowsInListAndExportAlike)
{
    const QString m1 = "2026-12-01 10:00:00", dev = "2026-12-01 11:00:00",
                  conn = "2026-12-02 23:59:59", old = "2026-12-02 08:00:00",
                  after = "2026-12-03 00:00:00";
    struct Case
    {
        const char* Name;
        std::function<void(THistoryFilter&)> Change;
        QStringList Expected;
    };
    const Case cases[] = {
        {"no condition", [](THistoryFilter&) {}, {m1, dev, conn, old}},
        {"kind 2", [](THistoryFilter& f) { f.DevType = 2; }, {m1, dev, old}},
        {"kind 3", [](THistoryFilter& f) { f.DevType = 3; }, {conn}},
        {"address", [](THistoryFilter& f) { f.DeviceIp = "10.0.0.2"; }, {conn}},
        {"address with blanks", [](THistoryFilter& f) { f.DeviceIp = " 10.0.0.1 "; }, {m1, dev}},
        {"address not valid: ignored",
         [](THistoryFilter& f) { f.DeviceIp = "10.0.0"; },
         {m1, dev, conn, old}},
        {"address text: ignored",
         [](THistoryFilter& f) { f.DeviceIp = "' OR 1=1 --"; },
         {m1, dev, conn, old}},
        {"name shared by a live and a deleted device",
         [](THistoryFilter& f) { f.DeviceName = "TX-A"; },
         {m1, dev, old}},
        {"name", [](THistoryFilter& f) { f.DeviceName = "RX-B"; }, {conn}},
        {"one module state",
         [](THistoryFilter& f) {
             f.ModuleStates = {3};
             f.ConnectionStates = {};
         },
         {m1}},
        {"device-level state",
         [](THistoryFilter& f) {
             f.ModuleStates = {2};
             f.ConnectionStates = {};
         },
         {dev}},
        {"connection states only", [](THistoryFilter& f) { f.ModuleStates = {}; }, {conn}},
        {"connection state not held",
         [](THistoryFilter& f) { f.ConnectionStates = {8}; },
         {m1, dev, old}},
        {"no box ticked",
         [](THistoryFilter& f) {
             f.ModuleStates = {};
             f.ConnectionStates = {};
         },
         {}},
        {"last day only: its last second and an old-form row",
         [](THistoryFilter& f) { f.Begin = QDate(2026, 12, 2); },
         {conn, old}},
        {"the day after", [](THistoryFilter& f) { f.Begin = f.End = QDate(2026, 12, 3); }, {after}},
        {"begin after end", [](THistoryFilter& f) { f.Begin = QDate(2026, 12, 3); }, {}},
        {"kind, address and state",
         [](THistoryFilter& f) {
             f.DevType = 2;
             f.DeviceIp = "10.0.0.1";
             f.ModuleStates = {3};
         },
         {m1}},
        {"name, state and the old-form day",
         [](THistoryFilter& f) {
             f.DeviceName = "TX-A";
             f.ModuleStates = {4};
             f.Begin = QDate(2026, 12, 2);
         },
         {old}},
        {"kind and name that do not meet",
         [](THistoryFilter& f) {
             f.DevType = 3;
             f.DeviceName = "TX-A";
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        THistoryFilter f = December();
        c.Change(f);
        QStringList expected = c.Expected;
        expected.sort();
        const auto [list, exported] = Hits(f);
        EXPECT_EQ(list, expected);
        EXPECT_EQ(exported, expected);
    }
}

TEST_F(HistoryTest, RowsCarryTheirTextsInEachPart)
{
    DataSet ds;
    ASSERT_TRUE(ReopenDataSet(ds, HistoryListStatement(December()), false));
    ASSERT_EQ(ds.FieldNames(), HistoryListFields());
    QMap<QString, QStringList> byTime;
    for (ds.First(); !ds.Eof(); ds.Next())
        byTime[ds.Text("happendate")] = {ds.Text("mdname"),
                                         ds.Text("currentAlarmStateValue"),
                                         ds.Text("currentAlarmStateValuee"),
                                         ds.Text("lalbel"),
                                         ds.Text("divisionvalue"),
                                         ds.Text("moduleid")};
    EXPECT_EQ(byTime["2026-12-01 10:00:00"],
              (QStringList{"激光器1", "高告警", "HI alarm", "输出光功率", "10", "1"}));
    EXPECT_EQ(byTime["2026-12-01 11:00:00"],
              (QStringList{"", "极高告警", "HIHI alarm", "机内温度", "1", "0"}));
    EXPECT_EQ(byTime["2026-12-02 23:59:59"],
              (QStringList{"", "断开连接", "Disconnected", "", "0", "-1"}));
}

TEST_F(HistoryTest, WindowBuildsItsFilterFromTheScreenAndShowsValuesAndColours)
{
    TFrmAlarmHistory form(nullptr, true);
    form.FormShow();
    // Kinds: the "all" entry and the live kinds; devices: live ones by id.
    EXPECT_EQ(form.cboDeviceType->itemText(0), "所有设备类型");
    EXPECT_EQ(form.cboDevice->count(), 3);
    form.RdoDelete->click();
    EXPECT_EQ(form.cboDevice->count(), 2);
    EXPECT_EQ(form.cboDevice->itemText(0), "所有设备");
    EXPECT_EQ(form.cboDevice->itemText(1), "TX-A");
    form.RdoExist->click();

    form.dtpBeginDate->setDate(QDate(2026, 12, 1));
    form.dtpEndDate->setDate(QDate(2026, 12, 2));
    form.cboDeviceType->setCurrentIndex(form.cboDeviceType->findText("直接调制光发"));
    form.EdtDeviceIp->setText("10.0.0.1");
    form.StateCheck[2]->setChecked(false);
    const THistoryFilter f = form.Filter();
    EXPECT_EQ(f.DevType, 2);
    EXPECT_EQ(f.DeviceIp, "10.0.0.1");
    EXPECT_TRUE(f.DeviceName.isEmpty());
    EXPECT_EQ(f.ModuleStates, (QList<int>{7, 6, 5, 4, 3, 1}));
    EXPECT_EQ(f.ConnectionStates, (QList<int>{9, 8}));

    form.btnSearchClick();
    TAlarmGridModel* rows = form.Alarms();
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(Prompter->Count(), 0);
    EXPECT_EQ(rows->FieldOf(6), "currentAlarmvalue");
    EXPECT_EQ(rows->index(0, 6).data().toString(), "12.5");
    EXPECT_EQ(rows->index(0, 3).data().toString(), "激光器1");
    EXPECT_EQ(rows->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0x00FF00));
    form.SetStateColor(3, QColor(0x800080));
    EXPECT_EQ(rows->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0x800080));
    // The grid shows nine columns; the others ride along for the print job.
    EXPECT_FALSE(form.dbgAlarm->isColumnHidden(8));
    EXPECT_TRUE(form.dbgAlarm->isColumnHidden(9));

    // Nothing found: one box.
    form.EdtDeviceIp->setText("10.9.9.9");
    form.btnSearchClick();
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_EQ(BoxTexts(), QStringList{"未检索到相关信息。"});
}

TEST_F(HistoryTest, EnglishGridShowsTheEnglishColumns)
{
    UseEnglish();
    TFrmAlarmHistory form(nullptr, false);
    form.FormShow();
    EXPECT_EQ(form.cboDevice->itemText(0), "All devices");
    EXPECT_EQ(form.cboDeviceType->itemText(1), "Direct modulation optical transmitter");
    form.RdoExist->click();
    EXPECT_EQ(form.cboDevice->itemText(0), "所有设备");
    EXPECT_EQ(form.btnSearch->text(), "Search");
    EXPECT_EQ(form.dbgAlarm->ColumnTitle(8), "Alarm time");
    form.dtpBeginDate->setDate(QDate(2026, 12, 1));
    form.dtpEndDate->setDate(QDate(2026, 12, 1));
    form.btnSearchClick();
    ASSERT_EQ(form.Alarms()->rowCount(), 2);
    EXPECT_EQ(form.Alarms()->FieldOf(3), "mdnamee");
    EXPECT_EQ(form.Alarms()->FieldOf(4), "currentAlarmStateValuee");
    EXPECT_EQ(form.Alarms()->FieldOf(5), "lalbele");
    EXPECT_EQ(form.Alarms()->index(0, 5).data().toString(), "Output power");
}

TEST_F(HistoryTest, LongHistoryOpensWithItsFirstPageAndSortsInTheDatabase)
{
    Exec("DELETE FROM trapAlarmRecord");
    // 450 connection rows of two devices, one a second.
    for (int i = 0; i < 450; ++i)
        History(
            1 + i % 2, "", 9, 0,
            QDateTime(QDate(2026, 12, 1), QTime(0, 0)).addSecs(i).toString("yyyy-MM-dd hh:mm:ss"),
            -1);
    TFrmAlarmHistory form(nullptr, false);
    form.FormShow();
    form.dtpBeginDate->setDate(QDate(2026, 12, 1));
    form.dtpEndDate->setDate(QDate(2026, 12, 1));
    form.btnSearchClick();
    TAlarmGridModel* rows = form.Alarms();
    EXPECT_EQ(rows->rowCount(), TFrmAlarmHistory::PageSize);
    EXPECT_TRUE(rows->canFetchMore({}));
    rows->fetchMore({});
    EXPECT_EQ(rows->rowCount(), 2 * TFrmAlarmHistory::PageSize);
    EXPECT_EQ(rows->Value(399, "happendate").toString(), "2026-12-01 00:06:39");
    rows->FetchAll();
    EXPECT_EQ(rows->rowCount(), 450);
    EXPECT_FALSE(rows->canFetchMore({}));

    // A title click orders by that column (name), then by time, from the database.
    form.TitleClick(1);
    EXPECT_EQ(rows->rowCount(), TFrmAlarmHistory::PageSize);
    EXPECT_EQ(rows->Value(0, "name").toString(), "RX-B");
    EXPECT_EQ(rows->Value(0, "happendate").toString(), "2026-12-01 00:00:01");
    EXPECT_TRUE(form.dbgAlarm->ColumnTitle(1).startsWith(TUDBGrid::AscendingMark));
    form.TitleClick(1);
    EXPECT_EQ(rows->Value(0, "name").toString(), "TX-A");
    EXPECT_TRUE(form.dbgAlarm->ColumnTitle(1).startsWith(TUDBGrid::DescendingMark));
}

TEST_F(HistoryTest, PrintAfterSearchPrintsTheRowsInTheOrderShown)
{
    TFrmAlarmHistory form(nullptr, true);
    form.FormShow();
    form.dtpBeginDate->setDate(QDate(2026, 12, 1));
    form.dtpEndDate->setDate(QDate(2026, 12, 2));
    form.btnSearchClick();
    form.TitleClick(4); // by state text
    form.btnPrintClick();
    ASSERT_EQ(Desk->PreviewsShown(), 1);
    const std::optional<TSheet> sheet = Desk->LastSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->DisplayText(1, 1), "2026-12-01至2026-12-02告警");
    QStringList states;
    for (int r = 3; r <= sheet->LastRow(); ++r)
        states << sheet->DisplayText(r, 5);
    QStringList shown;
    for (int r = 0; r < form.Alarms()->rowCount(); ++r)
        shown << form.Alarms()->index(r, 4).data().toString();
    EXPECT_EQ(states, shown);
    EXPECT_EQ(states.size(), 4);
    EXPECT_EQ(Prompter->Count(), 0) << "a print after a search shows no box";

    // The preview closed without printing is not reported at all; a print
    // before any search reads the filters and says how it went.
    TFrmAlarmHistory fresh(nullptr, true);
    fresh.FormShow();
    fresh.dtpBeginDate->setDate(QDate(2026, 12, 1));
    fresh.dtpEndDate->setDate(QDate(2026, 12, 2));
    Desk->PreviewAnswer = TTestSheetDesk::Preview::Close;
    fresh.btnPrintClick();
    EXPECT_EQ(Prompter->Count(), 0);
    Desk->PreviewAnswer = TTestSheetDesk::Preview::Print;
    fresh.btnPrintClick();
    EXPECT_EQ(Desk->LastSheet()->LastRow(), 6);
    EXPECT_EQ(BoxTexts(), QStringList{"打印成功"});
}

TEST_F(HistoryTest, ExportRunsTheFiltersOnScreenAndReportsTheOutcome)
{
    TFrmAlarmHistory form(nullptr, true);
    form.FormShow();
    form.dtpBeginDate->setDate(QDate(2026, 12, 1));
    form.dtpEndDate->setDate(QDate(2026, 12, 2));
    form.StateCheck[9]->setChecked(false);
    Desk->SaveAs = Home() + "history.xlsx";
    form.BtnExportClick();
    EXPECT_EQ(BoxTexts(), QStringList{"导出成功"});
    const QJsonObject book = ReadWorkbook(Desk->SaveAs);
    EXPECT_EQ(book["maxrow"].toInt(), 2 + 3) << "title, headings, three rows without state 9";

    Desk->SaveAs.clear(); // cancelled: no box
    form.BtnExportClick();
    EXPECT_EQ(BoxTexts().size(), 1);
}
