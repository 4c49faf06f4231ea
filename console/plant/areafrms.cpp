/*
 * Forms for cities, held as TAreaNode. FillAreaList puts nodes into a list, with each item owning
 * a copy of its node. The manager form hands AreaList (reader, filler, cascading delete, name
 * member and message keys) to TAreaManForm. TFrmAreaEdit builds the shared entry dialog and its
 * input checks; TFrmAreaNew adds a city after a duplicate check, and TFrmAreaModify rewrites a
 * copy of the given node. TFrmAreaQuery lists cities and appends the selected ones to the caller's
 * vector.
 */
#include "console/plant/areafrms.h"

#include "console/consoleui.h"
#include "console/plant/plantui.h"
#include "console/rights.h"
#include "core/base/texts.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include <memory>

namespace {

// The manager and query lists use the same column headers.
QStringList AreaColumns()
{
    return {QStringLiteral("城市编号"), QStringLiteral("城市名称"), QStringLiteral("所属地区"),
            QStringLiteral("管辖范围")};
}

} // namespace

// The first column is a running count from 1, not AreaId. The node copy attached to each item is
// what selection reads back later.
void FillAreaList(TUListview* list, const std::vector<TAreaNode>& rows)
{
    list->FreeItemObjects();
    list->clear();
    int n = 0;
    for (const TAreaNode& a : rows) {
        auto* item = list->AddLine(QString::number(++n), {a.AreaName, a.FrontEndName, a.AreaScope});
        list->SetItemObject(item, std::make_unique<TAreaNode>(a));
    }
    FitColumns(list);
}

// ---- TFrmAreaMan ----

namespace {

// The delete entry removes the city through DeleteAreaCascade by AreaId. The strings are message
// keys and default texts for TAreaManForm, in the order its constructor takes them.
const TPlantListKind<TAreaNode> AreaList{
    ReadLiveAreas,
    FillAreaList,
    [](const TAreaNode& area) { return DeleteAreaCascade(area.AreaId); },
    &TAreaNode::AreaName,
    "TFrmAreaMan_city_modify_ok",
    "请选择要修改的城市！",
    "TFrmAreaMan_seclect_city_del",
    "请选择要删除的城市！",
    "cs_HEMan_delete_confirm_title",
    "TFrmAreaMan_seclect_city_del_confirm",
    "确实要删除该城市吗？",
    "syslog_AreaMan_del_ok",
    "%s删除城市%s成功"};

} // namespace

TFrmAreaMan::TFrmAreaMan(QWidget* parent, IPlantTreeHost* trees)
    : TAreaManForm(parent, trees, "FrmAreaMan", QStringLiteral("城市管理"),
                   QStringLiteral("城市列表"), AreaList)
{
    LvCitylist = MakeList(GroupBox1, "LvCitylist", AreaColumns());
    // Clicks on the header do nothing.
    LvCitylist->header()->setSectionsClickable(false);
    PlaceList(LvCitylist);
    FormCreate();
}

// ---- TFrmAreaEdit ----

TFrmAreaEdit::TFrmAreaEdit(QWidget* parent, const char* name, const QString& caption)
    : TbForm(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    EdtCity = MakeEdit(this, "EdtCity", 50);
    EdtArea = MakeEdit(this, "EdtArea", 50);
    EdtScope = MakeEdit(this, "EdtScope", 100);
    BtnOK = MakeButton(this, "BtnOK", QStringLiteral("确定"));
    // This button only empties the three edits; BtnExit is the one that closes the dialog.
    BtnCancel = MakeButton(this, "BtnCancel", QStringLiteral("清空"));
    BtnExit = MakeButton(this, "BtnExit", QStringLiteral("退出"));
    // Each edit is linked to the next control, ending at BtnOK.
    EdtCity->setALink(EdtArea);
    EdtArea->setALink(EdtScope);
    EdtScope->setALink(BtnOK);

    auto* grid = new QGridLayout;
    AddInputRow(grid, 0, MakeLabel(this, "LblCity", QStringLiteral("城市名称")), EdtCity, true);
    AddInputRow(grid, 1, MakeLabel(this, "LblArea", QStringLiteral("所属地区")), EdtArea, true);
    AddInputRow(grid, 2, MakeLabel(this, "LblScope", QStringLiteral("管辖范围")), EdtScope, false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(ButtonRow({BtnOK, BtnCancel, BtnExit}));
    setFixedSize(340, 170);

    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmAreaEdit::BtnCancelClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmAreaEdit::BtnCancelClick()
{
    EdtCity->clear();
    EdtArea->clear();
    EdtScope->clear();
}

bool TFrmAreaEdit::InputPasses()
{
    // City and area must not be empty; the scope may be. The texts are checked as typed.
    return PassInputChecks(
        {{EdtCity->text().isEmpty(), "TFrmAreaNew_city_empty", "'城市名称'不能为空", EdtCity},
         {EdtArea->text().isEmpty(), "TFrmAreaNew_Area_empty", "'所属地区'不能为空", EdtArea}});
}

// ---- TFrmAreaNew ----

TFrmAreaNew::TFrmAreaNew(QWidget* parent)
    : TFrmAreaEdit(parent, "FrmAreaNew", QStringLiteral("城市增加"))
{
    FormCreate();
}

void TFrmAreaNew::BtnOKClick()
{
    if (!InputPasses())
        return;
    TAreaNode area;
    // All three texts are trimmed before the duplicate check and the insert.
    area.AreaName = EdtCity->text().trimmed();
    area.AreaScope = EdtScope->text().trimmed();
    area.FrontEndName = EdtArea->text().trimmed();
    bool exists = false;
    // If the look-up fails the dialog stays open with nothing written.
    if (!LiveAreaExists(area.AreaName, exists))
        return;
    if (exists) {
        WritePlantLog(QStringLiteral("syslog_TFrmAreaNew_city_exists"),
                      QStringLiteral("%s添加城市%s失败,城市%s已存在"),
                      {area.AreaName, area.AreaName}, true);
        SayUserMessage(QStringLiteral("TFrmAreaNew_city_exists"),
                       QStringLiteral("城市 %s 已存在,请重新输入"), {area.AreaName});
        return;
    }
    qint64 id = 0;
    if (!AddArea(area, id))
        return;
    // Changed is set only after AddArea succeeds.
    Changed = true;
    WritePlantLog(QStringLiteral("syslog_TFrmAreaNew_city_ok"), QStringLiteral("%s添加城市%s成功"),
                  {area.AreaName}, true);
    SayUserMessage(QStringLiteral("TFrmAreaNew_city_add_ok"), QStringLiteral("城市 %s 添加成功"),
                   {area.AreaName});
    accept();
}

// ---- TFrmAreaModify ----

TFrmAreaModify::TFrmAreaModify(QWidget* parent, const TAreaNode& area)
    : TFrmAreaEdit(parent, "FrmAreaModify", QStringLiteral("城市修改")), Area(area)
{
    EdtCity->setText(Area.AreaName);
    EdtArea->setText(Area.FrontEndName);
    EdtScope->setText(Area.AreaScope);
    FormCreate();
}

void TFrmAreaModify::BtnOKClick()
{
    if (!InputPasses())
        return;
    // Starting from the original node carries over AreaId and any fields not edited here. The
    // texts are stored as typed; only the name used in the log and the message is trimmed.
    TAreaNode area = Area;
    area.AreaName = EdtCity->text();
    area.AreaScope = EdtScope->text();
    area.FrontEndName = EdtArea->text();
    if (!UpdateArea(area))
        return;
    Changed = true;
    const QString name = area.AreaName.trimmed();
    WritePlantLog(QStringLiteral("syslog_AreaModify_city_modify_ok"),
                  QStringLiteral("%s更新城市'%s'成功"), {name});
    SayUserMessage(QStringLiteral("TFrmAreaModify_city_modify_ok"),
                   QStringLiteral("城市 %s 修改成功"), {name});
    accept();
}

// ---- TFrmAreaQuery ----

TFrmAreaQuery::TFrmAreaQuery(QWidget* parent, std::vector<TAreaNode>& chosen)
    : TbForm(parent), Result(chosen)
{
    setObjectName(QStringLiteral("FrmAreaQuery"));
    setWindowTitle(QStringLiteral("城市查询"));
    GroupBox1 = MakeGroup(this, "GroupBox1", QStringLiteral("查询条件"));
    EdtCity = MakeEdit(GroupBox1, "EdtCity", 50);
    EdtArea = MakeEdit(GroupBox1, "EdtArea", 50);
    EdtScope = MakeEdit(GroupBox1, "EdtScope", 100);
    BtnQuery = MakeButton(GroupBox1, "BtnQuery", QStringLiteral("查询"));
    GroupBox2 = MakeGroup(this, "GroupBox2", QStringLiteral("查询结果"));
    LvCitylist = MakeList(GroupBox2, "LvCitylist", AreaColumns(), true);
    BtnChoice = MakeButton(this, "BtnChoice", QStringLiteral("选择"));
    BtnExit = MakeButton(this, "BtnExit", QStringLiteral("退出"));

    auto* grid = new QGridLayout(GroupBox1);
    AddInputRow(grid, 0, MakeLabel(GroupBox1, "LblCity", QStringLiteral("城市名称")), EdtCity,
                false);
    AddInputRow(grid, 1, MakeLabel(GroupBox1, "LblArea", QStringLiteral("所属地区")), EdtArea,
                false);
    AddInputRow(grid, 2, MakeLabel(GroupBox1, "LblScope", QStringLiteral("管辖范围")), EdtScope,
                false);
    grid->addWidget(BtnQuery, 2, 3);
    // The criteria box and the query button are hidden, so searching uses the edits as they are,
    // which stay empty.
    GroupBox1->setVisible(false);
    BtnQuery->setVisible(false);
    auto* inner = new QVBoxLayout(GroupBox2);
    inner->addWidget(LvCitylist);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addLayout(ButtonRow({BtnChoice, BtnExit}));
    resize(520, 340);

    connect(BtnQuery, &QPushButton::clicked, this, &TFrmAreaQuery::BtnQueryClick);
    connect(BtnChoice, &QPushButton::clicked, this, &TFrmAreaQuery::BtnChoiceClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(LvCitylist, &QTreeWidget::itemDoubleClicked, this, &TFrmAreaQuery::BtnChoiceClick);
    // The first show runs the query, so the list is filled when the dialog opens.
    OnShow(TOnShow::First, [this] { BtnQueryClick(); });
    FormCreate();
}

void TFrmAreaQuery::BtnQueryClick()
{
    std::vector<TAreaNode> rows;
    if (!QueryAreas(EdtCity->text(), EdtArea->text(), EdtScope->text(), rows))
        return;
    // An empty result leaves whatever the list already showed.
    if (rows.empty()) {
        SayUserMessage(QStringLiteral("TFrmAreaQuery_NO_CITY"),
                       QStringLiteral("对不起，没有符合条件的城市"));
        return;
    }
    FillAreaList(LvCitylist, rows);
}

void TFrmAreaQuery::BtnChoiceClick()
{
    // picked holds the nodes of the selected items; an empty selection keeps the dialog open.
    const std::vector<TAreaNode> picked = SelectedRows<TAreaNode>(LvCitylist);
    if (picked.empty()) {
        SayUserMessage(QStringLiteral("TFrmAreaQuery_SEC_CITY"),
                       QStringLiteral("请选择城市信息！"));
        return;
    }
    WasChosen = true;
    // The chosen nodes are appended, so entries already in the caller's vector stay.
    Result.insert(Result.end(), picked.begin(), picked.end());
    accept();
}
