/*
 * Forms for head-end rooms. The list form gets reading, filling and cascade deletion through the
 * RoomList kind table; the add and modify forms share one edit layout and reach their area through
 * the area picker; the room picker appends the rows the operator selects to a caller's vector.
 * Every room list is built by SetRoomColumns and FillRoomList, which attach a copy of each row to
 * its item. SelectedRows later reads those copies back, so the list is never parsed.
 */
#include "console/plant/townfrms.h"

#include "console/consoleui.h"
#include "console/plant/areafrms.h"
#include "console/plant/plantui.h"
#include "console/rights.h"
#include "core/base/texts.h"
#include "core/db/sqldialect.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include <memory>

namespace {

TUComboBox* MakeNetTypeBox(QWidget* parent)
{
    auto* box = new TUComboBox(parent);
    box->setObjectName(QStringLiteral("CboNetType"));
    return box;
}

void FillNetTypes(TUComboBox* box)
{
    // Clearing first lets this run more than once without adding duplicate items. Index 0 is the
    // city net, which matches the default type of 0 for a new room.
    box->clear();
    box->addItems(NetTypeTexts());
    box->setCurrentIndex(0);
}

// The area picker over parent: the chosen area (the last one) or none.
bool PickArea(QWidget* parent, TAreaNode& area)
{
    std::vector<TAreaNode> chosen;
    if (!RunPicker<TFrmAreaQuery>(parent, chosen))
        return false;
    // A multi-select picker can hand back several areas; only the last one is used.
    area = chosen.back();
    return true;
}

} // namespace

void SetRoomColumns(TUListview* list, const QString& first)
{
    list->SetColumns({first, QStringLiteral("机房名称"), QStringLiteral("所属城市"),
                      QStringLiteral("网络类型"), QStringLiteral("管辖范围")});
    // Without a zero minimum section size, the header would widen column 3 (网络类型) back to its
    // minimum, and the hidden column would show.
    list->header()->setMinimumSectionSize(0);
    list->setColumnWidth(3, 0);
}

void FillRoomList(TUListview* list, const std::vector<TSubAreaNode>& rows)
{
    // The attached records are released before clear() drops the items, so a refill does not leave
    // the previous rows' records behind.
    list->FreeItemObjects();
    list->clear();
    int n = 0;
    for (const TSubAreaNode& r : rows) {
        // Captions count from 1 in list order. The type is shown as text, with 0 as city net and
        // anything else as town net.
        auto* item =
            list->AddLine(QString::number(++n),
                          {r.SubAreaName, r.AreaName, NetTypeText(r.SubAreaType), r.SubAreaScope});
        // Each item owns a copy of its row. Picking and deleting work from this copy, not from the
        // cells.
        list->SetItemObject(item, std::make_unique<TSubAreaNode>(r));
    }
    FitColumns(list);
}

// ---- TFrmTownMan ----

namespace {

// Tells the generic list form how to handle rooms: read the live rooms, fill the list, delete with
// the room's devices, which member names a row, and the text keys and defaults for the select,
// confirm and logged-success messages.
const TPlantListKind<TSubAreaNode> RoomList{
    ReadLiveRooms,
    FillRoomList,
    [](const TSubAreaNode& room) { return DeleteRoomCascade(room.SubAreaId); },
    &TSubAreaNode::SubAreaName,
    "TFrmTownMan_seclect_town",
    "请选择要修改的机房！",
    "TFrmTownMan_select_town_del",
    "请选择要删除的机房！",
    "TFrmTownMan_select_town_del_confirm_title",
    "TFrmTownMan_select_town_del_confirm_content",
    "确实要删除该机房吗？",
    "syslog_FrmTownMan_del_success",
    "%s删除前端机房%s成功"};

} // namespace

TFrmTownMan::TFrmTownMan(QWidget* parent, IPlantTreeHost* trees)
    : TRoomManForm(parent, trees, "FrmTownMan", QStringLiteral("机房列表"),
                   QStringLiteral("机房列表"), RoomList)
{
    // The list has to exist before FormCreate runs, so that the form's start-up step can find it.
    LvTownlist = MakeList(GroupBox1, "LvTownlist", {});
    SetRoomColumns(LvTownlist, QStringLiteral("序号"));
    PlaceList(LvTownlist);
    FormCreate();
}

// ---- TFrmTownEdit ----

TFrmTownEdit::TFrmTownEdit(QWidget* parent, const char* name, const QString& caption)
    : TbForm(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    EdtTown = MakeEdit(this, "EdtTown", 50);
    EdtCity = MakeEdit(this, "EdtCity", 50);
    BtnAreaName = MakeButton(this, "BtnAreaName", QStringLiteral("..."));
    BtnAreaName->setFixedWidth(28);
    EdtScope = MakeEdit(this, "EdtScope", 100);
    LblNetType = MakeLabel(this, "LblNetType", QStringLiteral("网络类型"));
    CboNetType = MakeNetTypeBox(this);
    BtnOK = MakeButton(this, "BtnOK", QStringLiteral("确定"));
    BtnCancel = MakeButton(this, "BtnCancel", QStringLiteral("清空"));
    BtnExit = MakeButton(this, "BtnExit", QStringLiteral("退出"));
    // The net type row is laid out but hidden. A new room therefore takes the type at index 0, and
    // a modified room keeps the type it already has.
    LblNetType->setVisible(false);
    CboNetType->setVisible(false);

    auto* city = new QHBoxLayout;
    city->setSpacing(0);
    city->addWidget(EdtCity);
    city->addWidget(BtnAreaName);
    // The city edit and the "..." button share one widget with zero margins. They fill a single
    // grid cell, so the required mark still lands in column 2.
    auto* cityBox = new QWidget(this);
    cityBox->setLayout(city);
    city->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    AddInputRow(grid, 0, MakeLabel(this, "LblTown", QStringLiteral("机房名称")), EdtTown, true);
    AddInputRow(grid, 1, MakeLabel(this, "LblCity", QStringLiteral("所属城市")), cityBox, true);
    AddInputRow(grid, 2, MakeLabel(this, "LblScope", QStringLiteral("管辖范围")), EdtScope, false);
    AddInputRow(grid, 3, LblNetType, CboNetType, false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(ButtonRow({BtnOK, BtnCancel, BtnExit}));
    setFixedSize(340, 170);

    // A lambda is used here so that the add or modify override runs for this dialog.
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnAreaName, &QPushButton::clicked, this, &TFrmTownEdit::BtnAreaNameClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmTownEdit::BtnCancelClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmTownEdit::BtnAreaNameClick()
{
    TAreaNode area;
    if (PickArea(this, area)) {
        EdtCity->setText(area.AreaName);
        AreaId = area.AreaId;
    }
    // Focus goes back to the city field whether or not an area was chosen.
    EdtCity->setFocus();
}

void TFrmTownEdit::BtnCancelClick()
{
    EdtTown->clear();
    EdtCity->clear();
    EdtScope->clear();
}

// ---- TFrmTownAdd ----

TFrmTownAdd::TFrmTownAdd(QWidget* parent)
    : TFrmTownEdit(parent, "FrmTownAdd", QStringLiteral("前端机房新增"))
{
    // The city can only be set through the picker, so its text and AreaId always come from the
    // same area.
    EdtCity->setReadOnly(true);
    FormCreate();
    FillNetTypes(CboNetType);
}

void TFrmTownAdd::BtnOKClick()
{
    const QString name = EdtTown->text().trimmed();
    // The checks run in order and stop at the first failure. The city check focuses the picker
    // button because the city edit is read-only.
    if (!PassInputChecks({{name.isEmpty(), "TFrmTownAdd_name_empty", "'机房名称'不能为空", EdtTown},
                          {EdtCity->text().trimmed().isEmpty(), "TFrmTownAdd_city_empty",
                           "'所属城市'不能为空", BtnAreaName}}))
        return;
    bool exists = false;
    // A failing lookup has already reported itself, so the form just stays open.
    if (!LiveRoomExists(name, exists))
        return;
    if (exists) {
        SayUserMessage(QStringLiteral("TFrmTownAdd_town_exists"),
                       QStringLiteral("机房 %s 已存在,请重新输入"), {name});
        return;
    }
    TSubAreaNode room;
    room.SubAreaName = name;
    room.SubAreaScope = EdtScope->text().trimmed();
    room.AreaId = AreaId;
    // Only index 1 maps to town net (1); any other index, including -1 for an empty box, maps to
    // city net (0).
    room.SubAreaType = CboNetType->currentIndex() == 1 ? 1 : 0;
    qint64 id = 0;
    if (!AddRoom(room, id))
        return;
    // Done() reads Changed once the dialog has closed, so the caller knows a room was added.
    Changed = true;
    WritePlantLog(QStringLiteral("syslog_TownAdd_he_add_ok"),
                  QStringLiteral("%s添加前端机房%s成功'"), {name});
    SayUserMessage(QStringLiteral("TFrmTownAdd_he_add_ok"), QStringLiteral("前端机房 %s 添加成功"),
                   {name});
    accept();
}

// ---- TFrmTownModify ----

TFrmTownModify::TFrmTownModify(QWidget* parent, const TSubAreaNode& room)
    : TFrmTownEdit(parent, "FrmTownModify", QStringLiteral("前端机房修改")), Room(room)
{
    FormCreate();
    FillNetTypes(CboNetType);
    // AreaId starts as the room's own area, so saving without using the picker keeps that area.
    AreaId = Room.AreaId;
    EdtTown->setText(Room.SubAreaName);
    EdtCity->setText(Room.AreaName);
    EdtScope->setText(Room.SubAreaScope);
    // Any nonzero stored type selects index 1. Saving then writes it back as 1.
    CboNetType->setCurrentIndex(Room.SubAreaType == 0 ? 0 : 1);
}

void TFrmTownModify::BtnOKClick()
{
    if (!PassInputChecks({{EdtTown->text().trimmed().isEmpty(), "TFrmTownModify_town_empty",
                           "'机房名称'不能为空", EdtTown},
                          {EdtCity->text().trimmed().isEmpty(), "TFrmTownModify_city_empty",
                           "'所属城市'不能为空", EdtCity}}))
        return;
    // The form works on a copy. Room is overwritten only after UpdateRoom succeeds, so a failed
    // save leaves the original values in place for another try.
    TSubAreaNode room = Room;
    room.SubAreaName = EdtTown->text();
    room.SubAreaScope = EdtScope->text();
    room.AreaId = AreaId;
    room.SubAreaType = CboNetType->currentIndex() == 1 ? 1 : 0;
    if (!UpdateRoom(room))
        return;
    Room = room;
    Changed = true;
    const QString name = room.SubAreaName.trimmed();
    WritePlantLog(QStringLiteral("syslog_TownModify_modify_ok"),
                  QStringLiteral("%s更新前端机房%s成功"), {name});
    SayUserMessage(QStringLiteral("TFrmTownModify_modify_ok"),
                   QStringLiteral("前端机房 %s 修改成功"), {name});
    accept();
}

// ---- TFrmTownQuery ----

TFrmTownQuery::TFrmTownQuery(QWidget* parent, std::vector<TSubAreaNode>& chosen)
    : TbForm(parent), Result(chosen)
{
    setObjectName(QStringLiteral("FrmTownQuery"));
    setWindowTitle(QStringLiteral("机房查询"));
    GroupBox1 = MakeGroup(this, "GroupBox1", QStringLiteral("查询条件"));
    EdtTown = MakeEdit(GroupBox1, "EdtTown", 50);
    EdtCity = MakeEdit(GroupBox1, "EdtCity", 50);
    EdtScope = MakeEdit(GroupBox1, "EdtScope", 100);
    CboNetType = MakeNetTypeBox(GroupBox1);
    BtnQuery = MakeButton(GroupBox1, "BtnQuery", QStringLiteral("查询"));
    BtnAreaName = MakeButton(GroupBox1, "BtnAreaName", QStringLiteral("..."));
    GroupBox2 = MakeGroup(this, "GroupBox2", QStringLiteral("查询结果"));
    // The list allows several rows to be selected, so one pick can append several rooms.
    LvTownlist = MakeList(GroupBox2, "LvTownlist", {}, true);
    SetRoomColumns(LvTownlist, QStringLiteral("机房编号"));
    BtnChoice = MakeButton(this, "BtnChoice", QStringLiteral("选择"));
    BtnExit = MakeButton(this, "BtnExit", QStringLiteral("退出"));

    auto* grid = new QGridLayout(GroupBox1);
    AddInputRow(grid, 0, MakeLabel(GroupBox1, "LblTown", QStringLiteral("机房名称")), EdtTown,
                false);
    AddInputRow(grid, 1, MakeLabel(GroupBox1, "LblCity", QStringLiteral("所属城市")), EdtCity,
                false);
    grid->addWidget(BtnAreaName, 1, 2);
    AddInputRow(grid, 2, MakeLabel(GroupBox1, "LblScope", QStringLiteral("管辖范围")), EdtScope,
                false);
    AddInputRow(grid, 3, MakeLabel(GroupBox1, "LblNetType", QStringLiteral("网络类型")), CboNetType,
                false);
    grid->addWidget(BtnQuery, 3, 3);
    // The criteria box and its buttons are hidden. The first-show query therefore runs with empty
    // text criteria and whatever type index the box holds, which is 0 after FillNetTypes.
    GroupBox1->setVisible(false);
    BtnQuery->setVisible(false);
    BtnAreaName->setVisible(false);
    auto* inner = new QVBoxLayout(GroupBox2);
    inner->addWidget(LvTownlist);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addLayout(ButtonRow({BtnChoice, BtnExit}));
    resize(520, 340);

    connect(BtnQuery, &QPushButton::clicked, this, &TFrmTownQuery::BtnQueryClick);
    connect(BtnAreaName, &QPushButton::clicked, this, &TFrmTownQuery::BtnAreaNameClick);
    connect(BtnChoice, &QPushButton::clicked, this, &TFrmTownQuery::BtnChoiceClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    // A double click takes the selection just as the choose button does.
    connect(LvTownlist, &QTreeWidget::itemDoubleClicked, this, &TFrmTownQuery::BtnChoiceClick);
    // The query is queued for the first time the form is shown, by which point FillNetTypes has
    // set the type index.
    OnShow(TOnShow::First, [this] { BtnQueryClick(); });
    FormCreate();
    FillNetTypes(CboNetType);
}

void TFrmTownQuery::BtnQueryClick()
{
    std::vector<TSubAreaNode> rows;
    // The combo index is passed straight through as the net type, so index 0 filters on city nets;
    // only an index below 0 would drop that condition.
    if (!QueryRooms(EdtTown->text(), EdtCity->text(), EdtScope->text(), CboNetType->currentIndex(),
                    rows))
        return;
    if (rows.empty()) {
        // The message key depends on the SQL dialect; both keys share the same default text.
        if (SqlDialect::IsSqlServer())
            SayUserMessage(QStringLiteral("TFrmAreaQuery_NO_TOWN"),
                           QStringLiteral("对不起，没有符合条件的机房"));
        else
            SayUserMessage(QStringLiteral("TFrmTownQuery_NO_TOWN"),
                           QStringLiteral("对不起，没有符合条件的机房"));
        // When nothing matches, the list keeps the rows it already had.
        return;
    }
    FillRoomList(LvTownlist, rows);
}

void TFrmTownQuery::BtnAreaNameClick()
{
    TAreaNode area;
    if (PickArea(this, area))
        EdtCity->setText(area.AreaName);
    EdtCity->setFocus();
}

void TFrmTownQuery::BtnChoiceClick()
{
    const std::vector<TSubAreaNode> picked = SelectedRows<TSubAreaNode>(LvTownlist);
    if (picked.empty()) {
        SayUserMessage(QStringLiteral("TFrmAreaQuery_SELECT_TOWN"),
                       QStringLiteral("请选择机房信息！"));
        return;
    }
    // WasChosen is what Chosen() reports, and RunPicker needs it to be true before it accepts the
    // appended rows.
    WasChosen = true;
    Result.insert(Result.end(), picked.begin(), picked.end());
    accept();
}
