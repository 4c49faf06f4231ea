// The main window, with a run log, alarm lines and device information.
#include "tests/gallery/gallery.h"

#include "console/main/aboutfrm.h"
#include "console/main/ipbindfrm.h"
#include "console/main/mainfrm.h"
#include "console/rights.h"
#include "core/base/globals.h"
#include "core/db/queries.h"
#include "core/ui/runlog.h"
#include "core/ui/ucontrols.h"

#include <QTreeWidgetItem>

static GalleryShot shotMain("main-window", [](const GalleryEnv& env) {
    // An empty Language selects the Chinese texts and any other value selects the English ones, so
    // one flag drives every text choice below.
    const bool zh = env.Language.isEmpty();
    // Resetting the shared global to a default record first drops any fields an earlier shot left
    // in it, so only the name and the manager flag set below apply.
    CurrentOperator = TFRecNode{};
    CurrentOperator.OpeName = QStringLiteral("admin");
    CurrentOperator.IsManager = 1;
    LocalIP = QStringLiteral("0.0.0.0");
    TMainWindowOptions o;
    o.Threads.TrapReceiver = false; // the gallery must not take port 162
    // The speech factory returns an empty pointer, so the window is handed no speech object.
    o.MakeSpeech = [] { return std::shared_ptr<ISpeech>(); };
    o.ClosingNoticeSeconds = 0;
    // The wizard hook does nothing, so no wizard opens over the shot.
    o.OpenWizard = [](TFrmMain&) {};
    // The globals and options are all set before construction, so the window is built with an
    // administrator signed in and a fixed local address.
    auto w = std::make_unique<TFrmMain>(o);

    // What the trees, lists and device area show once they are filled.
    const QStringList areas =
        zh ? QStringList{"杭州市", "余杭区前端", "光发射机 10.1.1.20"}
           : QStringList{"Hangzhou", "Yuhang head-end", "Transmitter 10.1.1.20"};
    // The tree is filled by hand, three levels deep: area, head-end room, device. Each item is
    // given a parent item or the tree, so Qt deletes it with the window.
    auto* area = new QTreeWidgetItem(w->PlantTree(), {areas[0]});
    auto* room = new QTreeWidgetItem(area, {areas[1]});
    new QTreeWidgetItem(room, {areas[2]});
    // Expanding every level makes the device row under the room visible in the shot.
    w->PlantTree()->expandAll();
    const QStringList info =
        zh ? QStringList{"名称", "1550光发射机", "IP地址", "10.1.1.20", "型号", "HT-1550"}
           : QStringList{"Name", "1550 transmitter", "IP address", "10.1.1.20", "Model", "HT-1550"};
    // info holds label and value pairs, so the loop steps by two: i = 0 adds "Name" with "1550
    // transmitter", i = 2 the IP address and i = 4 the model. An odd count would read past the end
    // at info[i + 1].
    for (int i = 0; i < info.size(); i += 2)
        w->ParameterList()->AddLine(info[i], {info[i + 1]});
    // Alarm lines are given in both languages, unlike the log line below, which is picked here by
    // zh because WriteSystemLog takes a single text.
    AddAlarmLine(QStringLiteral("10.1.1.20 输入光功率 过低"),
                 QStringLiteral("10.1.1.20 Optical input LO"), false);
    AddAlarmLine(QStringLiteral("10.1.1.31 连接正常"), QStringLiteral("10.1.1.31 Connected"),
                 false);
    WriteSystemLog(zh ? QStringLiteral("admin 修改了设备 10.1.1.20 的告警门限")
                      : QStringLiteral("admin changed the thresholds of 10.1.1.20"));
    // The unique_ptr to TFrmMain converts to one to QWidget, passing ownership of the window to
    // the gallery.
    return std::unique_ptr<QWidget>(std::move(w));
});

// The binding and about dialogs are built with their default constructors and no data.
static GalleryShot shotBind("main-ipbind", [](const GalleryEnv&) {
    return std::unique_ptr<QWidget>(std::make_unique<Tbipconfig>());
});

static GalleryShot shotAbout("main-about", [](const GalleryEnv&) {
    return std::unique_ptr<QWidget>(std::make_unique<TFrmAbout>());
});

namespace {

// Runs one statement with its bound values and discards the query. The values default to empty for
// statements without placeholders.
void GalleryExec(const QString& sql, const QVariantList& values = {})
{
    TQuery q;
    ExcuteQuery(q, SqlStatement(sql, values), false);
}

// A small plant: a city with two head-end rooms, devices of three kinds, a
// generic UPS with its values, and two current alarms.
int GalleryInsert(const QString& sql, const QVariantList& values)
{
    // Inserts one row and returns its new id narrowed from qint64 to int. id starts at 0, so 0
    // comes back if InsertAndGetId leaves it unchanged.
    TQuery q;
    qint64 id = 0;
    InsertAndGetId(q, SqlStatement(sql, values), id, false);
    return int(id);
}

// A small plant: a city with two head-end rooms, devices of three kinds, a
// generic UPS with its values, and a current alarm. The rows of the other
// language's run are taken away first; other shots' rows stay.
void AddGalleryPlant(bool zh)
{
    // Both spellings of each name are deleted, so a Chinese run after an English one, or the
    // reverse, does not leave two copies of a city. The four names fill the four placeholders.
    const QVariantList areas{"杭州市", "Hangzhou", "湖州市", "Huzhou"};
    GalleryExec("delete from nm_Area where AreaName in (?, ?, ?, ?)", areas);
    const QVariantList rooms{"余杭前端",         "Yuhang head-end", "临平前端",
                             "Linping head-end", "德清前端",        "Deqing head-end"};
    GalleryExec("delete from nm_SubArea where SubAreaName in (?, ?, ?, ?, ?, ?)", rooms);
    // Every device in the 10.1.1.x and 10.1.2.x ranges is removed, whichever shot added it.
    GalleryExec("delete from Devicestation where ip like '10.1.1.%' or ip like '10.1.2.%'");
    GalleryExec("delete from othdevlist where devname = 'UPS-3000'");
    GalleryExec("delete from oidlist where device = 'UPS-3000'");
    // Only the alarm on the Linping receiver's address is removed, matching the single alarm
    // inserted at the end.
    GalleryExec("delete from currentAlarmTb where ip = '10.1.2.31'");

    const QString area = "insert into nm_Area (AreaName, Del) values (?, 0)";
    // The returned ids link the rows: rooms take their city's id, and devices take their room's id
    // as parentid.
    const int hz = GalleryInsert(area, {zh ? "杭州市" : "Hangzhou"});
    const int huz = GalleryInsert(area, {zh ? "湖州市" : "Huzhou"});
    const QString room = "insert into nm_SubArea (SubAreaName, AreaId, Del) values (?, ?, 0)";
    const int yuhang = GalleryInsert(room, {zh ? "余杭前端" : "Yuhang head-end", hz});
    const int linping = GalleryInsert(room, {zh ? "临平前端" : "Linping head-end", hz});
    // The Deqing room's id is not kept, so no device is placed under it.
    GalleryInsert(room, {zh ? "德清前端" : "Deqing head-end", huz});
    // Every device gets mac 'public', del 0 and mode 2. The placeholders are parentid, SORT_INDEX,
    // Devtype, ip, name and model, in that order, so the transmitter row is room yuhang, sort 7,
    // type 8.
    const QString ins = "insert into Devicestation (parentid, SORT_INDEX, Devtype, ip, mac, "
                        "name, model, del, mode) values (?, ?, ?, ?, 'public', ?, ?, 0, 2)";
    GalleryInsert(
        ins, {yuhang, 7, 8, "10.1.1.20", zh ? "1550光发射机" : "1550 transmitter", "OTX-1550"});
    GalleryInsert(ins,
                  {yuhang, 7, 8, "10.1.1.21", zh ? "1550备用光发" : "1550 standby", "OTX-1550"});
    GalleryInsert(ins, {yuhang, 9, 3, "10.1.1.31", zh ? "城东光收" : "East receiver", "DOR-8604"});
    GalleryInsert(ins, {yuhang, 11, 6, "10.1.1.40", zh ? "光放大器" : "Amplifier", "KQB-7340"});
    // The Linping receiver's id is kept for the alarm's StationID at the end.
    const int receiver = GalleryInsert(
        ins, {linping, 9, 3, "10.1.2.31", zh ? "临平光收" : "Linping receiver", "DOR-8604"});
    // A device group of the two receivers, for the group tree.
    GalleryExec("delete from RingNetTb where Name in ('余杭环网', 'Yuhang ring')");
    const int ring = GalleryInsert("insert into RingNetTb (Name, Del) values (?, 0)",
                                   {zh ? "余杭环网" : "Yuhang ring"});
    GalleryExec("insert into ringnetdevicetb (stationid, netid, del) select id, ?, 0 from "
                "Devicestation where ip in ('10.1.1.31', '10.1.2.31')",
                {ring});
    // The UPS name here matches the device column of its oidlist rows and the name opened in the
    // plant shot.
    GalleryExec("insert into othdevlist (devname, ip, mac) values ('UPS-3000', '10.1.1.90', "
                "'public')");
    // Device and agent are fixed and unit is empty; the ten placeholders run from _group to
    // dspvalue.
    const QString oid = "insert into oidlist (device, agent, _group, name, kind, xmlindex, "
                        "gpindex, col, _index, oid, caption, unit, dspvalue) values "
                        "('UPS-3000', 'ups', ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?)";
    const QString plain = zh ? "电源状态" : "Power state";
    const QString table = zh ? "电池组" : "Battery strings";
    // The three direct values sit in one group with xmlindex 1 to 3, gpindex 1, col 1 to 3 and
    // _index 0.
    GalleryExec(oid, {plain, "upsInputVoltage", "mkDirect", 1, 1, 1, 0, "1.3.6.1.4.1.9.1.1.0",
                      zh ? "输入电压" : "Input voltage", "221 V"});
    GalleryExec(oid, {plain, "upsOutputVoltage", "mkDirect", 2, 1, 2, 0, "1.3.6.1.4.1.9.1.2.0",
                      zh ? "输出电压" : "Output voltage", "220 V"});
    GalleryExec(oid, {plain, "upsLoad", "mkDirect", 3, 1, 3, 0, "1.3.6.1.4.1.9.1.3.0",
                      zh ? "负载" : "Load", "37 %"});
    // pos continues the xmlindex numbering after the three direct values.
    int pos = 4;
    const QStringList columns{"batIndex", "batVoltage", "batTemperature"};
    const QStringList rows[] = {{"1", "54.1 V", "26 C"}, {"2", "53.8 V", "27 C"}};
    // For each column, one header row with _index 0 and an empty value is written, then one row
    // per battery with _index 1 and 2. This makes pos run 4 to 12: column 1 takes 4, 5 and 6, and
    // column 3 takes 10, 11 and 12.
    for (int c = 0; c < 3; ++c) {
        GalleryExec(oid, {table, columns[c], "mkTable", pos++, 2, c + 1, 0,
                          "1.3.6.1.4.1.9.2.1." + QString::number(c + 1), columns[c], ""});
        for (int r = 0; r < 2; ++r)
            GalleryExec(oid,
                        {table, columns[c], "mkTable", pos++, 2, c + 1, r + 1,
                         "1.3.6.1.4.1.9.2.1." + QString::number(c + 1), columns[c], rows[r][c]});
    }
    // The aggregate select yields exactly one row even on an empty table, so the ID is one more
    // than the largest existing ID, or 1 when coalesce meets no rows.
    GalleryExec("insert into currentAlarmTb (ID, StationID, ip, mdindex, currentAlarmType, "
                "currentAlarmState, happentime) select coalesce(max(ID), 0) + 1, ?, "
                "'10.1.2.31', -1, 9, '断开连接', '2026-12-14 08:12:00' from currentAlarmTb",
                {receiver});
}

} // namespace

// Unlike main-window, the trees here come from database rows. The plant is inserted before the
// window is shown, because showing it builds the trees.
static GalleryShot shotPlant("main-window-plant", [](const GalleryEnv& env) {
    const bool zh = env.Language.isEmpty();
    CurrentOperator = TFRecNode{};
    CurrentOperator.OpeName = QStringLiteral("admin");
    CurrentOperator.IsManager = 1;
    ParseRightsString(1, QString());
    LocalIP = QStringLiteral("0.0.0.0");
    AddGalleryPlant(zh);
    TMainWindowOptions o;
    o.Threads.TrapReceiver = false;
    o.MakeSpeech = [] { return std::shared_ptr<ISpeech>(); };
    o.ClosingNoticeSeconds = 0;
    o.OpenWizard = [](TFrmMain&) {};
    // The signal probe is replaced by one that returns an empty string for any address and number.
    o.SignalProbe = [](const QString&, int, std::stop_token) { return QString(); };
    auto w = std::make_unique<TFrmMain>(o);
    // The size is set before show, so the first layout is made at 1200 by 800.
    w->resize(1200, 800);
    w->show(); // builds the trees
    // The first area's first room is opened along with each device under it. The nested checks
    // skip this when the tree has no area or the area has no room.
    if (QTreeWidgetItem* area = w->PlantTree()->topLevelItem(0))
        if (QTreeWidgetItem* room = area->child(0)) {
            room->setExpanded(true);
            for (int i = 0; i < room->childCount(); ++i)
                room->child(i)->setExpanded(true);
        }
    // The UPS is opened by the same name stored in othdevlist and oidlist.
    w->OpenOtherDevice(QStringLiteral("UPS-3000"));
    w->onfina2(0);
    AddAlarmLine(QStringLiteral("1550光发射机,模块1,输入光功率,低告警,-3.5dBm,2026-12-14 09:30:12"),
                 QStringLiteral("1550 transmitter,Module1,Optical input,LO alarm,-3.5dBm,"
                                "2026-12-14 09:30:12"),
                 false);
    return std::unique_ptr<QWidget>(std::move(w));
});

// The clock changes between runs, so these shots are marked unsteady.
static GalleryUnsteady unsteadyMain("main-window", "shows the clock");
static GalleryUnsteady unsteadyPlant("main-window-plant", "shows the clock");
