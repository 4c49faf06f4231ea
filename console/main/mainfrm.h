// The main window: from the login to the end of the program. It rewrites the
// reference rows, starts and owns the station's background work, carries the
// menu, tool bar, dockable lists, device area, status bar and tray icon, and
// the operator's switches. Closing it stops every thread it started and ends
// the program.
#pragma once

#include "console/main/alarmlist.h"
#include "console/main/alarmlistbound.h"
#include "console/main/mainthreads.h"
#include "console/main/switches.h"
#include "core/base/globals.h"
#include "core/ui/runlog.h"
#include "core/ui/treehelpers.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

class IClock;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
class TUListview;
class TUTreeView;
class TFrmMain;
class TPlantTrees;
class toidlist;
class QTreeWidget;
class QTreeWidgetItem;
namespace panels {
class TDevicePanel;
class TPanelFactory;
} // namespace panels

struct TMainWindowOptions
{
    TMainThreadOptions Threads;
    // The modem's signal probe (the serial port unless a test gives another).
    TSignalCheck::Probe SignalProbe;
    // The speech object (CreateStationSpeech unless a test gives another).
    std::function<std::shared_ptr<ISpeech>()> MakeSpeech;
    // The closing notice; 0 shows none (tests).
    int ClosingNoticeSeconds = 5;
    // The start-up wizard (OpenStartupWizard unless a test gives another).
    std::function<void(TFrmMain&)> OpenWizard;
    // Opens a file with the desktop's opener (help).
    std::function<bool(const QString&)> OpenDocument;
    // The file chosen for "载入语言" (an open dialog unless a test gives
    // another); empty when none.
    std::function<QString()> PickLanguageFile;
    // The panel table devices open from (StationPanels() unless a test
    // gives another, such as one whose closed families are open).
    const panels::TPanelFactory* Panels = nullptr;
    // The status bar's clock (the local clock unless a test gives another).
    std::shared_ptr<IClock> Clock;
};

// A dock panel whose close button is reported, so its tool button comes up.
class TDockPanel : public QDockWidget
{
    Q_OBJECT
public:
    TDockPanel(const char* name, const QString& title, QWidget* parent);
signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};

class TFrmMain : public QMainWindow, public IRunLogView, public IPlantTreeHost
{
    Q_OBJECT
public:
    explicit TFrmMain(TMainWindowOptions options = {}, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // ---- Where the next screens go ----
    TUTreeView* PlantTree() const { return tvDevice; }
    TUTreeView* GroupTree() const { return tvNetDevice; }
    // The device area between the picture panel and its status bar: a
    // device panel is put into its layout.
    QWidget* DevicePanelArea() const { return pnlDeviceBody; }
    QWidget* DevicePicture() const { return pnlDevicePic; }
    TUListview* ParameterList() const { return lvParameter; }
    TUListview* AlarmList() const { return lvAlarm; }
    TUListview* RunLogList() const { return lvLog; }
    QMenu* AlarmPopup() const { return pmAlarm; }
    TMainThreads& Threads() { return *Work; }
    TStationSwitches& Switches() { return *Switch; }
    // A menu item or tool button by its name (nullptr when none).
    QAction* Item(const QString& name) const;

    // ---- Life cycle ----
    // The show's steps; runs at every showing (also back from the tray).
    void FormShow();
    bool IsClosing() const { return Closing; }
    // Status bar panels 0 to 4.
    QString StatusText(int panel) const;

    // ---- Shell ----
    void Timer1Timer();
    void RefreshListViews() override;
    void AddRunLogLine(const QString& timeText, const QString& text) override;
    void AddAlarmLine(const QString& caption, const QString& chinese,
                      const QString& english) override;
    void AddAlarmLines(const QList<TAlarmLine>& lines, bool englishCaption) override;
    // The tray: a double click hides or brings back the window; any other
    // activation does nothing. Without a tray the window just minimises.
    void TrayActivated(QSystemTrayIcon::ActivationReason reason);
    bool InTray() const { return HiddenInTray; }
    bool TrayAvailable() const { return Tray != nullptr; }
    // The menu item's form (through the form table).
    void OpenForm(const QString& item);
    void act_miSystem_LogoutExecute();
    void act_miHelp_HelpExecute();

    // ---- Switches and settings ----
    void RestoreSwitches();
    void act_miConfig_Check_Execute();
    void act_miConfig_Sound_Execute();
    void act_miConfig_NoteMessage_Execute();
    void tbtnVoiceAlarmClick();
    void tbtnMessageAlarmClick();
    void TurnPresetClick(int flag);
    void DelayPresetClick(int flag);
    // A language item of the menu: stores its file name and closes.
    void milngClick(QAction* item);
    void Chinese1Click();
    void N27Click();
    void OpenAddressBinding();
    // One set of the alarm-detection object to the bound address's /24
    // broadcast address, on a worker; the result is not looked at.
    void miAlarm_synchClick();

    // ---- Trees ----
    TPlantTrees& Trees() { return *FTrees; }
    // Both trees read again (after administrative changes); the group
    // tree's header shows only when a group exists.
    void RebuildTrees();
    // The administration forms refresh the trees through these (planttree
    // keeps the open branches; only they are read again).
    QList<QTreeWidgetItem*> AreaRoots() override;
    QTreeWidgetItem* OtherDevicesRoot() override;
    void DeleteOtherDevicesRoot() override;
    void LoadAreaNodes(int nodeKind) override;
    QList<QTreeWidgetItem*> GroupRoots() override;
    // Also shows the group tree's header only when a group exists.
    void LoadGroupNodes(int nodeKind) override;
    TExpandFilter AreaExpandFilter() override;
    TExpandFilter GroupExpandFilter() override;
    // The selected node of the plant tree and its data (nullptr for none).
    QTreeWidgetItem* SelectedPlantNode() const;
    const TMainNode* SelectedPlantData() const;
    // The device of the selected plant-tree node as a settings form takes
    // it; false when no device node is selected or its row is gone.
    bool ReadSelectedDevice(TMainNode& node) const;
    void tvDeviceClick(QTreeWidgetItem* item);
    void tvDeviceDblClick();
    void tvNetDeviceDblClick();
    // Right click on a node: selects it and opens the menu that fits it
    // (nullptr: beside a node, nothing happens).
    QMenu* PopupFor(QTreeWidget* tree, QTreeWidgetItem* item) const;
    void miRefreshClick();
    void miExpandClick();
    void miCollapseClick();
    void miGetInfoClick();
    void N25Click();
    void up_deviceExecute();
    // A device action whose form lives in the form table (by the action's
    // name): does nothing without a selected device or without the form.
    void DeviceAction(const QString& action);

    // ---- Device area ----
    void OpenDevicePanel(const QString& key);
    void OpenGroupView(const QString& key);
    panels::TDevicePanel* CurrentPanel() const;
    QString CurrentModel() const { return FCurrentModel; }
    // Frees what the device area shows and disarms the panel poller.
    void ClearDeviceArea();

    // ---- Other devices ----
    void OpenOtherDevice(const QString& name);
    void Timer3Timer();
    void onfina2(int result);
    void Delete1Click();
    toidlist& OtherList() { return *FOtherList; }

    // ---- Alarm list and signal ----
    void miAlarm_ViewClick();
    void miAlarm_DeleteClick();
    void miAlarm_ClearClick();
    void lvAlarmDblClick();
    void TrimAlarmList();
    void act_miConfig_Clear_AllExecute();
    void CheckSignal();
    void ShowSignalBars(int q);
    // The bars' colours, first to fifth.
    std::array<QColor, 5> SignalBars() const;
    bool SignalCheckRunning() const { return Signal && Signal->Running(); }
    // The SMS settings window over the signal port; afterwards the signal
    // check asks the port and rate the window left set.
    void OpenSmsSettings();
    QString SignalPortName() const { return SignalPort; }
    QString SignalPortSettings() const { return SignalSettings; }

signals:
    // The window has closed and its threads are stopped but the trap
    // receiver; the program ends.
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Layout (mainshell.cpp).
    void BuildMenu(); // BuildMenuBar, BuildPopupItems, ConnectMenu
    void BuildMenuBar();
    void BuildPopupItems();
    void ConnectMenu();
    void BuildToolBar();
    void BuildDocks();
    void BuildDeviceArea();
    void BuildStatusBar();
    void BuildLanguageItems();
    void BuildTray();
    QAction* AddItem(QMenu* menu, const char* name, const QString& caption);
    QMenu* AddMenu(QMenu* parent, const char* name, const QString& caption);
    // The items that open a form of the form table.
    static const std::vector<const char*>& FormItems();

    // Creation and closing (mainfrm.cpp).
    void FormCreate();
    void FormClose();
    void ApplyRights();
    void TitleDocks();
    // The current alarms (once, at creation) and the modem's signal check
    // (every 3 s).
    void LoadCurrentAlarms();
    void tSingnalTimer();
    // The buttons, marks and captions of the switches; restoring takes the
    // captions from the language file's texts.
    void ShowSwitchState(bool restoring = false);
    void ToTray();
    void FromTray();
    void SetTrayImage(int image);
    // The device menus and the tree wiring (maintrees.cpp).
    void BuildTreeMenus();
    void ApplyDeviceItemStates();

    TMainWindowOptions Options;
    std::unique_ptr<TMainThreads> Work;
    std::unique_ptr<TStationSwitches> Switch;

    QMenuBar* mmMenu = nullptr;
    QToolBar* tbarWindows = nullptr;
    QMenu* mlng = nullptr;
    QMenu* pmAlarm = nullptr;
    QAction* LanguageAnchor = nullptr; // language items go above it
    TDockPanel* tdpDevice = nullptr;
    TDockPanel* tdpParameter = nullptr;
    TDockPanel* tdpAlarm = nullptr;
    TDockPanel* tdpLog = nullptr;
    QPushButton* pnlAllDevice = nullptr;
    QPushButton* pnlNetDevice = nullptr;
    TUTreeView* tvDevice = nullptr;
    TUTreeView* tvNetDevice = nullptr;
    TUListview* lvParameter = nullptr;
    TUListview* lvAlarm = nullptr;
    TUListview* lvLog = nullptr;
    QWidget* pnlDeviceShow = nullptr;
    QWidget* pnlDevicePic = nullptr;
    QWidget* pnlDeviceBody = nullptr;
    QStatusBar* stBar2 = nullptr;
    QProgressBar* sttime = nullptr;
    QLabel* stimec = nullptr;
    QLabel* st5 = nullptr;
    QWidget* pnlSignal = nullptr;
    QStatusBar* stBar = nullptr;
    QLabel* StatusPanel[5] = {};
    QSystemTrayIcon* Tray = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* tSingnal = nullptr;
    QTimer* tSMSReSend = nullptr;
    QTimer* Timer3 = nullptr;

    QString SignalPort;     // the signal port's device, from "Com"
    QString SignalSettings; // "9600,N,8,1"
    bool HiddenInTray = false;
    bool AlarmReportPending = false; // a run-log line on removed alarm lines is due
    TAlarmListBound AlarmBound;
    // Widens the caption column for new alarm lines once the burst is in.
    void AlarmLinesAdded(int first);
    int AlarmWidthFrom = -1; // the first line not measured yet, -1: none
    bool Closing = false;
    std::jthread SyncWorker;

    TPlantTrees* FTrees = nullptr;
    QMenu* pmDevice = nullptr;
    QMenu* pmDeviceGet = nullptr;
    QMenu* pmothDevice = nullptr;
    QMenu* pmNetDevice = nullptr;
    QString FCurrentModel;
    std::unique_ptr<toidlist> FOtherList;
    std::unique_ptr<TSignalCheck> Signal;
};
