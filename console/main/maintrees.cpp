// The main window's trees: their popup menus, clicks and double clicks, the
// rights of the device menu and the device actions.
#include "console/main/deviceactions.h"
#include "console/main/formopeners.h"
#include "console/main/mainfrm.h"
#include "console/main/planttree.h"
#include "console/rights.h"
#include "core/base/texts.h"
#include "core/ui/stationutils.h"
#include "core/ui/ucontrols.h"

#include <QMenu>
#include <QPushButton>

namespace {

// Tool buttons that make sense only for a device node. Pressing any other node, or a node without
// data, hides each of them (see the itemPressed handler).
const char* const DeviceOnlyButtons[] = {"tb_devalarm", "tb_getfun", "tb_getpub", "ToolButton2"};

// Device actions whose forms come from the form table, with the items and
// tool buttons bound to each.
struct TDeviceActionItems
{
    // Key into FormOpeners and FormOpenerOf, and the name passed to DeviceAction. "up_device" goes
    // to up_deviceExecute instead.
    const char* Action;
    // Object names of the menu items and tool buttons whose triggered signal runs the action;
    // their enabled state follows whether the action has a form. The list may be empty.
    std::initializer_list<const char*> Items;
};
const TDeviceActionItems DeviceActions[] = {
    {"act_miConfig_Device_Alarm", {"miSetAlarm", "miConfig_Device_Alarm", "tb_devalarm"}},
    {"act_miConfig_Device_Base", {"miSetParameter"}},
    {"N10", {"N10", "tb_getpub"}},
    {"act_miConfig_Device_Common", {}},
    {"up_device", {"X1", "ToolButton2"}},
};

// A right taken away by the device's family (property set by the click).
const char* const RightOff = "rightOff";

} // namespace

// Creates the tree helper and the four popup menus and binds each menu item and tool button to its
// handler. It then hooks the trees' context-menu, click, press and double-click signals. It ends
// with ApplyDeviceItemStates, so items whose form has no opener start disabled.
void TFrmMain::BuildTreeMenus()
{
    // The helper does the lazy loading of both trees; the small wrappers below forward to it.
    FTrees = new TPlantTrees(tvDevice, tvNetDevice, this);

    pmDevice = new QMenu(this);
    pmDevice->setObjectName(QStringLiteral("pmDevice"));
    connect(AddItem(pmDevice, "miRefresh", QStringLiteral("刷新")), &QAction::triggered, this,
            &TFrmMain::miRefreshClick);
    connect(AddItem(pmDevice, "miExpand", QStringLiteral("展开")), &QAction::triggered, this,
            &TFrmMain::miExpandClick);
    connect(AddItem(pmDevice, "miCollapse", QStringLiteral("收拢")), &QAction::triggered, this,
            &TFrmMain::miCollapseClick);

    pmDeviceGet = new QMenu(this);
    pmDeviceGet->setObjectName(QStringLiteral("pmDeviceGet"));
    connect(AddItem(pmDeviceGet, "miGetInfo", QStringLiteral("采集运行参数")), &QAction::triggered,
            this, &TFrmMain::miGetInfoClick);
    // The tool button shares the handler with the menu item, so both open the selected device's
    // panel.
    connect(Item("tb_getfun"), &QAction::triggered, this, &TFrmMain::miGetInfoClick);
    AddItem(pmDeviceGet, "N10", QStringLiteral("采集公共参数"));
    AddItem(pmDeviceGet, "miSetAlarm", QStringLiteral("设备告警参数"));
    AddItem(pmDeviceGet, "miSetParameter", QStringLiteral("设备基本参数"));
    AddItem(pmDeviceGet, "X1", QStringLiteral("设备信息"));
    // N30 and N33 are added hidden and get no handler here.
    AddItem(pmDeviceGet, "N30", QStringLiteral("报告状态"))->setVisible(false);
    AddItem(pmDeviceGet, "N33", QStringLiteral("报告全部"))->setVisible(false);
    // The common-parameter settings: an action of the window bound to no
    // control.
    auto* common = new QAction(QStringLiteral("设备公共参数"), this);
    common->setObjectName(QStringLiteral("act_miConfig_Device_Common"));
    // Walks the table once. Items of up_device go to up_deviceExecute. Every other item gets a
    // lambda that holds its action name by value, so clicking tb_getpub calls DeviceAction("N10").
    for (const TDeviceActionItems& a : DeviceActions) {
        const QString action = QLatin1String(a.Action);
        if (action == QLatin1String("up_device")) {
            for (const char* item : a.Items)
                connect(Item(QLatin1String(item)), &QAction::triggered, this,
                        &TFrmMain::up_deviceExecute);
            continue;
        }
        for (const char* item : a.Items)
            connect(Item(QLatin1String(item)), &QAction::triggered, this,
                    [this, action] { DeviceAction(action); });
    }
    // The common action has no items in the table, so its own signal is connected here.
    connect(common, &QAction::triggered, this,
            [this] { DeviceAction(QStringLiteral("act_miConfig_Device_Common")); });

    pmothDevice = new QMenu(this);
    pmothDevice->setObjectName(QStringLiteral("pmothDevice"));
    connect(AddItem(pmothDevice, "Delete1", QStringLiteral("Delete")), &QAction::triggered, this,
            &TFrmMain::Delete1Click);

    pmNetDevice = new QMenu(this);
    pmNetDevice->setObjectName(QStringLiteral("pmNetDevice"));
    connect(AddItem(pmNetDevice, "N25", QStringLiteral("采集设备信息")), &QAction::triggered, this,
            &TFrmMain::N25Click);
    connect(AddItem(pmNetDevice, "N20", QStringLiteral("新增分组")), &QAction::triggered, this,
            [this] { OpenForm(QStringLiteral("N20")); });
    connect(AddItem(pmNetDevice, "N23", QStringLiteral("修改分组")), &QAction::triggered, this,
            [this] { OpenForm(QStringLiteral("N23")); });

    // Both trees use a custom context menu. PopupFor chooses the menu and also makes the clicked
    // item current, so handlers that read the current item act on the node under the cursor. A
    // click on empty space finds no item and shows no menu.
    for (QTreeWidget* tree :
         {static_cast<QTreeWidget*>(tvDevice), static_cast<QTreeWidget*>(tvNetDevice)}) {
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
            if (QMenu* menu = PopupFor(tree, tree->itemAt(at)))
                menu->popup(tree->viewport()->mapToGlobal(at));
        });
    }
    connect(tvDevice, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { tvDeviceClick(item); });
    // itemPressed fires on mouse press, before itemClicked on release. Pressing any node that is
    // not a device hides the device-only buttons.
    connect(tvDevice, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item) {
        const TMainNode* data = NodeData(item);
        if (!data || data->NodeType != NodeDevice)
            for (const char* name : DeviceOnlyButtons)
                Item(QLatin1String(name))->setVisible(false);
    });
    connect(tvDevice, &QTreeWidget::itemDoubleClicked, this, [this] { tvDeviceDblClick(); });
    connect(tvNetDevice, &QTreeWidget::itemDoubleClicked, this, [this] { tvNetDeviceDblClick(); });

    // The two buttons switch which tree is visible, showing one and hiding the other.
    connect(pnlAllDevice, &QPushButton::clicked, this, [this] {
        tvDevice->show();
        tvNetDevice->hide();
    });
    connect(pnlNetDevice, &QPushButton::clicked, this, [this] {
        tvDevice->hide();
        tvNetDevice->show();
    });
    ApplyDeviceItemStates();
}

// Enables an item when its action has a form opener and its rightOff property, set by
// tvDeviceClick, is not true. A name that Item does not resolve is skipped. It runs again after
// every rights change.
void TFrmMain::ApplyDeviceItemStates()
{
    // An item works once its form exists and the device's family allows it.
    auto apply = [this](const char* name, bool available) {
        if (QAction* a = Item(QLatin1String(name)))
            a->setEnabled(available && !a->property(RightOff).toBool());
    };
    // The device-panel item and button need no form, only the family's right.
    apply("miGetInfo", true);
    apply("tb_getfun", true);
    for (const TDeviceActionItems& a : DeviceActions) {
        // For example, if FormOpeners has no "N10", then N10 and tb_getpub are disabled whatever
        // the rights say.
        const bool form = FormOpeners().count(QLatin1String(a.Action)) > 0;
        apply(a.Action, form);
        for (const char* item : a.Items)
            apply(item, form);
    }
    // The group forms are checked under the item names, the same names OpenForm is given for them.
    for (const char* name : {"N20", "N23"})
        apply(name, FormOpeners().count(QLatin1String(name)) > 0);
}

// Rebuilds both trees, keeping open branches through the expand filters. The group-tree button is
// shown only when RingNetExists.
void TFrmMain::RebuildTrees()
{
    FTrees->RebuildPlant();
    FTrees->RebuildGroups();
    pnlNetDevice->setVisible(RingNetExists());
}

QList<QTreeWidgetItem*> TFrmMain::AreaRoots()
{
    return FTrees->AreaRoots();
}

QTreeWidgetItem* TFrmMain::OtherDevicesRoot()
{
    return FTrees->OtherDevicesRoot();
}

void TFrmMain::DeleteOtherDevicesRoot()
{
    FTrees->DeleteOtherDevicesRoot();
}

void TFrmMain::LoadAreaNodes(int nodeKind)
{
    FTrees->LoadAreaNodes(nodeKind);
}

QList<QTreeWidgetItem*> TFrmMain::GroupRoots()
{
    return FTrees->GroupRoots();
}

void TFrmMain::LoadGroupNodes(int nodeKind)
{
    FTrees->LoadGroupNodes(nodeKind);
    // Loading groups can change whether any exist, so the group button's visibility is set again.
    pnlNetDevice->setVisible(RingNetExists());
}

TExpandFilter TFrmMain::AreaExpandFilter()
{
    return FTrees->AreaExpandFilter();
}

TExpandFilter TFrmMain::GroupExpandFilter()
{
    return FTrees->GroupExpandFilter();
}

QTreeWidgetItem* TFrmMain::SelectedPlantNode() const
{
    return tvDevice->currentItem();
}

const TMainNode* TFrmMain::SelectedPlantData() const
{
    return NodeData(SelectedPlantNode());
}

// True only for a device node whose record ReadDeviceNode fills. With a folder node or no
// selection it gives false without a database read.
bool TFrmMain::ReadSelectedDevice(TMainNode& node) const
{
    const TMainNode* data = SelectedPlantData();
    return data && data->NodeType == NodeDevice && ReadDeviceNode(data->Key, node);
}

// Any item of the group tree gets pmNetDevice, chosen before its data is read. In the plant tree a
// device gets pmDeviceGet, the other-devices root and its children get pmothDevice, and any other
// node, including one without data, gets pmDevice.
QMenu* TFrmMain::PopupFor(QTreeWidget* tree, QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    tree->setCurrentItem(item);
    if (tree == tvNetDevice)
        return pmNetDevice;
    const TMainNode* data = NodeData(item);
    if (!data)
        return pmDevice;
    if (data->NodeType == NodeDevice)
        return pmDeviceGet;
    if (data->NodeType == NodeOtherDevices)
        return pmothDevice;
    return pmDevice;
}

// Reads the rights string of the device's family and sets the rightOff property of each item
// group; ApplyDeviceItemStates then combines it into the enabled state. Characters 0, 1 and 3
// control the three groups: '0' turns a group off and any other character turns it on. For
// example, rights "1011" disables N10 and tb_getpub and enables the rest.
void TFrmMain::tvDeviceClick(QTreeWidgetItem* item)
{
    if (item)
        tvDevice->setCurrentItem(item);
    TMainNode device;
    if (!ReadSelectedDevice(device))
        return;
    const QString rights = GetDeviceRights(device.SortIndex, device.Model);
    if (rights.isEmpty())
        return; // a family without rights keeps what the last device gave
    const auto set = [this](std::initializer_list<const char*> names, QChar right) {
        for (const char* name : names)
            if (QAction* a = Item(QLatin1String(name)))
                a->setProperty(RightOff, right == u'0');
    };
    set({"miGetInfo", "tb_getfun"}, rights.at(0));
    set({"N10", "tb_getpub"}, rights.at(1));
    set({"miSetAlarm", "miConfig_Device_Alarm", "tb_devalarm"}, rights.at(3));
    ApplyDeviceItemStates();
}

// Double-clicking a device opens its panel only while miGetInfo is enabled, so a right that is off
// also blocks the double-click. An other-device node opens by its key.
void TFrmMain::tvDeviceDblClick()
{
    const TMainNode* data = SelectedPlantData();
    if (!data)
        return;
    if (data->NodeType == NodeDevice) {
        if (Item("miGetInfo")->isEnabled())
            miGetInfoClick();
    } else if (data->NodeType == NodeOtherDevices) {
        OpenOtherDevice(data->Key);
    }
}

// A group node opens the group view and a member node opens the device panel; any other node does
// nothing.
void TFrmMain::tvNetDeviceDblClick()
{
    const TMainNode* data = NodeData(tvNetDevice->currentItem());
    if (!data)
        return;
    if (data->NodeType == NodeGroup)
        OpenGroupView(data->Key);
    else if (data->NodeType == NodeGroupMember)
        OpenDevicePanel(data->Key);
}

// Does what a double-click does on the current group-tree node, which PopupFor set before the menu
// opened.
void TFrmMain::N25Click()
{
    tvNetDeviceDblClick();
}

// RefreshNode collapses the node, drops its children and opens it again, so the children are read
// again from the database.
void TFrmMain::miRefreshClick()
{
    if (QTreeWidgetItem* node = SelectedPlantNode())
        FTrees->RefreshNode(node);
}

void TFrmMain::miExpandClick()
{
    if (QTreeWidgetItem* node = SelectedPlantNode())
        tvDevice->expandRecursively(tvDevice->indexFromItem(node));
}

// Collapses the children before the parent, depth first, so the whole subtree is folded and not
// only the top node. std::function lets the lambda call itself.
void TFrmMain::miCollapseClick()
{
    QTreeWidgetItem* node = SelectedPlantNode();
    if (!node)
        return;
    std::function<void(QTreeWidgetItem*)> fold = [&fold](QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i)
            fold(item->child(i));
        item->setExpanded(false);
    };
    fold(node);
}

void TFrmMain::miGetInfoClick()
{
    const TMainNode* data = SelectedPlantData();
    if (data && data->NodeType == NodeDevice)
        OpenDevicePanel(data->Key);
}

// Opens the action's form only for a selected device and only when an opener exists; otherwise it
// does nothing and shows no message.
void TFrmMain::DeviceAction(const QString& action)
{
    const TMainNode* data = SelectedPlantData();
    if (!data || data->NodeType != NodeDevice)
        return;
    if (const TFormOpener open = FormOpenerOf(action))
        open(*this);
}

// Unlike DeviceAction, tells the user when no device is selected. It rebuilds the trees after the
// form, so changes to devices appear.
void TFrmMain::up_deviceExecute()
{
    const TMainNode* data = SelectedPlantData();
    if (!data || data->NodeType != NodeDevice) {
        ShowUserMessage(GetUserMessage(QStringLiteral("FrmMain_seclect_device"),
                                       QStringLiteral("请选择要修改的设备！")),
                        ProgramTitle, MB_OK);
        return;
    }
    if (const TFormOpener open = FormOpenerOf(QStringLiteral("up_device"))) {
        open(*this);
        RebuildTrees(); // also after a cancelled form
    }
}
