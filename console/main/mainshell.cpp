// The main window's components and layout: menu, tool bar, dock panels,
// device area, status bar and tray icon.
#include "console/main/deviceactions.h"
#include "console/main/formopeners.h"
#include "console/main/languages.h"
#include "console/main/mainfrm.h"
#include "console/main/switches.h"
#include "core/base/stationpath.h"
#include "core/ui/translate.h"
#include "core/ui/ucontrols.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

// The name given becomes the panel's object name, so the window can find it with findChild. All
// three dock features are turned on, so the user may close, move or float the panel.
TDockPanel::TDockPanel(const char* name, const QString& title, QWidget* parent)
    : QDockWidget(title, parent)
{
    setObjectName(QLatin1String(name));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
}

// Closed is emitted only from a close event, that is, when the panel's own close button closes it.
// Hiding it with setVisible(false), as the tool-bar toggles do, sends no close event and so no
// Closed. The base handler runs first, and listeners hear Closed after it.
void TDockPanel::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    emit Closed();
}

namespace {

// The tray's two pictures: 0 the window is in the tray, 1 it is shown.
QIcon TrayPicture(int image)
{
    // Any value other than 1 gives the grey picture. The picture is a 32-by-32 rounded square
    // inset by 2 pixels, with a white stem and arc on top. drawArc takes its angles in sixteenths
    // of a degree, so 30 * 16 and 120 * 16 start the arc at 30 degrees and sweep it 120 degrees
    // counter-clockwise.
    QPixmap pic(32, 32);
    pic.fill(Qt::transparent);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(image == 1 ? QColor(0x1f, 0x6f, 0xb5) : QColor(0x80, 0x80, 0x80));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 28, 28, 6, 6);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(16, 9, 16, 25);
    p.drawArc(QRectF(8, 5, 16, 16), 30 * 16, 120 * 16);
    return QIcon(pic);
}

// Builds a flat, read-only list that selects whole rows and never edits in place. The style sheet
// draws a thin grey line under and to the right of each cell, giving the tree view grid lines it
// does not draw itself. The list is owned by parent.
TUListview* MakeList(QWidget* parent, const char* name, const QStringList& columns)
{
    auto* list = new TUListview(parent);
    list->setObjectName(QLatin1String(name));
    list->SetColumns(columns);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAlternatingRowColors(false);
    list->setStyleSheet(QStringLiteral("QTreeView::item { border-bottom: 1px solid #d8d8d8; "
                                       "border-right: 1px solid #d8d8d8; }"));
    return list;
}

} // namespace

// Names of the menu items that open a form through OpenForm. ConnectMenu looks each one up by
// object name, so every entry must match a name created in BuildMenuBar. The static vector is
// built on the first call and shared by reference after that.
const std::vector<const char*>& TFrmMain::FormItems()
{
    static const std::vector<const char*> items{"miManage_City",
                                                "miManage_Viliage",
                                                "miManage_Machine",
                                                "miManage_HE",
                                                "miManage_SevDevice",
                                                "N7",
                                                "N8",
                                                "N9",
                                                "miConfig_ipbind",
                                                "miConfig_Message",
                                                "miUser_Operator",
                                                "miUser_Right",
                                                "N15",
                                                "miSearch_CurrentAlarm",
                                                "miSearch_OldAlarm",
                                                "miReport_Viliage",
                                                "miReport_HistoryAlarm",
                                                "miReport_CurrentAlarm",
                                                "miReport_Jbm",
                                                "miReport_NZR",
                                                "miReport_QJ47XX",
                                                "miReport_ZKT",
                                                "miReport_PMV",
                                                "miSearch_RunLog",
                                                "miHelp_About"};
    return items;
}

// The action is parented to the window, not to the menu. This is what lets Item find it by name
// with findChild, whichever menu or submenu it sits in.
QAction* TFrmMain::AddItem(QMenu* menu, const char* name, const QString& caption)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    menu->addAction(a);
    return a;
}

// A null parent makes a top-level menu on mmMenu, so mmMenu must be set before the first
// AddMenu(nullptr, ...) call. Any other parent nests the new menu under it.
QMenu* TFrmMain::AddMenu(QMenu* parent, const char* name, const QString& caption)
{
    QMenu* m = parent ? parent->addMenu(caption) : mmMenu->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    return m;
}

// Searches the window's children recursively by object name and returns null when no action has
// that name. Names must be unique for the lookup to pick the intended action.
QAction* TFrmMain::Item(const QString& name) const
{
    return findChild<QAction*>(name);
}

// Order matters: ConnectMenu finds every item by name, so it must run after both builders have
// created them.
void TFrmMain::BuildMenu()
{
    BuildMenuBar();
    BuildPopupItems();
    ConnectMenu();
}

void TFrmMain::BuildMenuBar()
{
    // menuBar creates the window's bar on its first call. The bar is stored before any top-level
    // AddMenu below needs it.
    mmMenu = menuBar();
    mmMenu->setObjectName(QStringLiteral("mmMenu"));

    QMenu* system = AddMenu(nullptr, "miSystem", QStringLiteral("系统"));
    AddItem(system, "miSystem_Logout", QStringLiteral("退出"));
    // Hiding only the menu's own action removes the whole menu from the bar, but its items stay
    // alive, so Item still finds them and their connections still work.
    system->menuAction()->setVisible(false);

    QMenu* manage = AddMenu(nullptr, "miManage", QStringLiteral("系统管理"));
    AddItem(manage, "miManage_City", QStringLiteral("城市管理"));
    AddItem(manage, "miManage_Viliage", QStringLiteral("前端管理"));
    AddItem(manage, "miManage_Machine", QStringLiteral("设备管理"));
    // Hidden items are still created, because FormItems and ConnectMenu look them up by name and
    // connect them whether they are visible or not.
    AddItem(manage, "miManage_HE", QStringLiteral("HE基本信息登记"))->setVisible(false);
    AddItem(manage, "miManage_SevDevice", QStringLiteral("分组管理"))->setVisible(false);
    QMenu* add = AddMenu(manage, "miManage_AddDevice", QStringLiteral("设备添加"));
    AddItem(add, "N7", QStringLiteral("自动搜索"));
    AddItem(add, "N8", QStringLiteral("手动添加"));
    AddItem(add, "N9", QStringLiteral("强制添加"));

    QMenu* config = AddMenu(nullptr, "miConfig", QStringLiteral("系统设置"));
    AddItem(config, "miConfig_ipbind", QStringLiteral("网络设置"));
    AddItem(config, "miConfig_Message", QStringLiteral("短信报警"));
    AddItem(config, "miConfig_Device_Alarm", QStringLiteral("设备告警参数"))->setVisible(false);
    config->addSeparator();
    AddItem(config, "miConfig_Check", QStringLiteral("支持设备轮巡"));
    AddItem(config, "miConfig_Sound", QStringLiteral("支持声音报警"));
    AddItem(config, "miConfig_NoteMessage", QStringLiteral("支持短信报警"))->setVisible(false);
    QMenu* turn = AddMenu(config, "miConfig_TurnTime", QStringLiteral("轮巡间隔"));
    // One checkable item per turn-interval preset. ConnectMenu later finds each one again by the
    // preset's Item name and passes the preset's Flag when it is clicked.
    for (const TPreset& p : TurnPresets)
        AddItem(turn, p.Item, QString::fromUtf8(p.Caption))->setCheckable(true);
    QMenu* delay = AddMenu(config, "miConfig_DelayNote", QStringLiteral("短信延时"));
    delay->menuAction()->setVisible(false);
    for (const TPreset& p : DelayPresets)
        AddItem(delay, p.Item, QString::fromUtf8(p.Caption))->setCheckable(true);

    QMenu* user = AddMenu(nullptr, "miUser", QStringLiteral("用户管理"));
    AddItem(user, "miUser_Operator", QStringLiteral("操作员管理"));
    AddItem(user, "miUser_Right", QStringLiteral("权限管理"))->setVisible(false);

    mlng = AddMenu(nullptr, "mlng", QStringLiteral("更改语言"));
    // The anchor item's data is set to an empty QString, while each file item added by
    // BuildLanguageItems carries that file's hint. The anchor is also the first item of the menu,
    // so the first file item is inserted above it.
    LanguageAnchor = AddItem(mlng, "Chinese1", QStringLiteral("简体中文(Chinese)"));
    LanguageAnchor->setData(QString());
    AddItem(mlng, "milng", QStringLiteral("英文"))->setVisible(false);
    mlng->addSeparator();
    AddItem(mlng, "N27", QStringLiteral("载入语言"));
    AddItem(mlng, "N15", QStringLiteral("语言编辑"));

    QMenu* search = AddMenu(nullptr, "miSearch", QStringLiteral("查询"));
    AddItem(search, "miSearch_CurrentAlarm", QStringLiteral("当前告警信息"));
    AddItem(search, "miSearch_OldAlarm", QStringLiteral("历史告警信息"));
    search->menuAction()->setVisible(false);

    QMenu* report = AddMenu(nullptr, "miReport", QStringLiteral("报表"));
    AddItem(report, "miReport_Viliage", QStringLiteral("前端明细报表"))->setVisible(false);
    AddItem(report, "miReport_HistoryAlarm", QStringLiteral("历史告警报表"));
    AddItem(report, "miReport_CurrentAlarm", QStringLiteral("当前告警报表"));
    AddItem(report, "miReport_Jbm", QStringLiteral("光发平台报表"))->setVisible(false);
    AddItem(report, "miReport_NZR", QStringLiteral("下行光收报表"))->setVisible(false);
    AddItem(report, "miReport_QJ47XX", QStringLiteral("光发单机报表"))->setVisible(false);
    AddItem(report, "miReport_ZKT", QStringLiteral("光收平台报表"))->setVisible(false);
    AddItem(report, "miReport_PMV", QStringLiteral("光工作站报表"))->setVisible(false);
    report->addSeparator();
    AddItem(report, "miSearch_RunLog", QStringLiteral("运行日志"));

    QMenu* help = AddMenu(nullptr, "miHelp", QStringLiteral("帮助"));
    AddItem(help, "misyxd", QStringLiteral("向导"));
    AddItem(help, "miHelp_Help", QStringLiteral("帮助"))->setVisible(false);
    AddItem(help, "miHelp_About", QStringLiteral("关于"));

    // Never visible: kept for the service technician's build.
    QMenu* test = AddMenu(nullptr, "N1", QStringLiteral("测试"));
    test->menuAction()->setVisible(false);
    AddItem(test, "N4", QStringLiteral("警告信息"));
    AddItem(test, "CheckTrapList1", QStringLiteral("CheckTrapList"));
    AddItem(test, "TS1", QStringLiteral("TTS"));
    AddItem(test, "N17", QStringLiteral("设备是否存在"));
    AddItem(test, "DxDraw1", QStringLiteral("DxDraw"));
}

// The alarm list's popup, and an item bound to no control.
void TFrmMain::BuildPopupItems()
{
    // The popup is owned by the window and shown from the alarm list's context-menu request wired
    // in BuildDocks. That request reads pmAlarm when it fires, so BuildMenu must have run by then.
    pmAlarm = new QMenu(this);
    pmAlarm->setObjectName(QStringLiteral("pmAlarm"));
    AddItem(pmAlarm, "miAlarm_View", QStringLiteral("查看"));
    AddItem(pmAlarm, "miAlarm_Delete", QStringLiteral("确认"));
    AddItem(pmAlarm, "miAlarm_Clear", QStringLiteral("清除"));
    AddItem(pmAlarm, "miAlarm_synch", QStringLiteral("同步"));
    // This action is added to no menu or tool bar. Parenting it to the window is what lets
    // ConnectMenu find it by name.
    auto* clearAll = new QAction(QStringLiteral("清除所有报警"), this);
    clearAll->setObjectName(QStringLiteral("act_miConfig_Clear_All"));
}

void TFrmMain::ConnectMenu()
{
    // Each lambda captures its preset's Flag by value, so the click handler receives that preset's
    // own flag rather than the loop variable's last value.
    for (const TPreset& p : TurnPresets)
        connect(Item(QLatin1String(p.Item)), &QAction::triggered, this,
                [this, f = p.Flag] { TurnPresetClick(f); });
    for (const TPreset& p : DelayPresets)
        connect(Item(QLatin1String(p.Item)), &QAction::triggered, this,
                [this, f = p.Flag] { DelayPresetClick(f); });
    connect(Item("act_miConfig_Clear_All"), &QAction::triggered, this,
            &TFrmMain::act_miConfig_Clear_AllExecute);
    // Every item whose form lives in the form table opens it; the rest of
    // the items are wired where they are handled.
    for (const char* name : FormItems()) {
        QAction* a = Item(QLatin1String(name));
        // The lambda captures a QLatin1String view over the table's static string literal. The
        // literal lives for the whole run, so the view is still valid when the item is clicked.
        connect(a, &QAction::triggered, this, [this, n = QLatin1String(name)] { OpenForm(n); });
    }
    connect(Item("misyxd"), &QAction::triggered, this, [this] { Options.OpenWizard(*this); });
    connect(Item("miSystem_Logout"), &QAction::triggered, this,
            &TFrmMain::act_miSystem_LogoutExecute);
    connect(Item("miHelp_Help"), &QAction::triggered, this, &TFrmMain::act_miHelp_HelpExecute);
    connect(Item("miConfig_Check"), &QAction::triggered, this,
            &TFrmMain::act_miConfig_Check_Execute);
    connect(Item("miConfig_Sound"), &QAction::triggered, this,
            &TFrmMain::act_miConfig_Sound_Execute);
    connect(Item("miConfig_NoteMessage"), &QAction::triggered, this,
            &TFrmMain::act_miConfig_NoteMessage_Execute);
    connect(LanguageAnchor, &QAction::triggered, this, &TFrmMain::Chinese1Click);
    connect(Item("N27"), &QAction::triggered, this, &TFrmMain::N27Click);
    connect(Item("N4"), &QAction::triggered, this, &TFrmMain::RefreshListViews);
    connect(Item("miAlarm_synch"), &QAction::triggered, this, &TFrmMain::miAlarm_synchClick);
    connect(Item("miAlarm_View"), &QAction::triggered, this, &TFrmMain::miAlarm_ViewClick);
    connect(Item("miAlarm_Delete"), &QAction::triggered, this, &TFrmMain::miAlarm_DeleteClick);
    connect(Item("miAlarm_Clear"), &QAction::triggered, this, &TFrmMain::miAlarm_ClearClick);
    connect(Item("N17"), &QAction::triggered, this, [this] { Work->StartPoller(5000); });
    // The sample chassis is drawn into pnlDevicePic, which BuildDeviceArea creates hidden, so it
    // is shown here for the drawing to appear. BuildDeviceArea must have run before this item is
    // clicked.
    connect(Item("DxDraw1"), &QAction::triggered, this, [this] {
        ShowSampleChassis(pnlDevicePic);
        pnlDevicePic->show();
    });
    // Test items whose work belongs to screens not in this window yet.
    Item("CheckTrapList1")->setEnabled(false);
    Item("TS1")->setEnabled(false);
    Item("milng")->setEnabled(false);
}

// mlng must already exist from BuildMenuBar. actions().value(0) yields the menu's current first
// action, which after each insertion is the item just added. Each action is parented to the window
// and holds its file's hint as data. The lambda hands the action itself to milngClick, so the
// handler knows which item was chosen.
void TFrmMain::BuildLanguageItems()
{
    // Inserted one by one above the design items, so they end up in
    // reverse name order, as the station has always listed them.
    for (const TLanguageItem& lang : ListLanguageFiles(StationFile(QStringLiteral("language")))) {
        auto* a = new QAction(lang.Caption, this);
        SetTag(a, KeepDesignTag);
        a->setData(lang.Hint);
        mlng->insertAction(mlng->actions().value(0), a);
        connect(a, &QAction::triggered, this, [this, a] { milngClick(a); });
    }
}

void TFrmMain::BuildToolBar()
{
    // The tool bar is fixed in place and shows each caption under its 38-pixel icon. The minimum
    // height keeps it at least 66 pixels tall.
    tbarWindows = addToolBar(QStringLiteral("tbarWindows"));
    tbarWindows->setObjectName(QStringLiteral("tbarWindows"));
    tbarWindows->setMovable(false);
    tbarWindows->setIconSize(QSize(38, 38));
    tbarWindows->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbarWindows->setMinimumHeight(66);

    // Helper that makes a tool-bar-only action with a style-supplied icon. The action is parented
    // to the window, so it too can be found by name. Checkable ones act as on/off toggles.
    auto button = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon,
                         bool checkable) {
        auto* a = new QAction(style()->standardIcon(icon), caption, this);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(checkable);
        tbarWindows->addAction(a);
        return a;
    };
    struct TToggle
    {
        const char* Name;
        const char* Caption;
        QStyle::StandardPixmap Icon;
        TDockPanel* Panel;
    };
    // The panel pointers are read now, when BuildToolBar runs. BuildDocks must therefore have
    // created the four docks first; otherwise each toggle would hold null and its click would call
    // setVisible through a null pointer.
    const TToggle toggles[] = {
        {"tbtnDeviceList", "设备列表", QStyle::SP_FileDialogListView, tdpDevice},
        {"tbtnDeviceInfo", "设备信息", QStyle::SP_FileDialogInfoView, tdpParameter},
        {"tbtnAlarmInfo", "告警信息", QStyle::SP_MessageBoxWarning, tdpAlarm},
        {"tbtnRunLog", "运行日志", QStyle::SP_FileDialogDetailedView, tdpLog},
    };
    for (const TToggle& t : toggles) {
        QAction* a = button(t.Name, QString::fromUtf8(t.Caption), t.Icon, true);
        // Toggles start checked because every dock is visible once it has been added.
        a->setChecked(true);
        TDockPanel* panel = t.Panel;
        // triggered fires on user clicks but not on setChecked. Unchecking the button from the
        // panel's Closed signal below therefore does not hide the panel again or call
        // RefreshListViews.
        connect(a, &QAction::triggered, this, [this, panel](bool down) {
            panel->setVisible(down);
            RefreshListViews();
        });
        // Keeps the button in step when the user closes the dock with its own close button. The
        // action is the receiver, so the connection ends if the action is destroyed.
        connect(panel, &TDockPanel::Closed, a, [a] { a->setChecked(false); });
    }
    tbarWindows->addSeparator();
    button("tb_getfun", QStringLiteral("运行参数"), QStyle::SP_FileDialogContentsView, false)
        ->setVisible(false);
    button("tb_getpub", QStringLiteral("公共参数"), QStyle::SP_FileDialogContentsView, false)
        ->setVisible(false);
    tbarWindows->addSeparator();
    // Device actions (hidden like the others: shown only with a device
    // selected, which the window never does).
    button("tb_devalarm", QStringLiteral("告警参数"), QStyle::SP_MessageBoxCritical, false)
        ->setVisible(false);
    button("ToolButton2", QStringLiteral("设备升级"), QStyle::SP_ArrowUp, false)->setVisible(false);
    tbarWindows->addSeparator();
    const QStyle::StandardPixmap addIcons[] = {
        QStyle::SP_BrowserReload, QStyle::SP_FileDialogNewFolder, QStyle::SP_DialogApplyButton};
    int i = 0;
    // These are the menu's own N7, N8 and N9 actions, not copies. The tool-bar buttons therefore
    // share the form-opening connection made in ConnectMenu, and BuildMenu must run before this. i
    // walks addIcons in step with the names: N7 gets index 0 and N9 gets index 2.
    for (const char* name : {"N7", "N8", "N9"}) {
        QAction* a = Item(QLatin1String(name));
        a->setIcon(style()->standardIcon(addIcons[i++]));
        tbarWindows->addAction(a);
    }
    tbarWindows->addSeparator();
    // Hidden, yet wired to the same handler as the miConfig_Check menu item, so showing it needs
    // no further connection.
    QAction* turn =
        button("tbtnTurnAsk", QStringLiteral("设备轮巡"), QStyle::SP_BrowserReload, true);
    turn->setVisible(false);
    connect(turn, &QAction::triggered, this, &TFrmMain::act_miConfig_Check_Execute);
    connect(button("tbtnVoiceAlarm", QStringLiteral("声音报警"), QStyle::SP_MediaVolume, true),
            &QAction::triggered, this, &TFrmMain::tbtnVoiceAlarmClick);
    connect(button("tbtnMessageAlarm", QStringLiteral("短信报警"), QStyle::SP_MessageBoxInformation,
                   true),
            &QAction::triggered, this, &TFrmMain::tbtnMessageAlarmClick);
    tbarWindows->addSeparator();
    // Exit goes through the same handler as the hidden miSystem_Logout menu item.
    connect(button("tbtnSystemExit", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, false),
            &QAction::triggered, this, &TFrmMain::act_miSystem_LogoutExecute);
}

void TFrmMain::BuildDocks()
{
    // The left dock stacks a button over each tree. Each tree gets stretch 1, so the two trees
    // split the spare height equally while the buttons keep their natural height.
    tdpDevice = new TDockPanel("tdpDevice", QStringLiteral("设备列表"), this);
    auto* devices = new QWidget(tdpDevice);
    auto* column = new QVBoxLayout(devices);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pnlAllDevice = new QPushButton(QStringLiteral("所有设备"), devices);
    pnlAllDevice->setObjectName(QStringLiteral("pnlAllDevice"));
    tvDevice = new TUTreeView(devices);
    tvDevice->setObjectName(QStringLiteral("tvDevice"));
    pnlNetDevice = new QPushButton(QStringLiteral("分组管理"), devices);
    pnlNetDevice->setObjectName(QStringLiteral("pnlNetDevice"));
    tvNetDevice = new TUTreeView(devices);
    tvNetDevice->setObjectName(QStringLiteral("tvNetDevice"));
    // A name deeper in the tree than the dock is wide scrolls sideways, whole,
    // instead of being cut short.
    for (QTreeWidget* tree : {tvDevice, tvNetDevice}) {
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    column->addWidget(pnlAllDevice);
    column->addWidget(tvDevice, 1);
    column->addWidget(pnlNetDevice);
    column->addWidget(tvNetDevice, 1);
    tdpDevice->setWidget(devices);
    tdpDevice->setMinimumWidth(200);
    addDockWidget(Qt::LeftDockWidgetArea, tdpDevice);

    tdpParameter = new TDockPanel("tdpParameter", QStringLiteral("设备信息"), this);
    lvParameter =
        MakeList(tdpParameter, "lvParameter", {QStringLiteral("项目"), QStringLiteral("值")});
    lvParameter->setColumnWidth(0, 80);
    tdpParameter->setWidget(lvParameter);
    addDockWidget(Qt::RightDockWidgetArea, tdpParameter);

    tdpAlarm = new TDockPanel("tdpAlarm", QStringLiteral("告警信息"), this);
    lvAlarm = MakeList(tdpAlarm, "lvAlarm", {QStringLiteral("内容")});
    // A single column needs no header.
    lvAlarm->setHeaderHidden(true);
    lvAlarm->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvAlarm, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmAlarm->popup(lvAlarm->viewport()->mapToGlobal(at)); });
    connect(lvAlarm, &QTreeWidget::itemDoubleClicked, this, [this] { lvAlarmDblClick(); });
    tdpAlarm->setWidget(lvAlarm);
    addDockWidget(Qt::RightDockWidgetArea, tdpAlarm);
    tdpParameter->setMinimumWidth(220);

    tdpLog = new TDockPanel("tdpLog", QStringLiteral("运行日志"), this);
    lvLog = MakeList(tdpLog, "lvLog", {QStringLiteral("时间"), QStringLiteral("内容")});
    lvLog->setColumnWidth(0, 150);
    tdpLog->setWidget(lvLog);
    addDockWidget(Qt::BottomDockWidgetArea, tdpLog);
    // Asks for a 140-pixel-high log dock. resizeDocks works only on docks that have already been
    // added, so this call follows addDockWidget.
    resizeDocks({tdpLog}, {140}, Qt::Vertical);
}

void TFrmMain::BuildDeviceArea()
{
    // The central widget is one column: the device picture with a fixed 177-pixel height, hidden
    // until needed; the device body, which takes all spare height; and a second status bar at the
    // bottom.
    pnlDeviceShow = new QWidget(this);
    pnlDeviceShow->setObjectName(QStringLiteral("pnlDeviceShow"));
    auto* column = new QVBoxLayout(pnlDeviceShow);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlDevicePic = new QFrame(pnlDeviceShow);
    pnlDevicePic->setObjectName(QStringLiteral("pnlDevicePic"));
    SetTag(pnlDevicePic, KeepDesignTag);
    // The cast reaches setFrameShape. It holds because pnlDevicePic was just created as a QFrame.
    static_cast<QFrame*>(pnlDevicePic)->setFrameShape(QFrame::StyledPanel);
    pnlDevicePic->setFixedHeight(177);
    pnlDevicePic->setContextMenuPolicy(Qt::CustomContextMenu);
    pnlDevicePic->hide(); // shown only for a platform picture

    pnlDeviceBody = new QWidget(pnlDeviceShow);
    pnlDeviceBody->setObjectName(QStringLiteral("pnlDeviceBody"));
    auto* body = new QVBoxLayout(pnlDeviceBody);
    body->setContentsMargins(0, 0, 0, 0);

    stBar2 = new QStatusBar(pnlDeviceShow);
    stBar2->setObjectName(QStringLiteral("stBar2"));
    stBar2->setSizeGripEnabled(false);
    // A 0 to 100 bar with lime chunks and no text. The stimec label beside it starts out reading
    // "1/3".
    sttime = new QProgressBar(stBar2);
    sttime->setObjectName(QStringLiteral("sttime"));
    sttime->setFixedWidth(113);
    sttime->setRange(0, 100);
    sttime->setTextVisible(false);
    sttime->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: lime; }"));
    stimec = new QLabel(QStringLiteral("1/3"), stBar2);
    stimec->setObjectName(QStringLiteral("stimec"));
    stimec->setFixedWidth(48);
    SetTag(stimec, KeepDesignTag);
    st5 = new QLabel(stBar2);
    st5->setObjectName(QStringLiteral("st5"));
    SetTag(st5, KeepDesignTag);
    stBar2->addWidget(sttime);
    stBar2->addWidget(stimec);
    // st5 gets stretch 1, so it takes whatever width the two fixed-width widgets leave.
    stBar2->addWidget(st5, 1);

    column->addWidget(pnlDevicePic);
    column->addWidget(pnlDeviceBody, 1);
    column->addWidget(stBar2);
    setCentralWidget(pnlDeviceShow);
}

void TFrmMain::BuildStatusBar()
{
    stBar = statusBar();
    stBar->setObjectName(QStringLiteral("stBar"));
    // Minimum widths of the five panels, indexed like StatusPanel. The loop writes indices 0 to 4,
    // so StatusPanel must hold at least five entries. The panels are named stBarPanel0 to
    // stBarPanel4.
    const int widths[5] = {130, 175, 200, 180, 80};
    for (int i = 0; i < 5; ++i) {
        StatusPanel[i] = new QLabel(stBar);
        StatusPanel[i]->setObjectName(QStringLiteral("stBarPanel%1").arg(i));
        SetTag(StatusPanel[i], KeepDesignTag);
        StatusPanel[i]->setMinimumWidth(widths[i]);
        // A gap after each panel's text, so a long one does not run into the
        // next panel.
        StatusPanel[i]->setContentsMargins(0, 0, 12, 0);
        stBar->addWidget(StatusPanel[i]);
    }

    // The modem's signal: five bars, bottoms aligned.
    pnlSignal = new QWidget(this);
    pnlSignal->setObjectName(QStringLiteral("pnlSignal"));
    auto* row = new QHBoxLayout(pnlSignal);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    auto* caption = new QLabel(QStringLiteral(" 网络信号"), pnlSignal);
    caption->setObjectName(QStringLiteral("lblSignal"));
    row->addWidget(caption);
    // Bar heights rise from 5 to 15 pixels. AlignBottom lines up the bottoms, so the bars step
    // upward from left to right. The bars are named Shape1 to Shape5 because the name uses i + 1.
    const int heights[5] = {5, 8, 10, 13, 15};
    for (int i = 0; i < 5; ++i) {
        auto* bar = new QFrame(pnlSignal);
        bar->setObjectName(QStringLiteral("Shape%1").arg(i + 1));
        bar->setFixedSize(15, heights[i]);
        bar->setStyleSheet(QStringLiteral("background: #c0c0c0; border: 1px solid #808080;"));
        row->addWidget(bar, 0, Qt::AlignBottom);
    }
    row->addStretch();
    // pnlSignal is parented to the window but is put into no layout or status bar here, and it
    // starts hidden.
    pnlSignal->setFixedWidth(177);
    pnlSignal->hide();
}

void TFrmMain::BuildTray()
{
    // Without a system tray no icon is made and Tray is not assigned here. SetTrayImage checks
    // Tray before it uses it.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // The icon starts with picture 1, the one for a shown window.
    Tray = new QSystemTrayIcon(TrayPicture(1), this);
    Tray->setToolTip(QStringLiteral("Fenrock"));
    connect(Tray, &QSystemTrayIcon::activated, this, &TFrmMain::TrayActivated);
    Tray->show();
}

void TFrmMain::SetTrayImage(int image)
{
    // Does nothing when BuildTray made no icon.
    if (Tray)
        Tray->setIcon(TrayPicture(image));
}
