/*
 * Builds the device management window: a device list with add, hidden query, modify, delete and
 * exit buttons. The first show enables the three editing buttons only for managers or operators
 * holding the device right, then loads every device. Modify and delete act on the current item
 * only when it is also selected, and both report the change to the plant tree. Delete also marks
 * the device deleted, logs it, removes its line and renumbers the rest.
 */
#include "console/devices/devicemanfrm.h"

#include "console/consoleui.h"
#include "console/devices/devicerows.h"
#include "console/devices/devicewindows.h"
#include "console/oplog.h"
#include "console/rights.h"
#include "core/ui/ucontrols.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

TFrmDeviceMan::TFrmDeviceMan(QWidget* parent) : TbForm(parent)
{
    setObjectName(QStringLiteral("FrmDeviceMan"));
    setWindowTitle(QStringLiteral("设备管理"));
    LvDeviceList = new TUListview(this);
    LvDeviceList->setObjectName(QStringLiteral("LvDeviceList"));
    SetDeviceColumns(LvDeviceList);
    BtnAdd = MakeButton(this, "BtnAdd", QStringLiteral("增加"));
    BtnQuery = MakeButton(this, "BtnQuery", QStringLiteral("查询"));
    // The query button is built and wired but kept out of sight.
    BtnQuery->setVisible(false);
    BtnModify = MakeButton(this, "BtnModify", QStringLiteral("修改"));
    BtnDelete = MakeButton(this, "BtnDelete", QStringLiteral("删除"));
    BtnExit = MakeButton(this, "BtnExit", QStringLiteral("退出"));

    auto* buttons = new QHBoxLayout;
    for (auto* b : {BtnAdd, BtnQuery, BtnModify, BtnDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LvDeviceList);
    layout->addLayout(buttons);
    resize(944, 420);

    connect(BtnAdd, &QPushButton::clicked, this, &TFrmDeviceMan::BtnAddClick);
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmDeviceMan::BtnQueryClick);
    connect(BtnModify, &QPushButton::clicked, this, &TFrmDeviceMan::BtnModifyClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmDeviceMan::BtnDeleteClick);
    connect(BtnExit, &QPushButton::clicked, this, &TFrmDeviceMan::BtnExitClick);
    connect(LvDeviceList, &QTreeWidget::itemDoubleClicked, this, &TFrmDeviceMan::BtnModifyClick);
    OnShow(TOnShow::First, [this] { FormShow(); });
    FormCreate();
}

void TFrmDeviceMan::FormShow()
{
    // Either manager status or the device right is enough.
    const bool allowed = CurrentOperator.IsManager == 1 || OperatorRights[RightDevices];
    for (auto* b : {BtnAdd, BtnModify, BtnDelete})
        b->setEnabled(allowed);
    LoadDeviceList();
}

void TFrmDeviceMan::LoadDeviceList()
{
    std::vector<TDeviceNode> rows;
    // A failed or empty read leaves the list as it was.
    if (!QueryDevices(TDeviceFilter{}, rows) || rows.empty())
        return;
    FillDeviceList(LvDeviceList, rows);
}

void TFrmDeviceMan::BtnAddClick()
{
    ShowDeviceSearch(this);
    // Reloads the list so devices added through the search dialog show.
    LoadDeviceList();
}

void TFrmDeviceMan::BtnQueryClick()
{
    std::vector<TDeviceNode> chosen;
    // A cancelled or empty query keeps the current lines.
    if (!ShowDeviceQuery(this, chosen) || chosen.empty())
        return;
    FillDeviceList(LvDeviceList, chosen);
}

void TFrmDeviceMan::BtnModifyClick()
{
    QTreeWidgetItem* item = LvDeviceList->currentItem();
    const TDeviceNode* selected = DeviceOf(item);
    // currentItem can stay set after the selection is cleared, so both checks are needed.
    if (!selected || !item->isSelected()) {
        SayUserMessage(QStringLiteral("DeviceMan_select_device"),
                       QStringLiteral("请选择要修改的设备！"));
        return;
    }
    // The dialog edits a copy, so the line changes only when the dialog confirms.
    TDeviceNode device = *selected;
    if (!ShowDeviceModify(this, device))
        return;
    SetDeviceLine(LvDeviceList, item, device);
    PlantTreeChanged(this);
}

void TFrmDeviceMan::BtnDeleteClick()
{
    QTreeWidgetItem* item = LvDeviceList->currentItem();
    const TDeviceNode* selected = DeviceOf(item);
    if (!selected || !item->isSelected()) {
        SayUserMessage(QStringLiteral("DeviceMan_select_device_del"),
                       QStringLiteral("请选择要删除的设备！"));
        return;
    }
    if (!AskUserYesNo(GetUserMessage(QStringLiteral("DeviceMan_select_device_del_confirm_content"),
                                     QStringLiteral("确实要删除该设备吗？")),
                      GetUserMessage(QStringLiteral("DeviceMan_select_device_del_confirm_title"),
                                     QStringLiteral("问询")),
                      MB_YESNO | MB_ICONQUESTION))
        return;
    // If the mark fails, the method stops here and the line stays shown.
    if (!MarkDeviceDeleted(selected->Id))
        return;
    // The name comes from selected, which belongs to the item, so this log must come before the
    // item is deleted.
    WriteOperatorEvent(QStringLiteral("DeviceMan_select_device_del_ok"),
                       QStringLiteral("%s删除设备%s成功"), selected->Name);
    // Its record goes with it.
    std::unique_ptr<QTreeWidgetItem>(
        LvDeviceList->takeTopLevelItem(LvDeviceList->indexOfTopLevelItem(item)));
    RenumberDeviceList(LvDeviceList);
    PlantTreeChanged(this);
    // Both reload flags are raised only by a deletion; modify leaves them as they are.
    ExistDeviceReload = true;
    SpecialDeviceReload = true;
}
