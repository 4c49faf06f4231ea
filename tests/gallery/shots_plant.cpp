// The plant administration: areas, head-end rooms, head-ends, device groups
// and the start-up wizard.
#include "tests/gallery/gallery.h"

#include "console/plant/areafrms.h"
#include "console/plant/groupfrms.h"
#include "console/plant/hefrms.h"
#include "console/plant/townfrms.h"
#include "console/plant/wizardfrm.h"
#include "core/base/globals.h"
#include "core/db/queries.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QDateTimeEdit>

namespace {

// Runs one statement with no parameters and discards the result.
void Run(const QString& sql)
{
    TQuery q;
    ExcuteQuery(q, SqlStatement(sql), false);
}

// Returns the integer column named "n" from the result, or 0 when the data set fails to open.
// Callers alias either a count or an id as n.
int Count(const QString& sql, const QVariantList& values = {})
{
    DataSet ds;
    return ReopenDataSet(ds, SqlStatement(sql, values), false) ? ds.Int("n") : 0;
}

// Inserts a row and returns its generated id, narrowed to int. Later inserts use the id to point
// rows at each other.
int Insert(const QString& sql, const QVariantList& values)
{
    TQuery q;
    qint64 id = 0;
    InsertAndGetId(q, SqlStatement(sql, values), id, false);
    return int(id);
}

// Two cities with rooms, class-one and class-two devices, two head-ends and
// two groups; once per database. Each kind of row is added when its own rows
// are missing, whatever other shots added before (the main window's plant
// comes first), and rows point at each other by the ids they were given.
void PlantRows()
{
    // The current operator is reset to a default record and then named admin with the manager flag
    // set. This way nothing from an earlier operator carries over into these forms.
    CurrentOperator = TFRecNode{};
    CurrentOperator.OpeName = QStringLiteral("admin");
    CurrentOperator.IsManager = 1;
    // The 宁波 area stands for the whole block of areas, rooms and devices. They are added together
    // or not at all, and no single device or room is checked.
    if (Count("select count(*) as n from nm_Area where AreaName = '宁波'") == 0) {
        const QString area =
            "insert into nm_Area (AreaName, FrontEndName, AreaScope, Del) values (?, ?, ?, ?)";
        const int hz = Insert(area, {"杭州", "浙江", "杭州市区及萧山", 0});
        const int nb = Insert(area, {"宁波", "浙江", "宁波市区", 0});
        // 温州 is inserted with Del 1 and an empty scope, a deleted area next to the two live ones.
        Insert(area, {"温州", "浙江", "", 1});
        const QString room = "insert into nm_SubArea (SubAreaName, SubAreaScope, AreaId, "
                             "SubAreaType, Del) values (?, ?, ?, ?, 0)";
        // Rooms take the area ids returned just above. The 镇海 room gets type 1, while the other
        // three rooms get type 0.
        const int east = Insert(room, {"城东机房", "城东", hz, 0});
        const int binjiang = Insert(room, {"滨江分前端", "滨江区", hz, 0});
        const int beilun = Insert(room, {"北仑机房", "北仑区", nb, 0});
        Insert(room, {"镇海乡镇站", "镇海", nb, 1});
        // Every device is type 2 and hangs under a room id. Numeric communities go with mode 1,
        // and 'public' goes with mode 2.
        const QString device = "insert into Devicestation (parentid, SORT_INDEX, Devtype, ip, "
                               "mac, name, model, fixdate, del, mode) values "
                               "(?, ?, 2, ?, ?, ?, ?, ?, 0, ?)";
        Insert(device, {east, 6, "192.168.10.20", "00001", "1550光发射机", "HT-1550",
                        "2025-03-01 09:30:00", 1});
        Insert(device, {east, 7, "192.168.10.20", "00002", "光放大器 A", "EDFA-22",
                        "2025-03-01 09:45:00", 1});
        Insert(device, {binjiang, 9, "192.168.10.31", "public", "光接收机", "OR-860",
                        "2025-04-12 14:00:00", 2});
        Insert(device, {beilun, 9, "192.168.20.8", "public", "北仑光接收机", "OR-860",
                        "2025-05-20 10:10:00", 2});
        Insert(device, {beilun, 6, "192.168.20.40", "00001", "北仑光发射机", "HT-1310",
                        "2025-06-02 16:20:00", 1});
    }
    // Both head-ends are added in one multi-row insert, guarded only by a live 城东前端 row.
    if (Count("select count(*) as n from HEBase where name = '城东前端' and del = 0") == 0)
        Run("insert into HEBase (name, IP, fixdate, address, del, happenDate) values "
            "('城东前端', '192.168.10.20', '2025-03-01 09:00:00', '城东路 18 号', 0, "
            "'2025-03-01 09:00:00'), "
            "('北仑前端', '192.168.20.40', '2025-06-02 16:00:00', '北仑大道 6 号', 0, "
            "'2025-06-02 16:00:00')");
    // Groups are guarded by a live 杭州环网 row. Their member links are added in the same block.
    if (Count("select count(*) as n from RingNetTb where Name = '杭州环网' and del = 0") == 0) {
        const QString group = "insert into RingNetTb (Name, Del) values (?, 0)";
        // Members by name and address (the main window's plant has a device
        // of the same name).
        const struct
        {
            // The id of the group row. The struct initializer runs each group's insert in order
            // while the array is built.
            int Group;
            QStringList Members; // name, address, name, address ...
        } groups[] = {{Insert(group, {"杭州环网"}),
                       {"1550光发射机", "192.168.10.20", "光放大器 A", "192.168.10.20", "光接收机",
                        "192.168.10.31"}},
                      {Insert(group, {"宁波干线"}),
                       {"北仑光接收机", "192.168.20.8", "北仑光发射机", "192.168.20.40"}}};
        // Members are read in name-and-address pairs. The test i + 1 < size drops a trailing
        // unpaired name. Six entries give i = 0, 2, 4, which is three members.
        for (const auto& g : groups)
            for (int i = 0; i + 1 < g.Members.size(); i += 2) {
                TQuery q;
                // The link is made by insert-select. Every live device matching both name and IP
                // is linked, so no match adds nothing and duplicates add several links.
                ExcuteQuery(q,
                            SqlStatement("insert into ringnetdevicetb (stationid, netid, del) "
                                         "select id, ?, 0 from Devicestation where name = ? "
                                         "and ip = ? and del = 0",
                                         {g.Group, g.Members[i], g.Members[i + 1]}),
                            false);
            }
    }
}

// Makes the first row current and selected, so the forms' click handlers have a row to act on. An
// empty list is left as it is.
void SelectFirst(TUListview* list)
{
    if (list->topLevelItemCount() == 0)
        return;
    list->setCurrentItem(list->topLevelItem(0));
    list->topLevelItem(0)->setSelected(true);
}

// Hands an owned form back as a QWidget owner, which is the gallery's return type.
template <class T> std::unique_ptr<QWidget> Widget(std::unique_ptr<T> w)
{
    return std::unique_ptr<QWidget>(std::move(w));
}

// The pickers keep what they choose here while they are photographed.
std::vector<TAreaNode> PickedAreas;
std::vector<TSubAreaNode> PickedRooms;
std::vector<THEBase> PickedHeadEnds;
std::vector<TRingNet> PickedGroups;

} // namespace

static GalleryShot shotAreas("plant-areas", [](const GalleryEnv&) {
    PlantRows();
    return Widget(std::make_unique<TFrmAreaMan>());
});

static GalleryShot shotAreaNew("plant-area-new", [](const GalleryEnv&) {
    PlantRows();
    auto w = std::make_unique<TFrmAreaNew>();
    w->EdtCity->setText(QStringLiteral("绍兴"));
    w->EdtArea->setText(QStringLiteral("浙江"));
    return Widget(std::move(w));
});

static GalleryShot shotAreaModify("plant-area-modify", [](const GalleryEnv&) {
    PlantRows();
    const TAreaNode area{1, QStringLiteral("杭州"), QStringLiteral("浙江"),
                         QStringLiteral("杭州市区及萧山")};
    return Widget(std::make_unique<TFrmAreaModify>(nullptr, area));
});

static GalleryShot shotAreaQuery("plant-area-query", [](const GalleryEnv&) {
    PlantRows();
    // The query form is given PickedAreas. That vector lives at namespace scope, so it outlasts
    // the shot's lambda.
    return Widget(std::make_unique<TFrmAreaQuery>(nullptr, PickedAreas));
});

static GalleryShot shotRooms("plant-rooms", [](const GalleryEnv&) {
    PlantRows();
    return Widget(std::make_unique<TFrmTownMan>());
});

static GalleryShot shotRoomAdd("plant-room-add", [](const GalleryEnv&) {
    PlantRows();
    auto w = std::make_unique<TFrmTownAdd>();
    w->EdtTown->setText(QStringLiteral("下沙机房"));
    w->EdtCity->setText(QStringLiteral("杭州"));
    return Widget(std::move(w));
});

static GalleryShot shotRoomModify("plant-room-modify", [](const GalleryEnv&) {
    PlantRows();
    const TSubAreaNode room{
        1, QStringLiteral("城东机房"), 1, QStringLiteral("杭州"), QStringLiteral("城东"), 0};
    return Widget(std::make_unique<TFrmTownModify>(nullptr, room));
});

static GalleryShot shotRoomQuery("plant-room-query", [](const GalleryEnv&) {
    PlantRows();
    return Widget(std::make_unique<TFrmTownQuery>(nullptr, PickedRooms));
});

static GalleryShot shotHeadEnds("plant-headends", [](const GalleryEnv&) {
    PlantRows();
    auto w = std::make_unique<TFrmHEMan>();
    // The sequence is: the form is shown, its first head-end row is selected, and then the click
    // handler is called directly, as after a user click.
    w->show();
    SelectFirst(w->LvHE);
    w->LvHEClick();
    return Widget(std::move(w));
});

static GalleryShot shotHeadEndAdd("plant-headend-add", [](const GalleryEnv&) {
    PlantRows();
    auto w = std::make_unique<TFrmHEAdd>();
    w->EdtHEIP->setText(QStringLiteral("192.168.30.1"));
    w->EdtHEName->setText(QStringLiteral("下沙前端"));
    w->EdtAddress->setText(QStringLiteral("下沙路 99 号"));
    // A fixed date and time keeps the picture the same on every run.
    w->calDateTime->setDateTime(QDateTime(QDate(2026, 1, 15), QTime(9, 0)));
    return Widget(std::move(w));
});

static GalleryShot shotHeadEndModify("plant-headend-modify", [](const GalleryEnv&) {
    PlantRows();
    const THEBase he{1, QStringLiteral("城东前端"), QStringLiteral("192.168.10.20"),
                     QDateTime(QDate(2025, 3, 1), QTime(9, 0)), QStringLiteral("城东路 18 号")};
    return Widget(std::make_unique<TFrmHEModify>(nullptr, he));
});

static GalleryShot shotHeadEndQuery("plant-headend-query", [](const GalleryEnv&) {
    PlantRows();
    auto w = std::make_unique<TFrmHEQuery>(nullptr, PickedHeadEnds);
    // The address field holds only the prefix 192.168, and the query runs at once. Both head-ends
    // PlantRows writes carry addresses with that prefix.
    w->EdtHEIP->setText(QStringLiteral("192.168"));
    w->BtnQueryClick();
    return Widget(std::move(w));
});

static GalleryShot shotGroups("plant-groups", [](const GalleryEnv&) {
    PlantRows();
    auto w = std::make_unique<TFrmSevDeviceManage>();
    w->show();
    SelectFirst(w->LvManage);
    w->LvManageClick();
    return Widget(std::move(w));
});

static GalleryShot shotGroupAdd("plant-group-add", [](const GalleryEnv&) {
    PlantRows();
    auto w = std::make_unique<TFrmSevDeviceAdd>();
    w->show();
    w->edtName->setText(QStringLiteral("滨江环网"));
    // The third device is checked only when the list has at least three rows. Otherwise nothing is
    // checked.
    if (w->lvDevice->topLevelItemCount() > 2)
        w->lvDevice->topLevelItem(2)->setCheckState(0, Qt::Checked);
    return Widget(std::move(w));
});

static GalleryShot shotGroupModify("plant-group-modify", [](const GalleryEnv&) {
    PlantRows();
    // Count reads the group's id through the alias n. If no live 杭州环网 row exists, 0 is passed to
    // the form.
    const int group = Count("select id as n from RingNetTb where Name = '杭州环网' and del = 0");
    return Widget(std::make_unique<TFrmSevDeviceModify>(nullptr, group));
});

static GalleryShot shotGroupQuery("plant-group-query", [](const GalleryEnv&) {
    PlantRows();
    auto w = std::make_unique<TFrmSevDeviceQuery>(nullptr, PickedGroups);
    w->BtnQueryClick();
    return Widget(std::move(w));
});

static GalleryShot shotWizard("plant-wizard", [](const GalleryEnv&) {
    PlantRows();
    // No live device yet: the arrow points at the third step.
    Run("update Devicestation set del = 1");
    auto w = std::make_unique<TFsyxd>(nullptr);
    return Widget(std::move(w));
});

// Both group shots are marked unsteady under the same names they are registered with, each with
// its reason text.
static GalleryUnsteady unsteadyGroupAdd("plant-group-add", "lists a device at a simulator's port");
static GalleryUnsteady unsteadyGroupModify("plant-group-modify",
                                           "lists a device at a simulator's port");
