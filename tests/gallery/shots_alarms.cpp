// The alarm windows: current alarms, the alarm history and the run log, over
// a few devices with a screen of alarms of today.
#include "tests/gallery/gallery.h"

#include "console/alarms/alarmcurrentfrm.h"
#include "console/alarms/alarmhistoryfrm.h"
#include "console/alarms/historycounter.h"
#include "console/alarms/systemrunlogfrm.h"
#include "core/base/globals.h"
#include "core/db/queries.h"

namespace {

// The same three OIDs are written into Mibnote and into both alarm tables below.
const QString Laser = QStringLiteral("1.3.6.1.4.1.39652.1.99.1.10");
const QString Pump = QStringLiteral("1.3.6.1.4.1.39652.1.99.1.11");
const QString Temperature = QStringLiteral("1.3.6.1.4.1.39652.1.99.2.12");

// Each statement runs on a fresh TQuery.
void Exec(const QString& sql, const QVariantList& params = {})
{
    TQuery q;
    ExcuteQuery(q, SqlStatement(sql, params), false);
}

// Midnight of the current date plus seconds, as text. For example, 8 * 3600 + 1337 gives today at
// 08:22:17.
QString Today(int seconds)
{
    return QDateTime(QDate::currentDate(), QTime(0, 0))
        .addSecs(seconds)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Once per gallery database.
void AlarmRows()
{
    // All three alarm shots call this, so the rows are written at most once per language database;
    // the presence of device 901 means they are already in.
    DataSet probe;
    if (ReopenDataSet(probe, SqlStatement("SELECT id FROM Devicestation WHERE id = 901"), false) &&
        !probe.IsEmpty())
        return;
    // The operator is set only when the rows are first written; later calls return before reaching
    // this line.
    CurrentOperator.OpeName = QStringLiteral("admin");
    CurrentOperator.IsManager = 1;
    // Fixed ids 901 to 903, which the alarm rows use as StationID.
    const struct
    {
        int Id, Sort, Type;
        const char *Ip, *Address, *Name;
    } devices[] = {
        {901, 6, 2, "192.168.10.21", "一号机房", "1550发射机"},
        {902, 9, 3, "192.168.10.35", "二号机房", "光接收机A"},
        {903, 11, 6, "192.168.10.40", "二号机房", "光放大器"},
    };
    // Each device gets module 1, named in both languages.
    for (const auto& d : devices) {
        Exec("INSERT INTO Devicestation (id, SORT_INDEX, Devtype, ip, address, name, del) VALUES "
             "(?, ?, ?, ?, ?, ?, 0)",
             {d.Id, d.Sort, d.Type, QString::fromUtf8(d.Ip), QString::fromUtf8(d.Address),
              QString::fromUtf8(d.Name)});
        Exec("INSERT INTO moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) VALUES "
             "(?, 1, '激光器1', 'Laser 1', 'galleryTable')",
             {d.Id});
    }
    // Writes laser and pump rows for sort indexes 6, 9 and 11, matching the three devices'
    // SORT_INDEX. The temperature row below exists only for sort 6.
    for (int sort : {6, 9, 11}) {
        Exec("INSERT INTO Mibnote (SORT_INDEX, Oid, NAME, LALBEL, LALBELe, basalunit, "
             "divisionvalue, tablename) VALUES (?, ?, 'power', '输出光功率', 'Output power', "
             "'dBm', 10, 'galleryTable')",
             {sort, Laser});
        Exec("INSERT INTO Mibnote (SORT_INDEX, Oid, NAME, LALBEL, LALBELe, basalunit, "
             "divisionvalue, tablename) VALUES (?, ?, 'pump', '泵浦电流', 'Pump current', 'mA', "
             "10, 'galleryTable')",
             {sort, Pump});
    }
    Exec("INSERT INTO Mibnote (SORT_INDEX, Oid, NAME, LALBEL, LALBELe, basalunit, divisionvalue, "
         "tablename) VALUES (6, ?, 'temp', '机内温度', 'Temperature', '℃', 1, '')",
         {Temperature});

    // Module -1 with a null Oid gives device-level alarms with no parameter. Module 0 goes with
    // the temperature OID.
    const struct
    {
        int Station;
        const QString* Oid;
        int Module, State, Value;
    } alarms[] = {
        {901, &Laser, 1, 3, 95},       {901, &Temperature, 0, 2, 61}, {902, nullptr, -1, 9, 0},
        {903, &Pump, 1, 4, 3120},      {902, &Laser, 1, 5, 12},       {903, nullptr, -1, 8, 0},
        {901, &Laser, 1, 1, 80},       {903, &Pump, 1, 2, 3420},      {902, &Laser, 1, 4, 18},
        {901, &Temperature, 0, 3, 55}, {902, &Temperature, 0, 6, 1},  {903, &Pump, 1, 7, 1},
    };
    // More rows than a screen of either list shows, so each has its scroll
    // bar as it does at a station.
    for (int n = 0; n < 40; ++n) {
        // The 40 rows cycle through the 12 alarms, repeating the list a little over three times.
        const auto& a = alarms[n % std::size(alarms)];
        const QString oid = a.Oid ? *a.Oid : QString();
        // Times start at 08:00 and step by 1337 s, so row 39 falls at 22:29:03, still within
        // today.
        const QString when = Today(8 * 3600 + n * 1337);
        Exec("INSERT INTO trapAlarmRecord (StationID, currentAlarmOID, MIBPOID, currentAlarmState, "
             "currentAlarmValue, happenDate, MODULEID) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {a.Station, oid, oid, a.State, a.Value, when, a.Module});
        // All 40 rows go to the history, and the first 30 also to the current alarms with ids 901
        // to 930. The INSERT … SELECT takes StationID and ip from the device row, and a null Oid
        // writes a NULL OID and an empty value.
        if (n < 30)
            Exec("INSERT INTO currentAlarmTb (ID, StationID, ip, currentAlarmOID, mdindex, "
                 "currentAlarmType, currentAlarmState, currentAlarmValue, happentime) SELECT ?, "
                 "id, ip, ?, ?, ?, '', ?, ? FROM Devicestation WHERE id = ?",
                 {901 + n, a.Oid ? QVariant(oid) : QVariant(), a.Module, a.State,
                  a.Oid ? QString::number(a.Value) : QString(), when, a.Station});
    }
    // Each row holds the operator, the Chinese text and the English text.
    const char* log[][3] = {
        {"admin", "admin登录系统", "admin logged in"},
        {"admin", "admin设置了1550发射机的参数", "admin set the parameters of 1550发射机"},
        {"zhangsan", "zhangsan登录系统", "zhangsan logged in"},
        {"zhangsan", "zhangsan删除当前所有的告警信息成功", "zhangsan cleared the current alarms"},
        {"admin", "短信发送成功", "Short message sent"},
    };
    int n = 0;
    for (const auto& l : log) {
        // Log times start at 09:00 and step by 901 s.
        Exec("INSERT INTO SystemLogInfo (LogTime, LogOpeName, LogInfo, LogInfo_e) VALUES (?, ?, "
             "?, ?)",
             {Today(9 * 3600 + n * 901), QString::fromUtf8(l[0]), QString::fromUtf8(l[1]),
              QString::fromUtf8(l[2])});
        ++n;
    }
}

} // namespace

// The rows are in place before the window is made, and the window is returned without further
// calls.
static GalleryShot shotCurrent("alarms-current", [](const GalleryEnv&) {
    AlarmRows();
    return std::unique_ptr<QWidget>(std::make_unique<TFrmAlarmCurrent>(nullptr, true));
});

static GalleryShot shotHistory("alarms-history", [](const GalleryEnv&) {
    AlarmRows();
    auto w = std::make_unique<TFrmAlarmHistory>(nullptr, true);
    // Opens the window, runs a search, then waits first for the rows and then for the count, so
    // the picture shows the finished list.
    w->FormShow();
    w->btnSearchClick();
    w->WaitRead();
    // The position bar's length comes with the count, read beside the rows.
    w->Counter()->Wait(30000);
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotRunLog("alarms-runlog", [](const GalleryEnv&) {
    AlarmRows();
    // Same rows, opened and searched, with no wait before the picture.
    auto w = std::make_unique<TFrmSystemRunLog>(nullptr);
    w->FormShow();
    w->btnSearchClick();
    return std::unique_ptr<QWidget>(std::move(w));
});
