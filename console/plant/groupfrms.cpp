/*
 * Runs the device-group forms: a manager that lists groups and the members of the clicked group,
 * add and modify dialogs that share one edit base, and a picker. Every list item owns a copy of
 * its row through SetItemObject, and handlers read the NetId or device id back from the selected
 * item rather than from cell text. The manager opens the add, modify and query dialogs modally.
 * After a change it reloads the groups, reselects the affected one by NetId, reloads that group's
 * members and rebuilds the host's group tree. Add and modify both build their device list through
 * AddDevices and collect their selection through CheckedIds.
 */
#include "console/plant/groupfrms.h"

#include "console/consoleui.h"
#include "console/plant/plantui.h"
#include "console/rights.h"
#include "core/base/texts.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

QStringList GroupColumns()
{
    return {QStringLiteral("序号"), QStringLiteral("分组名称")};
}

// Frees the old item objects before clearing, then numbers rows from 1 and attaches a copy of each
// group, so later clicks can read NetId from the item.
void FillGroupList(TUListview* list, const std::vector<TRingNet>& rows)
{
    list->FreeItemObjects();
    list->clear();
    int n = 0;
    for (const TRingNet& g : rows) {
        auto* item = list->AddLine(QString::number(++n), {g.Name});
        list->SetItemObject(item, std::make_unique<TRingNet>(g));
    }
    FitColumns(list);
}

} // namespace

// ---- TFrmSevDeviceManage ----

TFrmSevDeviceManage::TFrmSevDeviceManage(QWidget* parent, IPlantTreeHost* trees)
    : TbForm(parent), Trees(trees)
{
    setObjectName(QStringLiteral("FrmSevDeviceManage"));
    setWindowTitle(QStringLiteral("分组管理"));
    SpLeft = new QSplitter(this);
    // Both lists sit in the splitter; only the device list stretches, so extra width goes to the
    // members and not to the group names.
    LvManage = MakeList(SpLeft, "LvManage", GroupColumns());
    LvDevice = MakeList(SpLeft, "LvDevice", DeviceColumns(true));
    SpLeft->addWidget(LvManage);
    SpLeft->addWidget(LvDevice);
    SpLeft->setStretchFactor(1, 1);
    SpLeft->setSizes({220, 730});
    BtnAdd = MakeButton(this, "BtnAdd", QStringLiteral("新增"));
    BtnQuery = MakeButton(this, "BtnQuery", QStringLiteral("查询"));
    BtnModify = MakeButton(this, "BtnModify", QStringLiteral("修改"));
    BtnDelete = MakeButton(this, "BtnDelete", QStringLiteral("删除"));
    BtnExit = MakeButton(this, "BtnExit", QStringLiteral("退出"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SpLeft);
    layout->addLayout(ButtonRow({BtnAdd, BtnQuery, BtnModify, BtnDelete, BtnExit}));
    resize(950, 400);

    connect(LvManage, &QTreeWidget::itemClicked, this, &TFrmSevDeviceManage::LvManageClick);
    connect(LvManage, &QTreeWidget::itemDoubleClicked, this,
            &TFrmSevDeviceManage::LvManageDblClick);
    connect(BtnAdd, &QPushButton::clicked, this, &TFrmSevDeviceManage::BtnAddClick);
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmSevDeviceManage::BtnQueryClick);
    connect(BtnModify, &QPushButton::clicked, this, &TFrmSevDeviceManage::BtnModifyClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmSevDeviceManage::BtnDeleteClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    // FormShow runs on the registered show event, so rights and the group list are read when the
    // form is shown, not when it is built.
    OnShow(TOnShow::First, [this] { FormShow(); });
    FormCreate();
}

void TFrmSevDeviceManage::FormShow()
{
    // Only add, modify and delete follow the right; query stays usable for a user who cannot
    // change groups.
    const bool may = MayChangePlant(RightDevices);
    for (auto* b : {BtnAdd, BtnModify, BtnDelete})
        b->setEnabled(may);
    LoadGroups();
}

void TFrmSevDeviceManage::FillGroups(const std::vector<TRingNet>& rows)
{
    FillGroupList(LvManage, rows);
}

void TFrmSevDeviceManage::LoadGroups()
{
    std::vector<TRingNet> rows;
    // A failed read or an empty result returns before FillGroups, so the list keeps whatever rows
    // it already had.
    if (!ReadLiveGroups(rows) || rows.empty())
        return;
    FillGroups(rows);
}

void TFrmSevDeviceManage::LoadMembers(int netId)
{
    // Clears before reading, so a failed ReadGroupMembers leaves the member list empty rather than
    // showing the previous group's devices.
    LvDevice->FreeItemObjects();
    LvDevice->clear();
    std::vector<TPlantDevice> rows;
    if (!ReadGroupMembers(netId, rows))
        return;
    const bool english = LanguageSet();
    int n = 0;
    for (const TPlantDevice& d : rows) {
        QStringList cells{d.Node.IP};
        cells += DeviceCells(d);
        // The seventh text is replaced with a class text from Mode: 2 stays 2 and any other value
        // becomes 1, so Mode 0 shows as class 1.
        cells[6] = ClassText(d.Mode == 2 ? 2 : 1, english);
        auto* item = LvDevice->AddLine(QString::number(++n), cells);
        // Each member row carries a TRingNetDevice built from the group's netId and the device
        // fields, not the TPlantDevice itself.
        auto member = std::make_unique<TRingNetDevice>();
        member->NetId = netId;
        member->DeviceId = d.Node.Id;
        member->IP = d.Node.IP;
        member->Name = d.Node.Name;
        member->Model = d.Node.Model;
        member->KindLabel = d.Node.KindLabel;
        member->SubAreaName = d.Node.SubAreaName;
        member->FixDate = d.Node.FixDate;
        member->Mode = d.Mode;
        LvDevice->SetItemObject(item, std::move(member));
    }
    FitColumns(LvDevice);
}

void TFrmSevDeviceManage::LvManageClick()
{
    if (const auto* g = TUListview::ItemObject<TRingNet>(SelectedItem(LvManage)))
        LoadMembers(g->NetId);
}

// Linear scan over the listed groups; when none has netId, the current selection is left as it
// was.
void TFrmSevDeviceManage::SelectGroup(int netId)
{
    for (int i = 0; i < LvManage->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = LvManage->topLevelItem(i);
        const auto* g = TUListview::ItemObject<TRingNet>(item);
        if (g && g->NetId == netId) {
            LvManage->setCurrentItem(item);
            item->setSelected(true);
            return;
        }
    }
}

void TFrmSevDeviceManage::BtnAddClick()
{
    // Rechecks the button state, so a direct call cannot open the dialog for a user without the
    // right.
    if (!BtnAdd->isEnabled())
        return;
    TFrmSevDeviceAdd form(this);
    form.exec();
    // Result stays -1 unless the add succeeded. LoadGroups must run before SelectGroup so the new
    // group is in the list to be selected.
    if (form.Result() > 0) {
        LoadGroups();
        SelectGroup(form.Result());
        LoadMembers(form.Result());
        RefreshGroupTree(Trees);
    }
}

void TFrmSevDeviceManage::BtnQueryClick()
{
    std::vector<TRingNet> chosen;
    // On a pick, the list shows only the chosen groups, and the members of the first of them are
    // loaded.
    if (RunPicker<TFrmSevDeviceQuery>(this, chosen)) {
        FillGroups(chosen);
        LoadMembers(chosen.front().NetId);
    }
}

void TFrmSevDeviceManage::BtnModifyClick()
{
    if (!BtnModify->isEnabled())
        return;
    const auto* g = TUListview::ItemObject<TRingNet>(SelectedItem(LvManage));
    if (!g) {
        SayUserMessage(QStringLiteral("SevDeviceManage_input_groupname"),
                       QStringLiteral("请选择要修改的分组管理！"));
        return;
    }
    // NetId is copied out because LoadGroups below refills the list and frees the item objects
    // that g points into.
    const int netId = g->NetId;
    TFrmSevDeviceModify form(this, netId);
    form.exec();
    if (form.Changed()) {
        LoadGroups();
        SelectGroup(netId);
        LoadMembers(netId);
        RefreshGroupTree(Trees);
    }
}

void TFrmSevDeviceManage::LvManageDblClick()
{
    // The double-click opens the modify dialog only when the modify button is enabled, so it
    // follows the same right.
    if (BtnModify->isEnabled())
        BtnModifyClick();
}

void TFrmSevDeviceManage::BtnDeleteClick()
{
    if (!BtnDelete->isEnabled())
        return;
    QTreeWidgetItem* item = SelectedItem(LvManage);
    const auto* selected = TUListview::ItemObject<TRingNet>(item);
    if (!selected) {
        SayUserMessage(QStringLiteral("SevDeviceManage_select_groupname_del"),
                       QStringLiteral("请选择要删除的分组名称！"));
        return;
    }
    // The group is copied before the dialog and the removal, so its Name is still available for
    // the log after the item is gone.
    const TRingNet group = *selected;
    if (!AskPlant(QStringLiteral("SevDeviceManage_select_groupname_del_confirm_title"),
                  QStringLiteral("问询"),
                  QStringLiteral("SevDeviceManage_select_groupname_del_confirm_content"),
                  QStringLiteral("确实要删除该分组吗？")))
        return;
    // A failed delete returns before anything is logged or removed from the list.
    if (!DeleteGroup(group.NetId))
        return;
    WritePlantLog(QStringLiteral("syslog_SevDeviceManage_group_del_ok"),
                  QStringLiteral("%s删除分组管理%s成功"), {group.Name});
    RemoveAndRenumber(LvManage, item);
    // The member list showed the deleted group's devices, so it is emptied instead of being
    // reloaded.
    LvDevice->FreeItemObjects();
    LvDevice->clear();
    RefreshGroupTree(Trees);
}

// ---- TFrmSevDeviceEdit ----

TFrmSevDeviceEdit::TFrmSevDeviceEdit(QWidget* parent, const char* name, const QString& caption)
    : TbForm(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    edtName = MakeEdit(this, "edtName", 50);
    BtnOK = MakeButton(this, "BtnOK", QStringLiteral("确定"));
    BtnExit = MakeButton(this, "BtnExit", QStringLiteral("退出"));
    lvDevice = MakeList(this, "lvDevice", DeviceColumns(false));

    auto* top = new QHBoxLayout;
    top->addWidget(MakeLabel(this, "LblName", QStringLiteral("分组名称")));
    top->addWidget(edtName, 1);
    top->addWidget(BtnOK);
    top->addWidget(BtnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lvDevice, 1);
    resize(920, 400);

    // The lambda calls the virtual BtnOKClick, so the add or modify subclass decides what OK does.
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmSevDeviceEdit::AddDevices(const std::vector<TPlantDevice>& rows, bool checked)
{
    for (const TPlantDevice& d : rows) {
        // Column 0 holds the IP and is the checkable column; the device id is kept as text in a
        // TObjString on the item.
        auto* item = lvDevice->AddLine(d.Node.IP, DeviceCells(d));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        lvDevice->SetItemObject(item, std::make_unique<TObjString>(QString::number(d.Node.Id)));
    }
    FitColumns(lvDevice);
}

// Rows without an attached id are skipped. The stored text goes back through toInt, so the ids
// come out in list order.
std::vector<int> TFrmSevDeviceEdit::CheckedIds() const
{
    std::vector<int> ids;
    for (int i = 0; i < lvDevice->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvDevice->topLevelItem(i);
        const auto* id = TUListview::ItemObject<TObjString>(item);
        if (id && item->checkState(0) == Qt::Checked)
            ids.push_back(id->Text.toInt());
    }
    return ids;
}

// ---- TFrmSevDeviceAdd ----

TFrmSevDeviceAdd::TFrmSevDeviceAdd(QWidget* parent)
    : TFrmSevDeviceEdit(parent, "FrmSevDeviceAdd", QStringLiteral("分组管理新增"))
{
    OnShow(TOnShow::First, [this] { FormShow(); });
    FormCreate();
}

void TFrmSevDeviceAdd::FormShow()
{
    // Resets the result on each show and lists all live devices unchecked, since a new group has
    // no members yet.
    NewNetId = -1;
    std::vector<TPlantDevice> rows;
    if (ReadLiveDevices(rows))
        AddDevices(rows, false);
}

void TFrmSevDeviceAdd::BtnOKClick()
{
    // The name is trimmed, so an entry made only of blanks counts as empty and is refused before
    // any lookup.
    const QString name = edtName->text().trimmed();
    if (name.isEmpty()) {
        SayUserMessage(QStringLiteral("SevDeviceAdd_input_groupname"),
                       QStringLiteral("请输入分组名称"));
        edtName->setFocus();
        return;
    }
    bool taken = false;
    // A failed lookup returns silently. Modify passes its own NetId here where add passes 0.
    if (!GroupNameTaken(name, 0, taken))
        return;
    if (taken) {
        SayUserMessage(QStringLiteral("SevDeviceAdd_groupname_exists"),
                       QStringLiteral("该分组名称已经存在，请重新输入"));
        return;
    }
    qint64 id = 0;
    QString error;
    // The new group is saved with the checked device ids; on failure the dialog stays open and
    // nothing is set.
    if (!AddGroup(name, CheckedIds(), id, error)) {
        WritePlantLog(QStringLiteral("syslog_SevDeviceAdd_modify_group_failed"),
                      QStringLiteral("%s添加组%s失败"), {name});
        SayUserMessage(QStringLiteral("SevDeviceAdd_modify_group_failed"),
                       QStringLiteral("组：%s 修改失败！"), {name});
        return;
    }
    // The 64-bit id is narrowed to int for NewNetId, which the manager tests against zero to know
    // an add succeeded.
    NewNetId = int(id);
    WritePlantLog(QStringLiteral("syslog_SevDeviceAdd_modify_group_ok"),
                  QStringLiteral("%s添加组%s成功"), {name});
    SayUserMessage(QStringLiteral("SevDeviceAdd_modify_group_ok"),
                   QStringLiteral("组：%s 修改成功！"), {name});
    accept();
}

// ---- TFrmSevDeviceModify ----

TFrmSevDeviceModify::TFrmSevDeviceModify(QWidget* parent, int netId)
    : TFrmSevDeviceEdit(parent, "FrmSevDeviceModify", QStringLiteral("分组管理修改")), NetId(netId)
{
    OnShow(TOnShow::First, [this] { FormShow(); });
    FormCreate();
}

void TFrmSevDeviceModify::FormShow()
{
    QString name;
    if (ReadGroupName(NetId, name))
        edtName->setText(name);
    // Clears first so a failed read shows an empty list, with the name box possibly already
    // filled.
    lvDevice->FreeItemObjects();
    lvDevice->clear();
    std::vector<TPlantDevice> rows;
    std::vector<int> members;
    if (!ReadLiveDevices(rows) || !ReadLiveMemberIds(NetId, members))
        return;
    // Splits the live devices into members and others, keeping the read order within each part.
    // Example: live ids 5, 7, 9 with members {7} list 7 checked, then 5 and 9 unchecked.
    std::vector<TPlantDevice> in, out;
    for (const TPlantDevice& d : rows)
        (std::find(members.begin(), members.end(), d.Node.Id) != members.end() ? in : out)
            .push_back(d);
    AddDevices(in, true);
    AddDevices(out, false);
}

void TFrmSevDeviceModify::BtnOKClick()
{
    const QString name = edtName->text().trimmed();
    if (name.isEmpty()) {
        SayUserMessage(QStringLiteral("SevDeviceModify_input_groupname"),
                       QStringLiteral("请输入分组名称"));
        edtName->setFocus();
        return;
    }
    bool taken = false;
    if (!GroupNameTaken(name, NetId, taken))
        return;
    if (taken) {
        SayUserMessage(QStringLiteral("SevDeviceModify_groupname_exists"),
                       QStringLiteral("该分组名称已经存在，请重新输入"));
        return;
    }
    QString error;
    if (!SaveGroup(NetId, name, CheckedIds(), error)) {
        WritePlantLog(QStringLiteral("syslog_SevDeviceModify_modify_group_failed"),
                      QStringLiteral("%s修改组%s失败"), {name});
        SayUserMessage(QStringLiteral("SevDeviceModify_modify_group_failed"),
                       QStringLiteral("组：%s 修改失败！"), {name});
        return;
    }
    // Set only after SaveGroup succeeds, so the manager reloads only on a real change.
    WasChanged = true;
    WritePlantLog(QStringLiteral("syslog_SevDeviceModify_modify_group_ok"),
                  QStringLiteral("%s修改组%s成功"), {name});
    SayUserMessage(QStringLiteral("SevDeviceModify_modify_group_ok"),
                   QStringLiteral("组：%s 修改成功！"), {name});
    accept();
}

// ---- TFrmSevDeviceQuery ----

TFrmSevDeviceQuery::TFrmSevDeviceQuery(QWidget* parent, std::vector<TRingNet>& chosen)
    : TbForm(parent), Result(chosen)
{
    setObjectName(QStringLiteral("FrmSevDeviceQuery"));
    setWindowTitle(QStringLiteral("分组管理查询"));
    GroupBox1 = MakeGroup(this, "GroupBox1", QStringLiteral("模糊查询"));
    edtName = MakeEdit(GroupBox1, "edtName", 50);
    BtnQuery = MakeButton(GroupBox1, "BtnQuery", QStringLiteral("查询"));
    BtnChoice = MakeButton(GroupBox1, "BtnChoice", QStringLiteral("选择"));
    BtnExit = MakeButton(GroupBox1, "BtnExit", QStringLiteral("退出"));
    GroupBox2 = MakeGroup(this, "GroupBox2", QStringLiteral("查询结果"));
    LvManage = MakeList(GroupBox2, "LvManage", GroupColumns());

    auto* top = new QHBoxLayout(GroupBox1);
    top->addWidget(MakeLabel(GroupBox1, "LblName", QStringLiteral("分组名称")));
    top->addWidget(edtName, 1);
    for (auto* b : {BtnQuery, BtnChoice, BtnExit})
        top->addWidget(b);
    auto* inner = new QVBoxLayout(GroupBox2);
    inner->addWidget(LvManage);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2, 1);
    resize(480, 360);

    connect(BtnQuery, &QPushButton::clicked, this, &TFrmSevDeviceQuery::BtnQueryClick);
    connect(BtnChoice, &QPushButton::clicked, this, &TFrmSevDeviceQuery::BtnChoiceClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(LvManage, &QTreeWidget::itemDoubleClicked, this, &TFrmSevDeviceQuery::BtnChoiceClick);
    FormCreate();
}

void TFrmSevDeviceQuery::BtnQueryClick()
{
    std::vector<TRingNet> rows;
    // The raw box text is passed, untrimmed; an empty result keeps the previous rows and shows a
    // message.
    if (!QueryGroups(edtName->text(), rows))
        return;
    if (rows.empty()) {
        SayUserMessage(QStringLiteral("SevDeviceQuery_no_result"),
                       QStringLiteral("对不起，没有符合条件的分组"));
        return;
    }
    FillGroupList(LvManage, rows);
}

void TFrmSevDeviceQuery::BtnChoiceClick()
{
    const auto* g = TUListview::ItemObject<TRingNet>(SelectedItem(LvManage));
    if (!g) {
        SayUserMessage(QStringLiteral("SevDeviceQuery_select_group"),
                       QStringLiteral("请选择分组信息！"));
        return;
    }
    // Appends exactly one copy of the selected group to the caller's vector, then closes with
    // accept.
    WasChosen = true;
    Result.push_back(*g);
    accept();
}
