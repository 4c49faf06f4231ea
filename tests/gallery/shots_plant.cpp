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

void Run(const QString& sql)
{
    TQuery q;
    ExcuteQuery(q, SqlStatement(sql), false);
}

// Two cities with rooms, class-one and class-two devices, two head-ends and
// two groups; once per database.
void PlantRows()
{
    CurrentOperator = TFRecNode{};
    CurrentOperator.OpeName = QStringLiteral("admin");
    CurrentOperator.IsManager = 1;
    DataSet ds;
    if (ReopenDataSet(ds, SqlStatement("select count(*) as n from nm_Area"), false) &&
        ds.Int("n") > 0)
        return;
    Run("insert into nm_Area (AreaName, FrontEndName, AreaScope, Del) values "
        "('杭州', '浙江', '杭州市区及萧山', 0), ('宁波', '浙江', '宁波市区', 0), "
        "('温州', '浙江', '', 1)");
    Run("insert into nm_SubArea (SubAreaName, SubAreaScope, AreaId, SubAreaType, Del) values "
        "('城东机房', '城东', 1, 0, 0), ('滨江分前端', '滨江区', 1, 0, 0), "
        "('北仑机房', '北仑区', 2, 0, 0), ('镇海乡镇站', '镇海', 2, 1, 0)");
    Run("insert into Devicestation (parentid, SORT_INDEX, Devtype, ip, mac, name, model, fixdate, "
        "del, mode) values "
        "(1, 6, 2, '192.168.10.20', '00001', '1550光发射机', 'HT-1550', '2025-03-01 09:30:00', 0, "
        "1), "
        "(1, 7, 2, '192.168.10.20', '00002', '光放大器 A', 'EDFA-22', '2025-03-01 09:45:00', 0, "
        "1), "
        "(2, 9, 2, '192.168.10.31', 'public', '光接收机', 'OR-860', '2025-04-12 14:00:00', 0, 2), "
        "(3, 9, 2, '192.168.20.8', 'public', '北仑光接收机', 'OR-860', '2025-05-20 10:10:00', 0, "
        "2), "
        "(3, 6, 2, '192.168.20.40', '00001', '北仑光发射机', 'HT-1310', '2025-06-02 16:20:00', 0, "
        "1)");
    Run("insert into HEBase (name, IP, fixdate, address, del, happenDate) values "
        "('城东前端', '192.168.10.20', '2025-03-01 09:00:00', '城东路 18 号', 0, '2025-03-01 "
        "09:00:00'), "
        "('北仑前端', '192.168.20.40', '2025-06-02 16:00:00', '北仑大道 6 号', 0, '2025-06-02 "
        "16:00:00')");
    Run("insert into RingNetTb (Name, Del) values ('杭州环网', 0), ('宁波干线', 0)");
    Run("insert into ringnetdevicetb (stationid, netid, del) values (1, 1, 0), (2, 1, 0), "
        "(3, 1, 0), (4, 2, 0), (5, 2, 0)");
}

void SelectFirst(TUListview* list)
{
    if (list->topLevelItemCount() == 0)
        return;
    list->setCurrentItem(list->topLevelItem(0));
    list->topLevelItem(0)->setSelected(true);
}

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
    if (w->lvDevice->topLevelItemCount() > 2)
        w->lvDevice->topLevelItem(2)->setCheckState(0, Qt::Checked);
    return Widget(std::move(w));
});

static GalleryShot shotGroupModify("plant-group-modify", [](const GalleryEnv&) {
    PlantRows();
    return Widget(std::make_unique<TFrmSevDeviceModify>(nullptr, 1));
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
