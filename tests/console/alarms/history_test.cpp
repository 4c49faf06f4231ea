// The alarm-history search: each condition alone and combined over a small
// history, the date bounds (the whole last day, old two-digit-year rows),
// device-level rows, the order and colours of the rows listed, reading a long
// history by key (paging to the end and back, the keys, the count in the
// background), and the window's print and export wired to the sheet jobs.
#include "console/alarms/alarmgridmodel.h"
#include "console/alarms/alarmhistoryfrm.h"
#include "console/alarms/historycounter.h"
#include "console/alarms/historyreads.h"
#include "core/alarm/alarmexportsql.h"
#include "core/alarm/historypager.h"
#include "core/db/dmconnect.h"
#include "core/db/queries.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"
#include "core/ui/uedit.h"
#include "tests/console/alarms/alarmfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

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
        EXPECT_TRUE(form.WaitRead());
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
    // The lists are read off the window thread: their "all" entries at once,
    // the rest when the reads come back.
    EXPECT_EQ(form.cboDeviceType->count(), 1);
    EXPECT_EQ(form.cboDevice->count(), 1);
    EXPECT_TRUE(form.Reading());
    ASSERT_TRUE(form.WaitRead());
    // Kinds: the "all" entry and the live kinds; devices: live ones by id.
    EXPECT_EQ(form.cboDeviceType->itemText(0), "所有设备类型");
    EXPECT_EQ(form.cboDevice->count(), 3);
    // A radio button clicked twice before its list comes: the list of the
    // last click, once.
    form.RdoExist->click();
    form.RdoDelete->click();
    ASSERT_TRUE(form.WaitRead());
    EXPECT_EQ(form.cboDevice->count(), 2);
    EXPECT_EQ(form.cboDevice->itemText(0), "所有设备");
    EXPECT_EQ(form.cboDevice->itemText(1), "TX-A");
    form.RdoExist->click();
    ASSERT_TRUE(form.WaitRead());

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
    ASSERT_TRUE(form.WaitRead());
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
    ASSERT_TRUE(form.WaitRead());
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_EQ(BoxTexts(), QStringList{"未检索到相关信息。"});
}

TEST_F(HistoryTest, EnglishGridShowsTheEnglishColumns)
{
    UseEnglish();
    // A unit noted in a Chinese word (as the RF switch's temperature is).
    Exec("UPDATE Mibnote SET basalunit = '摄氏度' WHERE Oid = ?", {TemperatureOid});
    TFrmAlarmHistory form(nullptr, false);
    form.FormShow();
    ASSERT_TRUE(form.WaitRead());
    EXPECT_EQ(form.cboDevice->itemText(0), "All devices");
    EXPECT_EQ(form.cboDeviceType->itemText(1), "Direct modulation optical transmitter");
    form.RdoExist->click();
    ASSERT_TRUE(form.WaitRead());
    EXPECT_EQ(form.cboDevice->itemText(0), "所有设备");
    EXPECT_EQ(form.btnSearch->text(), "Search");
    EXPECT_EQ(form.dbgAlarm->ColumnTitle(8), "Alarm time");
    form.dtpBeginDate->setDate(QDate(2026, 12, 1));
    form.dtpEndDate->setDate(QDate(2026, 12, 1));
    form.btnSearchClick();
    ASSERT_TRUE(form.WaitRead());
    ASSERT_EQ(form.Alarms()->rowCount(), 2);
    EXPECT_EQ(form.Alarms()->FieldOf(3), "mdnamee");
    EXPECT_EQ(form.Alarms()->FieldOf(4), "currentAlarmStateValuee");
    EXPECT_EQ(form.Alarms()->FieldOf(5), "lalbele");
    EXPECT_EQ(form.Alarms()->index(0, 5).data().toString(), "Output power");
    EXPECT_EQ(form.Alarms()->index(1, 7).data().toString(), "℃");
    EXPECT_EQ(form.Alarms()->index(1, 7).data(Qt::EditRole).toString(), "摄氏度");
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
            // Some rows of the device's own object; values repeat, so rows of
            // one value share a second.
            const bool own = state <= 7 && i % 5 == 0;
            History(1 + 2 * (i % 2),
                    state > 7 ? QString()
                    : own     ? TemperatureOid
                              : LaserOid,
                    state, (i * 7) % 40 - 20,
                    t.toString(old ? "yy-MM-dd hh:mm:ss" : "yyyy-MM-dd hh:mm:ss"),
                    state > 7 ? -1
                    : own     ? 0
                              : 1);
        }
        Exec("COMMIT");
        Exec("UPDATE trapAlarmRecord SET currentAlarmValue = NULL WHERE rowid % 97 = 0");
        // A second module name, and two states that share one text.
        Exec("UPDATE moduleinfo SET mdname = '激光器2', mdnamee = 'laser 2' WHERE StationID = 3");
        Exec("UPDATE MibpropertyTb SET meaning = (SELECT meaning FROM MibpropertyTb WHERE name = "
             "'currentAlarmState' AND numvalue = 3) WHERE name = 'currentAlarmState' AND "
             "numvalue = 5");
        // Connection rows as the presence poller writes them: no module.
        Exec("UPDATE trapAlarmRecord SET MODULEID = NULL WHERE currentAlarmState = 9 AND "
             "currentAlarmValue % 2 = 0");
        // Rows of no state, listed when every state is ticked.
        Exec("UPDATE trapAlarmRecord SET currentAlarmState = 0 WHERE rowid % 101 = 0 AND "
             "currentAlarmState <= 7");
    }

    // The keys of every row of the result read at once, in order.
    static QList<QVariantList> AllKeys(const THistoryFilter& f,
                                       HistoryField field = HistoryField::Time,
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
        EXPECT_TRUE(form.WaitRead());
    }

    static QVariantList CurrentKey(TFrmAlarmHistory& form)
    {
        return form.Alarms()->KeyOf(form.dbgAlarm->currentIndex().row());
    }
};

} // namespace

TEST_F(LongHistoryTest, SortedPagesToTheEndAndBackAreTheRowsOfOneReadInOrder)
{
    // Read value by value through the indexes (a result taken as large) or
    // sorted whole (taken as small): both page through exactly the order of
    // one read, over rows of several values in one second, values shared by
    // two states, rows without a value or state, module, device and
    // connection rows; over every device, one device's rows, and some
    // states of every device (values read state by state).
    THistoryFilter some = December();
    some.DeviceName = "TX-A";
    some.ModuleStates = {3, 5, 1};
    some.ConnectionStates = {9};
    THistoryFilter states = December();
    states.ModuleStates = {6, 2};
    states.ConnectionStates = {8};
    const HistoryField fields[] = {HistoryField::Module,    HistoryField::ModuleEnglish,
                                   HistoryField::StateText, HistoryField::StateTextEnglish,
                                   HistoryField::Content,   HistoryField::Value,
                                   HistoryField::Unit};
    TDbConnection& connection = DMConnect->connHFC;
    for (const THistoryFilter& f : {December(), some, states})
        for (const HistoryField field : fields)
            for (const bool descending : {false, true})
                for (const qint64 total : {qint64(0), qint64(1) << 40}) {
                    SCOPED_TRACE(QString("field %1%2, %3 states, %4")
                                     .arg(HistoryFieldName(field))
                                     .arg(descending ? " desc" : "")
                                     .arg(f.ModuleStates.size())
                                     .arg(total ? "by value" : "sorted whole")
                                     .toStdString());
                    const QList<QVariantList> all = AllKeys(f, field, descending);
                    ASSERT_GT(all.size(), 300);
                    THistoryQuery q = *MakeHistoryQuery(f);
                    q.SetOrder(field, descending);
                    THistoryPager pager(q);
                    pager.SetTotal(total);
                    const auto keysOf = [&q](const DataSet& page) {
                        QList<QVariantList> keys;
                        for (DataSet d = page; !d.Eof(); d.Next()) {
                            QVariantList k;
                            for (const QString& name : q.KeyFields())
                                k << d.Value(name);
                            keys << k;
                        }
                        return keys;
                    };
                    constexpr int page = 61;
                    QList<QVariantList> forward;
                    DataSet rows;
                    do {
                        ASSERT_TRUE(pager.Read(connection,
                                               forward.isEmpty() ? QVariantList{} : forward.last(),
                                               false, page, rows));
                        forward << keysOf(rows);
                    } while (rows.RecordCount() == page);
                    EXPECT_EQ(pager.Walks(), total > 0);
                    ASSERT_EQ(forward, all);
                    QList<QVariantList> backward;
                    do {
                        ASSERT_TRUE(pager.Read(
                            connection, backward.isEmpty() ? QVariantList{} : backward.last(), true,
                            page, rows));
                        backward << keysOf(rows);
                    } while (rows.RecordCount() == page);
                    std::reverse(backward.begin(), backward.end());
                    EXPECT_EQ(backward, all);
                }
}

TEST_F(LongHistoryTest, AKindsDevicesLeaveOutThePartsAndStatesTheyHoldNoRowOf)
{
    // Device 3 becomes a kind of its own with module rows only, none of
    // states 1 and 5. Read by its conditions (as a kind of many devices is),
    // a search asks which parts and states the kind holds and leaves out the
    // arms of the others; its pages are the rows of the search read whole.
    Exec("UPDATE Devicestation SET Devtype = 3 WHERE id = 3");
    Exec("DELETE FROM trapAlarmRecord WHERE StationID = 3 AND NOT (MODULEID > 0 AND "
         "currentAlarmState <= 7 AND currentAlarmState NOT IN (1, 5))");
    THistoryFilter kind = December();
    kind.DevType = 3;
    THistoryFilter states = kind;
    states.ModuleStates = {5, 3, 1};
    THistoryFilter none = kind; // a kind without rows
    none.DevType = 8;
    // The arms that read their time range (one found empty reads only the
    // rows stored after the probe, by row id).
    const auto arms = [](const SqlStatement& st) {
        return st.text.count(" UNION ALL ") + 1 - st.text.count(" NOT INDEXED");
    };
    TDbConnection& connection = DMConnect->connHFC;
    for (const THistoryFilter& f : {kind, states, none})
        for (const HistoryField field :
             {HistoryField::Time, HistoryField::Module, HistoryField::StateText,
              HistoryField::Content, HistoryField::Value, HistoryField::Unit})
            for (const bool descending : {false, true})
                for (const qint64 total : {qint64(0), qint64(1) << 40}) {
                    SCOPED_TRACE(QString("kind %1, %2 states, field %3%4, %5")
                                     .arg(*f.DevType)
                                     .arg(f.ModuleStates.size())
                                     .arg(HistoryFieldName(field))
                                     .arg(descending ? " desc" : "")
                                     .arg(total)
                                     .toStdString());
                    const QList<QVariantList> all = AllKeys(f, field, descending);
                    ASSERT_EQ(all.isEmpty(), f.DevType == 8);
                    THistoryQuery q(f, THistoryDevices{.All = false, .Read = false});
                    q.SetOrder(field, descending);
                    const int before = arms(q.All());
                    THistoryPager pager(q);
                    pager.SetTotal(total);
                    QList<QVariantList> forward;
                    DataSet rows;
                    do {
                        ASSERT_TRUE(pager.Read(connection,
                                               forward.isEmpty() ? QVariantList{} : forward.last(),
                                               false, 61, rows));
                        for (; !rows.Eof(); rows.Next()) {
                            QVariantList k;
                            for (const QString& name : q.KeyFields())
                                k << rows.Value(name);
                            forward << k;
                        }
                    } while (rows.RecordCount() == 61);
                    EXPECT_EQ(forward, all);
                    // Only the module part's arms read their time range
                    // (none for a kind without rows).
                    EXPECT_LT(arms(pager.Query().All()), before);
                    EXPECT_TRUE(pager.Query().HeldProbe().isEmpty());
                }
}

TEST_F(LongHistoryTest, AValueIsLookedForOnlyInTheStatesTheSearchHolds)
{
    // Sorted by the alarm value, each value found costs a page read. Device
    // 3 becomes a kind of its own with module rows of states 2, 3 and 4
    // only: a value only device 1's many state-1 rows hold is never found,
    // and every value of the kind's rows in the search is, in order.
    Exec("UPDATE Devicestation SET Devtype = 3 WHERE id = 3");
    Exec("DELETE FROM trapAlarmRecord WHERE StationID = 3 AND NOT (MODULEID > 0 AND "
         "currentAlarmState IN (2, 3, 4))");
    // Enough rows of state 1 that the probe asks whether the kind holds it.
    Exec("BEGIN");
    for (int i = 0; i < 300; ++i)
        History(1, LaserOid, 1, 500, "2026-12-01 00:00:00", 1);
    Exec("COMMIT");
    THistoryFilter kind = December();
    kind.DevType = 3;
    const QStringList own =
        Column("SELECT DISTINCT currentAlarmValue FROM trapAlarmRecord WHERE StationID = 3 AND "
               "currentAlarmValue IS NOT NULL ORDER BY 1");
    ASSERT_GT(own.size(), 5);
    const auto readOne = [](const SqlStatement& st) {
        DataSet ds;
        EXPECT_TRUE(ReopenDataSet(ds, st, false));
        return ds.Eof() ? QVariant() : ds.Value(QStringLiteral("sortvalue"));
    };
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        THistoryQuery q(kind, THistoryDevices{.All = false, .Read = false, .Ids = {}});
        q.SetOrder(HistoryField::Value, descending);
        THistoryPager pager(q);
        pager.SetTotal(qint64(1) << 40);
        DataSet rows;
        ASSERT_TRUE(pager.Read(DMConnect->connHFC, {}, false, 61, rows)); // asks the probe
        QList<int> found;
        for (QVariant v = readOne(pager.Query().NextValue(QVariant(), descending));
             !v.isNull() && found.size() < 1000;
             v = readOne(pager.Query().NextValue(v, descending)))
            found << v.toInt();
        EXPECT_FALSE(found.contains(500));
        for (int i = 1; i < found.size(); ++i)
            ASSERT_EQ(found[i] > found[i - 1], !descending) << i;
        for (const QString& v : own)
            EXPECT_TRUE(found.contains(v.toInt())) << v.toStdString();
    }
}

namespace {

// Device 3 as a kind of 31 devices (too many to read one by one, so a
// search asks which parts they hold) with a few module rows only: the probe
// finds its device-level and connection parts empty.
class ProbedKindTest : public LongHistoryTest
{
protected:
    void SetUp() override
    {
        LongHistoryTest::SetUp();
        Exec("UPDATE Devicestation SET Devtype = 3 WHERE id = 3");
        for (int id = 100; id < 130; ++id)
            Exec("INSERT INTO Devicestation (id, SORT_INDEX, Devtype, ip, address, name, del) "
                 "VALUES (?, 6, 3, ?, '', ?, 0)",
                 {id, QString("10.0.1.%1").arg(id), QString("K-%1").arg(id)});
        Exec("DELETE FROM trapAlarmRecord WHERE StationID = 3 AND NOT (MODULEID > 0 AND "
             "currentAlarmState IN (2, 3, 4) AND rowid % 4 = 0)");
    }

    static THistoryFilter Kind()
    {
        THistoryFilter f = December();
        f.DevType = 3;
        return f;
    }

    // Rows of the kind stored after its search was probed, in the parts it
    // found empty: a connection row (of a value no other row has) and a
    // device-level row.
    void StoreInEmptyParts()
    {
        History(3, "", 9, 999, "2026-12-01 00:05:00", -1);
        History(3, TemperatureOid, 2, 77, "2026-12-01 00:06:00", 0);
    }

    static qint64 ReadCount(const SqlStatement& st)
    {
        DataSet ds;
        EXPECT_TRUE(ReopenDataSet(ds, st, false));
        return ds.Eof() ? -1 : ds.Value(QStringLiteral("rowsfound")).toLongLong();
    }
};

} // namespace

TEST_F(ProbedKindTest, RowsStoredAfterTheProbeAreInEveryLaterReadOfTheSearch)
{
    // The probe's answer covers the rows up to its moment. Rows stored after
    // it in a part it found empty are in every re-sort, count, value count
    // and print of that search, as in a fresh query of the same filter.
    TDbConnection& connection = DMConnect->connHFC;
    THistoryQuery probed = *MakeHistoryQuery(Kind());
    {
        THistoryPager pager(probed);
        DataSet rows;
        ASSERT_TRUE(pager.Read(connection, {}, false, 61, rows));
        probed = pager.Query();
        ASSERT_TRUE(probed.HeldProbe().isEmpty()) << "the probe has run";
    }
    const qint64 before = AllKeys(Kind()).size();
    ASSERT_GT(before, 20);
    StoreInEmptyParts();
    ASSERT_EQ(AllKeys(Kind()).size(), before + 2);
    for (const HistoryField field :
         {HistoryField::Time, HistoryField::Name, HistoryField::Module, HistoryField::StateText,
          HistoryField::Content, HistoryField::Value, HistoryField::Unit})
        for (const bool descending : {false, true})
            for (const qint64 total : {qint64(0), qint64(1) << 40}) {
                SCOPED_TRACE(QString("field %1%2, %3")
                                 .arg(HistoryFieldName(field))
                                 .arg(descending ? " desc" : "")
                                 .arg(total ? "by value" : "sorted whole")
                                 .toStdString());
                const QList<QVariantList> fresh = AllKeys(Kind(), field, descending);
                THistoryQuery q = probed;
                q.SetOrder(field, descending);
                THistoryPager pager(q);
                pager.SetTotal(total);
                QList<QVariantList> paged;
                DataSet rows;
                do {
                    ASSERT_TRUE(pager.Read(connection,
                                           paged.isEmpty() ? QVariantList{} : paged.last(), false,
                                           61, rows));
                    for (; !rows.Eof(); rows.Next()) {
                        QVariantList k;
                        for (const QString& name : q.KeyFields())
                            k << rows.Value(name);
                        paged << k;
                    }
                } while (rows.RecordCount() == 61);
                EXPECT_EQ(paged.size(), fresh.size());
                EXPECT_TRUE(paged == fresh) << "the rows of a fresh query, in its order";
                // The print's statement.
                DataSet all;
                ASSERT_TRUE(ReopenDataSet(all, q.All(), false));
                EXPECT_EQ(all.RecordCount(), fresh.size());
                if (q.Ranked()) {
                    std::vector<THistoryPager::TValueRows> counts;
                    ASSERT_TRUE(pager.CountValues(connection, counts));
                    qint64 sum = 0;
                    for (const auto& c : counts)
                        sum += c.Rows;
                    EXPECT_EQ(sum, fresh.size());
                }
            }
    // The counts of the slices and the estimate of the size.
    EXPECT_EQ(ReadCount(probed.Count(probed.FromText(), probed.ToText())), before + 2);
    EXPECT_EQ(ReadCount(probed.CountUpTo(100000)), before + 2);
    THistoryCounter counter;
    counter.Start(probed);
    ASSERT_TRUE(counter.Wait(10000));
    EXPECT_EQ(counter.Total(), before + 2);
}

TEST_F(ProbedKindTest, TheWindowReSortsAndPrintsRowsStoredAfterItsSearch)
{
    TFrmAlarmHistory form(nullptr, true);
    form.FormShow();
    form.SearchFor(Kind());
    ASSERT_TRUE(form.WaitRead());
    const qint64 before = form.Alarms()->rowCount();
    ASSERT_EQ(before, AllKeys(Kind()).size());
    StoreInEmptyParts();
    form.TitleClick(form.Alarms()->ColumnOf(HistoryFieldName(HistoryField::StateText)));
    ASSERT_TRUE(form.WaitRead());
    QList<QVariantList> shown;
    for (int r = 0; r < form.Alarms()->rowCount(); ++r)
        shown << form.Alarms()->KeyOf(r);
    const QList<QVariantList> fresh = AllKeys(Kind(), HistoryField::StateText);
    EXPECT_EQ(shown.size(), fresh.size());
    EXPECT_TRUE(shown == fresh) << "the rows of a fresh query, in its order";
    form.btnPrintClick();
    const std::optional<TSheet> sheet = Desk->LastSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->LastRow(), 2 + before + 2) << "title, headings and every row";
}

TEST_F(LongHistoryTest, TheWindowPagesToTheEndAndBackInEachOrder)
{
    THistoryFilter byName = December(); // both devices, read device by device
    byName.DeviceName = "TX-A";
    for (const THistoryFilter& f : {December(), byName})
        for (const HistoryField field : {HistoryField::Time, HistoryField::Name,
                                         HistoryField::Value, HistoryField::StateText}) {
            for (const bool descending : {false, true}) {
                SCOPED_TRACE(QString("field %1%2 %3")
                                 .arg(HistoryFieldName(field))
                                 .arg(descending ? " desc" : "")
                                 .arg(f.DeviceName)
                                 .toStdString());
                const QList<QVariantList> all = AllKeys(f, field, descending);
                ASSERT_EQ(all.size(), Count);
                TFrmAlarmHistory form(nullptr, false);
                form.SearchFor(f);
                ASSERT_TRUE(form.WaitRead());
                ASSERT_TRUE(form.Alarms()->Open());
                if (field != HistoryField::Time) {
                    const int column = form.Alarms()->ColumnOf(HistoryFieldName(field));
                    form.TitleClick(column);
                    if (descending) {
                        ASSERT_TRUE(form.WaitRead());
                        form.TitleClick(column);
                    }
                } else if (descending) {
                    form.TitleClick(8); // time is the order already: one click turns it
                }
                ASSERT_TRUE(form.WaitRead());
                TAlarmGridModel* m = form.Alarms();
                // Forward: each page read after the last row kept.
                QList<QVariantList> forward;
                for (int r = 0; r < m->rowCount(); ++r)
                    forward << m->KeyOf(r);
                while (m->canFetchMore({})) {
                    const QVariantList last = m->KeyOf(m->rowCount() - 1);
                    m->fetchMore({});
                    ASSERT_TRUE(form.WaitRead());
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
                ASSERT_TRUE(form.WaitRead());
                EXPECT_EQ(CurrentKey(form), all.last());
                QList<QVariantList> backward;
                for (int r = m->rowCount() - 1; r >= 0; --r)
                    backward << m->KeyOf(r);
                while (m->CanFetchBefore()) {
                    const QVariantList first = m->KeyOf(0);
                    m->FetchBefore();
                    ASSERT_TRUE(form.WaitRead());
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

TEST_F(LongHistoryTest, ACancelledReadLeavesTheRowsAndTheWindowUsable)
{
    TFrmAlarmHistory form(nullptr, false);
    form.show();
    form.SearchFor(December());
    ASSERT_TRUE(form.WaitRead());
    TAlarmGridModel* m = form.Alarms();
    QList<QVariantList> before;
    for (int r = 0; r < m->rowCount(); ++r)
        before << m->KeyOf(r);
    const QString stateTitle = form.dbgAlarm->ColumnTitle(4);
    const auto shownKeys = [m] {
        QList<QVariantList> keys;
        for (int r = 0; r < m->rowCount(); ++r)
            keys << m->KeyOf(r);
        return keys;
    };
    // A title click cancelled by Escape, another by a new search's start:
    // the rows, their order and the marks stay as they were, and the
    // window stays open.
    form.TitleClick(4);
    EXPECT_TRUE(form.Reading());
    EXPECT_NE(form.dbgAlarm->ColumnTitle(4), stateTitle) << "the mark shows at once";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &escape);
    EXPECT_FALSE(form.Reading());
    EXPECT_TRUE(form.isVisible());
    QTest::qWait(200); // a result of the cancelled read would have come by now
    EXPECT_EQ(shownKeys(), before);
    EXPECT_EQ(form.dbgAlarm->ColumnTitle(4), stateTitle);
    form.TitleClick(6);
    form.CancelRead();
    QTest::qWait(200);
    EXPECT_EQ(shownKeys(), before);

    // Usable: the next title click reads its order.
    form.TitleClick(4);
    ASSERT_TRUE(form.WaitRead());
    EXPECT_EQ(m->KeyOf(0), AllKeys(December(), HistoryField::StateText).first());
    // 退出 during a read closes the window at once.
    form.TitleClick(4);
    form.btnClose->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Reading());
}

TEST_F(LongHistoryTest, RowsAreNumberedByTheirPlaceInTheWholeResult)
{
    TFrmAlarmHistory form(nullptr, false);
    form.show();
    form.SearchFor(December());
    ASSERT_TRUE(form.WaitRead());
    TAlarmGridModel* m = form.Alarms();
    const auto number = [m](int row) {
        return m->headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
    };
    EXPECT_EQ(number(0), "1");
    EXPECT_EQ(number(m->rowCount() - 1), QString::number(m->rowCount()));
    // The last screen: counted back from the total once it is known.
    ASSERT_TRUE(form.Counter()->Wait(10000));
    Press(form, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(number(m->rowCount() - 1), QString::number(Count));
    EXPECT_EQ(number(0), QString::number(Count - m->rowCount() + 1));
    // Pages read before it keep counting back; the first screen again from 1.
    Press(form, Qt::Key_PageUp);
    Press(form, Qt::Key_PageUp);
    EXPECT_EQ(number(m->rowCount() - 1), QString::number(Count));
    Press(form, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(number(0), "1");
    // Dropped in the middle of the bar, the rows' places are not known.
    form.ScrollTo(Count / 2);
    ASSERT_TRUE(form.WaitRead());
    EXPECT_EQ(number(0), "");
}

TEST_F(LongHistoryTest, ADropOfTheBarSortedByAColumnLandsNearItsPlace)
{
    // Sorted by the state (two states share one text, rows of no state
    // among them), once the values' rows are counted, a drop in the middle
    // of the bar reads the rows from about the middle of the sorted result,
    // their numbers blank, the numbers' column as wide as before.
    TFrmAlarmHistory form(nullptr, false);
    form.show();
    form.SearchFor(December());
    ASSERT_TRUE(form.WaitRead());
    ASSERT_TRUE(form.Counter()->Wait(10000));
    QHeaderView* numbers = form.dbgAlarm->verticalHeader();
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        form.TitleClick(4); // the second click sorts descending
        ASSERT_TRUE(form.WaitRead());
        ASSERT_TRUE(form.Counter()->WaitValues(10000));
        QApplication::processEvents();
        const int width = numbers->width();
        form.ScrollTo(Count / 2);
        ASSERT_TRUE(form.WaitRead());
        QApplication::processEvents();
        const QList<QVariantList> all = AllKeys(December(), HistoryField::StateText, descending);
        const qsizetype at = all.indexOf(form.Alarms()->KeyOf(0));
        ASSERT_GE(at, 0);
        EXPECT_NEAR(double(at), Count / 2.0, Count / 20.0);
        EXPECT_EQ(form.Alarms()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "");
        EXPECT_EQ(numbers->width(), width);
    }
}

TEST_F(HistoryTest, ACancelInterruptsTheStatementUnderWay)
{
    // A statement that would run for minutes; the read after the cancel
    // runs at once on the same connection.
    THistoryReads reads;
    bool slowDone = false;
    reads.Run(
        [](TDbConnection& c, const std::atomic<bool>&, DataSet& rows) {
            return ReopenDataSet(c, rows,
                                 SqlStatement("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                                              "i + 1 FROM n WHERE i < 2000000000) SELECT "
                                              "COUNT(*) AS c FROM n"),
                                 true);
        },
        [&](bool, const DataSet&, const QString&) { slowDone = true; });
    QTest::qWait(100);
    QElapsedTimer clock;
    clock.start();
    reads.Cancel();
    QString answer;
    reads.Run(
        [](TDbConnection& c, const std::atomic<bool>&, DataSet& rows) {
            return ReopenDataSet(c, rows, SqlStatement("SELECT 'free' AS a"), true);
        },
        [&](bool ok, const DataSet& rows, const QString&) {
            answer = ok ? rows.Text("a") : QString("failed");
        });
    ASSERT_TRUE(reads.Wait(5000));
    EXPECT_EQ(answer, "free");
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(slowDone) << "a cancelled read's result never arrives";
}

TEST_F(HistoryTest, ReadsGoneLeaveTheirThreadToEndOnItsOwn)
{
    // A read that runs on after its cancel (as a statement on SQL Server
    // does): the reads object goes without waiting for it, the read ends
    // later on its own, and its result goes nowhere.
    auto reads = std::make_unique<THistoryReads>();
    std::atomic<bool> started = false;
    std::atomic<bool> release = false;
    std::atomic<bool> ended = false;
    bool delivered = false;
    QThread* readThread = nullptr;
    reads->Run(
        [&](TDbConnection&, const std::atomic<bool>&, DataSet&) {
            readThread = QThread::currentThread();
            started = true;
            for (int i = 0; i < 1000 && !release; ++i)
                QThread::msleep(10);
            ended = true;
            return true;
        },
        [&](bool, const DataSet&, const QString&) { delivered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 10000));
    // The thread goes once it has ended, after anything it handed over.
    const QPointer<QThread> thread = readThread;
    reads.reset();
    EXPECT_FALSE(ended) << "the reads' end waited for the read under way";
    release = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 30000)) << "the thread ended";
    EXPECT_TRUE(ended);
    QCoreApplication::processEvents(); // what it handed over before it went
    EXPECT_FALSE(delivered);
}

TEST_F(LongHistoryTest, KeysLandAtOnceAndExactly)
{
    const THistoryFilter f = December();
    const QList<QVariantList> all = AllKeys(f);
    TFrmAlarmHistory form(nullptr, false);
    form.show();
    QApplication::processEvents();
    form.SearchFor(f);
    ASSERT_TRUE(form.WaitRead());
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
    ASSERT_TRUE(form.WaitRead());
    const QString time = m->Value(0, "happendate").toString();
    const int landed = int(
        std::find_if(all.begin(), all.end(), [&](const QVariantList& k) { return k[0] == time; }) -
        all.begin());
    EXPECT_NEAR(landed, Count / 2, Count / 20);

    // From the end, a title click shows the first rows of the new order at
    // the top of the grid, not the place the old order was left at.
    Press(form, Qt::Key_End, Qt::ControlModifier);
    form.TitleClick(m->ColumnOf(HistoryFieldName(HistoryField::Value)));
    ASSERT_TRUE(form.WaitRead());
    const QList<QVariantList> byValue = AllKeys(f, HistoryField::Value);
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
    ASSERT_TRUE(form.WaitRead());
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
    ASSERT_TRUE(form.WaitRead());
    form.TitleClick(4); // by state text
    ASSERT_TRUE(form.WaitRead());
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
    // The devices are looked up off the window thread; a second click
    // meanwhile starts no second print.
    fresh.btnPrintClick();
    ASSERT_TRUE(fresh.WaitRead());
    EXPECT_EQ(Desk->PreviewsShown(), 2);
    EXPECT_EQ(Prompter->Count(), 0);
    Desk->PreviewAnswer = TTestSheetDesk::Preview::Print;
    fresh.btnPrintClick();
    ASSERT_TRUE(fresh.WaitRead());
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
    ASSERT_TRUE(form.WaitRead());
    EXPECT_EQ(BoxTexts(), QStringList{"导出成功"});
    const QJsonObject book = ReadWorkbook(Desk->SaveAs);
    EXPECT_EQ(book["maxrow"].toInt(), 2 + 3) << "title, headings, three rows without state 9";

    Desk->SaveAs.clear(); // cancelled: no box
    form.BtnExportClick();
    ASSERT_TRUE(form.WaitRead());
    EXPECT_EQ(BoxTexts().size(), 1);
}
