#include "console/main/formopeners.h"

#include "console/alarms/alarmwindows.h"
#include "console/devices/devicewindows.h"
#include "console/lngmanfrm.h"
#include "console/main/aboutfrm.h"
#include "console/main/deviceactions.h"
#include "console/main/ipbindfrm.h"
#include "console/main/mainfrm.h"
#include "console/opemanfrm.h"
#include "console/opesetfrm.h"
#include "console/plant/areafrms.h"
#include "console/plant/groupfrms.h"
#include "console/plant/hefrms.h"
#include "console/plant/townfrms.h"
#include "console/plant/wizardfrm.h"
#include "core/ui/treehelpers.h"
#include "notify/reports/reportfrm.h"
#include "notify/sms/forms/configmessagefrm.h"
#include "notify/sms/smsmodemsender.h"
#include "panels/settings/alarmsetfrm.h"
#include "panels/settings/commongetfrm.h"
#include "panels/settings/commonsetfrm.h"
#include "panels/settings/paramsetfrm.h"

#include <QAction>
#include <QPointer>

namespace {

// Created when chosen, shown modally, freed afterwards.
template <class Form> TFormOpener Modal()
{
    return [](TFrmMain& main) {
        Form form(&main);
        form.exec();
    };
}

// A window that takes the main window as its parent.
TFormOpener Window(void (*open)(QWidget*))
{
    return [open](TFrmMain& main) { open(&main); };
}

// A device report window of one family (the device kind's report number).
TFormOpener Report(int family)
{
    return [family](TFrmMain& main) { OpenDeviceReportWindow(family, &main); };
}

// The plant forms rebuild the main window's trees after a change, once the
// window carries them.
template <class Form> TFormOpener PlantModal()
{
    return [](TFrmMain& main) {
        Form form(&main, dynamic_cast<IPlantTreeHost*>(&main));
        form.exec();
    };
}

// A settings form of the device selected in the plant tree.
TFormOpener DeviceForm(void (*open)(const TMainNode&, QWidget*))
{
    return [open](TFrmMain& main) {
        TMainNode node;
        if (main.ReadSelectedDevice(node))
            open(node, &main);
    };
}

// The record of the device selected in the plant tree, read by the node's
// key (several devices may share an address), changed in the modification
// form; a device whose row is gone opens an empty record.
void OpenSelectedDeviceRecord(TFrmMain& main)
{
    const TMainNode* data = main.SelectedPlantData();
    if (!data || data->NodeType != NodeDevice)
        return;
    TDeviceNode device = ReadDeviceRecord(data->Key);
    ShowDeviceModify(&main, device);
}

// The group of the group tree's selected node: its own key for a group, its
// parent's for a member; 0 with nothing usable selected.
int SelectedGroupId(const TFrmMain& main)
{
    const QTreeWidgetItem* item = main.GroupTree() ? main.GroupTree()->currentItem() : nullptr;
    if (!item)
        return 0;
    const TMainNode* data = NodeData(item);
    if (!data || data->NodeType != NodeGroup)
        item = item->parent();
    data = item ? NodeData(item) : nullptr;
    bool ok = false;
    const int id = data ? data->Key.toInt(&ok) : 0;
    return ok ? id : 0;
}

// The common view of a device; its trap button opens the device's trap
// receivers, which live with the device administration forms.
void OpenCommonViewWithTraps(const TMainNode& node, QWidget* parent)
{
    OpenDeviceCommonView(node, parent, [](const TMainNode& device, QWidget* owner) {
        ShowTrapReceivers(owner, device.IP, device.Mac, device.Id);
    });
}

} // namespace

const std::map<QString, TFormOpener>& FormOpeners()
{
    static const std::map<QString, TFormOpener> table{
        {QStringLiteral("miConfig_ipbind"), [](TFrmMain& main) { main.OpenAddressBinding(); }},
        {QStringLiteral("miUser_Operator"), Modal<TFrmOpeMan>()},
        {QStringLiteral("miUser_Right"), Modal<TFrmOpeSet>()},
        {QStringLiteral("N15"), Modal<Tlngman>()},
        {QStringLiteral("miHelp_About"), Modal<TFrmAbout>()},
        {QStringLiteral("miSearch_CurrentAlarm"), Window(OpenCurrentAlarmWindow)},
        {QStringLiteral("miReport_CurrentAlarm"), Window(OpenCurrentAlarmReport)},
        {QStringLiteral("miSearch_OldAlarm"), Window(OpenAlarmHistoryWindow)},
        {QStringLiteral("miReport_HistoryAlarm"), Window(OpenAlarmHistoryReport)},
        {QStringLiteral("miSearch_RunLog"), Window(OpenSystemRunLogWindow)},
        {QStringLiteral("miReport_Jbm"), Report(1)},
        {QStringLiteral("miReport_QJ47XX"), Report(2)},
        {QStringLiteral("miReport_NZR"), Report(3)},
        {QStringLiteral("miReport_PMV"), Report(4)},
        {QStringLiteral("miReport_ZKT"), Report(7)},
        {QStringLiteral("act_miConfig_Device_Alarm"), DeviceForm(OpenDeviceAlarmSettings)},
        {QStringLiteral("act_miConfig_Device_Base"), DeviceForm(OpenDeviceParamSettings)},
        {QStringLiteral("N10"), DeviceForm(OpenCommonViewWithTraps)},
        {QStringLiteral("act_miConfig_Device_Common"), DeviceForm(OpenDeviceCommonSettings)},
        {QStringLiteral("up_device"), OpenSelectedDeviceRecord},
        {QStringLiteral("miConfig_Message"), [](TFrmMain& main) { main.OpenSmsSettings(); }},
        {QStringLiteral("N20"),
         [](TFrmMain& main) {
             TFrmSevDeviceAdd form(&main);
             form.exec();
             if (form.Result() > 0)
                 RefreshRingNetTree(main);
         }},
        {QStringLiteral("N23"),
         [](TFrmMain& main) {
             const int group = SelectedGroupId(main);
             if (group <= 0)
                 return;
             TFrmSevDeviceModify form(&main, group);
             form.exec();
             if (form.Changed())
                 RefreshRingNetTree(main);
         }},
        {QStringLiteral("miManage_City"), PlantModal<TFrmAreaMan>()},
        {QStringLiteral("miManage_Viliage"), PlantModal<TFrmTownMan>()},
        {QStringLiteral("miManage_HE"), PlantModal<TFrmHEMan>()},
        {QStringLiteral("miManage_SevDevice"), PlantModal<TFrmSevDeviceManage>()},
        {QStringLiteral("miManage_Machine"), [](TFrmMain& main) { ShowDeviceManager(&main); }},
        {QStringLiteral("N7"), [](TFrmMain& main) { ShowDeviceSearch(&main); }},
        {QStringLiteral("N8"), [](TFrmMain& main) { ShowManualRegistration(&main); }},
        {QStringLiteral("N9"), [](TFrmMain& main) { ShowForcedRegistration(&main); }},
    };
    return table;
}

TFormOpener FormOpenerOf(const QString& item)
{
    const auto& table = FormOpeners();
    const auto it = table.find(item);
    return it == table.end() ? TFormOpener() : it->second;
}

void OpenStartupWizard(TFrmMain& main)
{
    QPointer<TFrmMain> owner(&main);
    auto* wizard = new TFsyxd([owner](const QString& item) {
        if (!owner)
            return;
        if (QAction* entry = owner->Item(item); entry && entry->isEnabled())
            entry->trigger();
    });
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    Fsyxd = wizard;
    wizard->show();
    wizard->TakeFocusFrom(&main);
}

bool StartupWizardAvailable()
{
    return true;
}
