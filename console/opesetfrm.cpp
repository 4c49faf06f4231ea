/*
 * The rights editor shows an operator's rights string as check boxes. There is one tab of basic
 * boxes and one tab of device boxes for each device page, all held in Boxes in string order.
 * Clicking an operator turns his PowString into box states through FillRightsBoxes. OK turns the
 * boxes back into a string with RightsStringFromBoxes and saves it through UpdateRightsString. The
 * first show lists non-manager operators for a manager; anyone else sees only his own record, with
 * OK disabled.
 */
#include "console/opesetfrm.h"

#include "console/consoleui.h"
#include "console/operatorstore.h"
#include "console/oplog.h"
#include "core/ui/translate.h"
#include "core/ui/ucontrols.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// There is one caption per basic box, in rights-string order.
const char* const BasicCaptions[BasicRightCount] = {
    "短信报警设置", "查看当前告警", "查看历史告警", "监控轮巡设备", "监控声音报警",
    "监控信息报警", "清除告警信息", "HE信息管理",   "设备信息管理", "报表统计"};
// The same six captions are used on every device page.
const char* const DeviceCaptions[DeviceRightCount] = {
    "采集设备参数", "采集公共参数", "设备参数设置", "设备告警设置", "公共参数设置", "其他设置"};
struct Page
{
    const char* Name;
    const char* Caption;
};
// Entry 0 is the basic page; each later entry is one device page. Name becomes the tab's object
// name.
const Page Pages[1 + DevicePageCount] = {
    {"tsBasic", "基本功能设置"}, {"tsOtdPlatform", "光发平台设置"}, {"tsDor", "下行光收设置"},
    {"tsOtd", "光发单机设置"},   {"tsFn", "光工作站设置"},          {"tsAdd", "双向放大器设置"}};

} // namespace

TFrmOpeSet::TFrmOpeSet(QWidget* parent) : TbForm(parent)
{
    setObjectName(QStringLiteral("FrmOpeSet"));
    setWindowTitle(QStringLiteral("权限管理"));
    lvOpe = new TUListview(this);
    lvOpe->setObjectName(QStringLiteral("lvOpe"));
    lvOpe->SetColumns({QStringLiteral("操作员帐号"), QStringLiteral("操作员姓名")});
    pgcPow = new QTabWidget(this);
    pgcPow->setObjectName(QStringLiteral("pgcPow"));

    // The default states are read once and kept in each box's tag, so btnDefaultClick can restore
    // them later without reading them again.
    const RightsBoxes defaults = DefaultRightsBoxes();
    // box counts across all pages. Page 0 fills boxes 0 to 9, so the first device page starts at
    // box 10.
    int box = 0;
    for (int p = 0; p < 1 + DevicePageCount; ++p) {
        auto* page = new QWidget(pgcPow);
        page->setObjectName(QLatin1String(Pages[p].Name));
        auto* grid = new QGridLayout(page);
        const int count = p == 0 ? BasicRightCount : DeviceRightCount;
        for (int i = 0; i < count; ++i, ++box) {
            const char* caption = p == 0 ? BasicCaptions[i] : DeviceCaptions[i];
            auto* check = new TUCheckBox(QString::fromUtf8(caption), page);
            // The number is padded to two digits: box 0 becomes chkPow01 and box 10 becomes
            // chkPow11.
            check->setObjectName(QStringLiteral("chkPow%1").arg(box + 1, 2, 10, QLatin1Char('0')));
            SetTag(check, defaults[box] ? 1 : 0);
            // The boxes sit in two columns: i = 5 goes to row 2, column 1.
            grid->addWidget(check, i / 2, i % 2);
            Boxes[box] = check;
        }
        // A stretch row after the last box keeps the boxes at the top of the page.
        grid->setRowStretch(grid->rowCount(), 1);
        pgcPow->addTab(page, QString::fromUtf8(Pages[p].Caption));
    }

    btnDefault = MakeButton(this, "btnDefault", QStringLiteral("默认"));
    btnSelectAll = MakeButton(this, "btnSelectAll", QStringLiteral("全选"));
    btnDeleteAll = MakeButton(this, "btnDeleteAll", QStringLiteral("全取消"));
    btnOk = MakeButton(this, "btnOk", QStringLiteral("确定"));
    btnCancel = MakeButton(this, "btnCancel", QStringLiteral("退出"));

    auto* right = new QVBoxLayout;
    right->addWidget(pgcPow);
    auto* buttons = new QHBoxLayout;
    for (auto* b : {btnDefault, btnSelectAll, btnDeleteAll})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lvOpe, 1);
    layout->addLayout(right, 2);

    connect(lvOpe, &QTreeWidget::itemClicked, this, &TFrmOpeSet::lvOpeClick);
    // currentItemChanged also catches keyboard moves. itemClicked reloads the boxes when the
    // current item is clicked again, which discards unsaved ticks.
    connect(lvOpe, &QTreeWidget::currentItemChanged, this, &TFrmOpeSet::lvOpeClick);
    connect(btnDefault, &QPushButton::clicked, this, &TFrmOpeSet::btnDefaultClick);
    connect(btnSelectAll, &QPushButton::clicked, this, &TFrmOpeSet::btnSelectAllClick);
    connect(btnDeleteAll, &QPushButton::clicked, this, &TFrmOpeSet::btnDeleteAllClick);
    connect(btnOk, &QPushButton::clicked, this, &TFrmOpeSet::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmOpeSet::btnCancelClick);
    // FormShow runs only on the first show, so the list is not refreshed when the dialog is shown
    // again.
    OnShow(TOnShow::First, [this] { FormShow(); });
    FormCreate();
}

RightsBoxes TFrmOpeSet::BoxStates() const
{
    RightsBoxes states{};
    for (int i = 0; i < RightsBoxCount; ++i)
        states[i] = Boxes[i]->isChecked();
    return states;
}

void TFrmOpeSet::SetBoxStates(const RightsBoxes& states)
{
    for (int i = 0; i < RightsBoxCount; ++i)
        Boxes[i]->setChecked(states[i]);
}

void TFrmOpeSet::FormShow()
{
    // The boxes are cleared first, so no earlier state shows before an operator is picked.
    SetBoxStates(RightsBoxes{});
    if (CurrentOperator.IsManager == 1) {
        std::vector<TFRecNode> rows;
        // If the read fails or finds no one, the list is left as it was, yet OK is still enabled
        // for the manager.
        if (ReadNonManagerOperators(rows) && !rows.empty()) {
            lvOpe->FreeItemObjects();
            lvOpe->clear();
            for (const TFRecNode& r : rows) {
                auto* item = lvOpe->AddLine(r.OpeName, {r.OpeTrueName});
                // Each item owns a copy of the record. btnOkClick updates that copy's PowString
                // after a successful write, so picking the operator again shows the saved rights.
                lvOpe->SetItemObject(item, std::make_unique<TFRecNode>(r));
            }
        }
        btnOk->setEnabled(true);
        return;
    }
    // Anyone else sees his own rights and cannot change them.
    lvOpe->FreeItemObjects();
    lvOpe->clear();
    auto* item = lvOpe->AddLine(CurrentOperator.OpeName, {CurrentOperator.OpeTrueName});
    lvOpe->SetItemObject(item, std::make_unique<TFRecNode>(CurrentOperator));
    btnOk->setEnabled(false);
}

void TFrmOpeSet::lvOpeClick()
{
    QTreeWidgetItem* item = lvOpe->currentItem();
    const TFRecNode* r = OperatorOf(item);
    if (!r)
        return;
    // The current states are passed in, and FillRightsBoxes changes them from the operator's
    // rights string.
    RightsBoxes states = BoxStates();
    FillRightsBoxes(states, r->PowString);
    SetBoxStates(states);
}

// An item is required that is both current and selected and that carries a record. key names the
// message that is shown otherwise.
bool TFrmOpeSet::HasSelection(const char* key)
{
    QTreeWidgetItem* item = lvOpe->currentItem();
    if (item && item->isSelected() && OperatorOf(item))
        return true;
    SayUserMessage(QLatin1String(key), QStringLiteral("请先选择设置权限的操作员"));
    return false;
}

void TFrmOpeSet::btnDefaultClick()
{
    // The boxes go back to the defaults stored in their tags at construction.
    if (HasSelection("TFrmOpeSet_SELECT_OPE_TO_SET"))
        for (TUCheckBox* b : Boxes)
            b->setChecked(TagOf(b) == 1);
}

void TFrmOpeSet::btnSelectAllClick()
{
    if (HasSelection("TFrmOpeSet_SECLECT_OPE_TO_SET"))
        SetBoxStates([] {
            RightsBoxes all;
            all.fill(true);
            return all;
        }());
}

void TFrmOpeSet::btnDeleteAllClick()
{
    if (HasSelection("TFrmOpeSet_SECLECT_OPE_TO_SET"))
        SetBoxStates(RightsBoxes{});
}

void TFrmOpeSet::btnOkClick()
{
    // A non-manager is stopped here as well as by the disabled button.
    if (CurrentOperator.IsManager != 1)
        return;
    if (!HasSelection("TFrmOpeSet_SECLECT_OPE_TO_SET"))
        return;
    QTreeWidgetItem* item = lvOpe->currentItem();
    // r is not null, because HasSelection has just checked that the current item has a record.
    TFRecNode* r = OperatorOf(item);
    const QString rights = RightsStringFromBoxes(BoxStates());
    const QString caption = item->text(0);
    if (UpdateRightsString(r->OpeId, rights)) {
        // The cached copy changes only after the database write succeeds.
        r->PowString = rights;
        WriteOperatorEvent(QStringLiteral("syslog_TFrmOpeSet_OPE_SET_OK"),
                           QStringLiteral("%s设置操作员%s的权限成功'"), caption);
        SayUserMessage(QStringLiteral("TFrmOpeSet_OPE_SET_OK"),
                       QStringLiteral("操作员：%S  权限设置成功！"), {caption});
        return;
    }
    WriteOperatorEvent(QStringLiteral("syslog_TFrmOpeSet_OPE_SET_failed"),
                       QStringLiteral("%s设置操作员%s的权限失败'"), caption);
    SayUserMessage(QStringLiteral("TFrmOpeSet_OPE_SET_FAILED"),
                   QStringLiteral("操作员：%S   权限设置失败！请检查。"), {caption});
    // After a failure the boxes are reloaded from the unchanged cached string, so the unsaved
    // ticks are dropped.
    lvOpeClick();
}

void TFrmOpeSet::btnCancelClick()
{
    reject();
}
