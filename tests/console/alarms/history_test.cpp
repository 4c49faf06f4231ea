// The alarm-history search: each condition alone and combined over a small
// history, the date bounds (the whole last day, old two-digit-year rows),
// device-level rows, the order and colours of the rows listed, reading a long
// history by key (paging to the end and back, the keys, the count in the
// background), and the window's print and export wired to the sheet jobs.
#include "console/alarms/alarmgridmodel.h"
#include "console/alarms/alarmhistoryfrm.h"
#include "console/alarms/historycounter.h"
#include "console/alarms/historyranker.h"
#include "core/db/queries.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"
#include "core/ui/uedit.h"
#include "notify/sheets/alarmexportsql.h"
#include "tests/console/alarms/alarmfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QJsonObject>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScrollBar>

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

    // The times of the hits of the list and of the export, in their order.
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
        return {a, b};
    }

    // The rows the window lists for f: their times and text colours, in order.
    static std::pair<QStringList, QList<QColor>> Listed(TFrmAlarmHistory& form,
                                                        const THistoryFilter& f)
    {
        form.SearchFor(f);
        QStringList times;
        QList<QColor> colours;
        const TAlarmGridModel* m = form.Alarms();
        for (int r = 0; r < m->rowCount(); ++r) {
            times << m->Value(r, "happendate").toString();
            colours << m->index(r, 0).data(Qt::ForegroundRole).value<QColor>();
        }
        return {times, colours};
    }
};

} // namespace

TEST_F(HistoryTest, EachConditionAloneAndCombinedListsItsRowsInTimeOrderAndColours)
{
    // The colour each listed row takes from its state, by time.
    const QMap<QString, QColor> colour = {
        {"2026-12-01 10:00:00", QColor(0x00FF00)}, // state 3
        {"2026-12-01 11:00:00", QColor(0xFF0000)}, // state 2
        {"2026-12-02 23:59:59", QColor(0x800000)}, // state 9
        {"2026-12-02 08:00:00", QColor(0xFFFF00)}, // state 4
        {"2026-12-03 00:00:00", QColor(0x00FF00)}, // state 3
    };
    TFrmAlarmHistory form(nullptr, false);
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
        QStringList expected = c.Expected; // in time order, old-form rows by their century
        expected.sort();
        const auto [list, exported] = Hits(f);
        EXPECT_EQ(list, expected);
        EXPECT_EQ(exported, expected);
        const auto [shown, colours] = Listed(form, f);
        EXPECT_EQ(shown, expected);
        QList<QColor> expectedColours;
        for (const QString& t : expected)
            expectedColours << colour[t];
        EXPECT_EQ(colours, expectedColours);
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

namespace {

// A long day of two devices (a live and a deleted one): several rows a second
// (the same second twice for one device), old-form rows among them, every
// state, connection rows with and without a module.
class LongHistoryTest : public HistoryTest
{
protected:
    static constexpr int Count = 2300;

    void SetUp() override
    {
        HistoryTest::SetUp();
        Exec("DELETE FROM trapAlarmRecord");
        Exec("BEGIN");
        for (int i = 0; i < Count; ++i) {
            const QDateTime t = QDateTime(QDate(2026, 12, 1), QTime(0, 0)).addSecs(i / 3);
            const bool old = i % 7 == 0;
            const int state = 1 + i % 9;
            History(1 + 2 * (i % 2), state > 7 ? QString() : LaserOid, state, i,
                    t.toString(old ? "yy-MM-dd hh:mm:ss" : "yyyy-MM-dd hh:mm:ss"),
                    state > 7 ? -1 : 1);
        }
        Exec("COMMIT");
        // Connection rows as the presence poller writes them: no module.
        Exec("UPDATE trapAlarmRecord SET MODULEID = NULL WHERE currentAlarmState = 9 AND "
             "currentAlarmValue % 2 = 0");
    }

    // The keys of every row of the result read at once, in order.
    static QList<QVariantList> AllKeys(const THistoryFilter& f, int field = HistoryTimeField,
                                       bool descending = false)
    {
        THistoryQuery q = *MakeHistoryQuery(f);
        q.SetOrder(field, descending);
        DataSet ds;
        EXPECT_TRUE(ReopenDataSet(ds, q.All(), false));
        QList<QVariantList> keys;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QVariantList k;
            for (const QString& name : q.KeyFields())
                k << ds.Value(name);
            keys << k;
        }
        return keys;
    }

    static void Press(TFrmAlarmHistory& form, int key, Qt::KeyboardModifiers mods = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(form.dbgAlarm, &press);
    }

    static QVariantList CurrentKey(TFrmAlarmHistory& form)
    {
        return form.Alarms()->KeyOf(form.dbgAlarm->currentIndex().row());
    }
};

} // namespace

TEST_F(LongHistoryTest, PagingToTheEndAndBackShowsTheRowsOfOneReadInOrder)
{
    THistoryFilter byName = December(); // both devices, read device by device
    byName.DeviceName = "TX-A";
    // A column sorted whole is searched in parts on threads (three here,
    // whatever the machine) or, with one thread, as one statement.
    struct Order
    {
        int Field;
        int Threads;
    };
    const Order orders[] = {
        {HistoryTimeField, 3}, {4 /* name */, 3},   {14 /* value */, 1},  {14, 3},
        {9 /* state */, 3},    {6 /* module */, 3}, {12 /* content */, 3}};
    for (const THistoryFilter& f : {December(), byName})
        for (const auto [field, threads] : orders) {
            for (const bool descending : {false, true}) {
                SCOPED_TRACE(QString("field %1%2 %3, %4 threads")
                                 .arg(field)
                                 .arg(descending ? " desc" : "")
                                 .arg(f.DeviceName)
                                 .arg(threads)
                                 .toStdString());
                const QList<QVariantList> all = AllKeys(f, field, descending);
                ASSERT_EQ(all.size(), Count);
                TFrmAlarmHistory form(nullptr, false);
                form.RankThreads = threads;
                form.SearchFor(f);
                ASSERT_TRUE(form.Alarms()->Open());
                if (field != HistoryTimeField) {
                    const int column = form.Alarms()->ColumnOf(HistoryListFields()[field]);
                    form.TitleClick(column);
                    if (descending)
                        form.TitleClick(column);
                } else if (descending) {
                    form.TitleClick(8); // time is the order already: one click turns it
                }
                TAlarmGridModel* m = form.Alarms();
                // Forward: each page read after the last row kept.
                QList<QVariantList> forward;
                for (int r = 0; r < m->rowCount(); ++r)
                    forward << m->KeyOf(r);
                while (m->canFetchMore({})) {
                    const QVariantList last = m->KeyOf(m->rowCount() - 1);
                    m->fetchMore({});
                    EXPECT_LE(m->rowCount(), TFrmAlarmHistory::KeptRows);
                    int r = 0;
                    while (r < m->rowCount() && m->KeyOf(r) != last)
                        ++r;
                    for (++r; r < m->rowCount(); ++r)
                        forward << m->KeyOf(r);
                }
                EXPECT_EQ(forward, all);
                // Backward from the end: each page read before the first row kept.
                form.GoLast();
                EXPECT_EQ(CurrentKey(form), all.last());
                QList<QVariantList> backward;
                for (int r = m->rowCount() - 1; r >= 0; --r)
                    backward << m->KeyOf(r);
                while (m->CanFetchBefore()) {
                    const QVariantList first = m->KeyOf(0);
                    m->FetchBefore();
                    EXPECT_LE(m->rowCount(), TFrmAlarmHistory::KeptRows);
                    int r = m->rowCount() - 1;
                    while (r >= 0 && m->KeyOf(r) != first)
                        --r;
                    for (--r; r >= 0; --r)
                        backward << m->KeyOf(r);
                }
                std::reverse(backward.begin(), backward.end());
                EXPECT_EQ(backward, all);
            }
        }
}

TEST_F(LongHistoryTest, KeysLandAtOnceAndExactly)
{
    const THistoryFilter f = December();
    const QList<QVariantList> all = AllKeys(f);
    TFrmAlarmHistory form(nullptr, false);
    form.show();
    QApplication::processEvents();
    form.SearchFor(f);
    TAlarmGridModel* m = form.Alarms();
    form.dbgAlarm->setCurrentIndex(form.dbgAlarm->model()->index(0, 0));

    Press(form, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(CurrentKey(form), all.last());
    EXPECT_LE(m->rowCount(), TFrmAlarmHistory::PageSize);
    Press(form, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(CurrentKey(form), all.first());

    // Page Down to the end and Page Up back: a screen at a time, every
    // screen the rows of the whole result at that place.
    int at = 0;
    const int screen = std::max(1, form.dbgAlarm->viewport()->height() /
                                       form.dbgAlarm->verticalHeader()->defaultSectionSize());
    for (int i = 0; i < Count / screen + 2; ++i) {
        Press(form, Qt::Key_PageDown);
        at = std::min<int>(at + screen, Count - 1);
        ASSERT_EQ(CurrentKey(form), all[at])
            << "page " << i << " screen " << screen << " at " << at << " row "
            << form.dbgAlarm->currentIndex().row() << " of " << m->rowCount() << " found "
            << all.indexOf(CurrentKey(form));
        EXPECT_LE(m->rowCount(), TFrmAlarmHistory::KeptRows);
    }
    for (int i = 0; i < Count / screen + 2; ++i) {
        Press(form, Qt::Key_PageUp);
        at = std::max(at - screen, 0);
        ASSERT_EQ(CurrentKey(form), all[at]) << "page up " << i;
    }

    // The count comes in the background; then the scroll bar stands for rows.
    ASSERT_TRUE(form.Counter()->Wait(10000));
    EXPECT_EQ(form.Counter()->Total(), Count);
    Press(form, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form.sbPosition->value(), form.sbPosition->maximum());
    EXPECT_EQ(form.sbPosition->maximum(), Count - screen);
    Press(form, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(form.sbPosition->value(), 0);
    // A drop in the middle lands near that row, in time order.
    form.ScrollTo(Count / 2);
    const QString time = m->Value(0, "happendate").toString();
    const int landed = int(
        std::find_if(all.begin(), all.end(), [&](const QVariantList& k) { return k[0] == time; }) -
        all.begin());
    EXPECT_NEAR(landed, Count / 2, Count / 20);

    // From the end, a title click shows the first rows of the new order at
    // the top of the grid, not the place the old order was left at.
    Press(form, Qt::Key_End, Qt::ControlModifier);
    form.TitleClick(m->ColumnOf(HistoryListFields()[14]));
    const QList<QVariantList> byValue = AllKeys(f, 14);
    EXPECT_EQ(form.dbgAlarm->rowAt(0), 0);
    EXPECT_EQ(m->KeyOf(0), byValue.first());
    EXPECT_EQ(form.sbPosition->value(), 0);
}

TEST_F(LongHistoryTest, ANewSearchDropsTheCountUnderWay)
{
    TFrmAlarmHistory form(nullptr, false);
    THistoryFilter f = December();
    form.SearchFor(f);
    f.ConnectionStates = {};
    form.SearchFor(f); // the first count is dropped
    ASSERT_TRUE(form.Counter()->Wait(10000));
    EXPECT_EQ(form.Counter()->Total(), AllKeys(f).size());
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

TEST(HistoryRankerTest, TimePartsCoverTheRangeEndToEnd)
{
    struct Case
    {
        const char* From;
        const char* To;
        int Parts;
        int Expected;
    };
    const Case cases[] = {
        {"2026-12-01 00:00:00", "2026-12-01 23:59:59", 6, 6},
        {"2026-01-01 00:00:00", "2026-12-31 23:59:59", 16, 16},
        {"2026-12-01 00:00:00", "2026-12-01 00:00:02", 6, 2}, // no part shorter than a second
        {"2026-12-01 00:00:00", "2026-12-01 00:00:00", 6, 1},
        {"2026-12-02 00:00:00", "2026-12-01 00:00:00", 6, 1}, // reversed: one part, no rows
        {"not a time", "2026-12-01 00:00:00", 6, 1},
        {"2026-12-01 00:00:00", "2026-12-01 23:59:59", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.From) + " .. " + c.To);
        const auto parts = HistoryRanker::TimeParts(c.From, c.To, c.Parts);
        ASSERT_EQ(int(parts.size()), c.Expected);
        EXPECT_EQ(parts.front().first, c.From);
        EXPECT_EQ(parts.back().second, c.To);
        // Each part ends where the next begins: no time between them is missed.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].first, parts[i - 1].second);
            EXPECT_LT(parts[i].first, parts[i].second);
        }
    }
}
