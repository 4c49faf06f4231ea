#include "console/main/formopeners.h"

#include "console/alarms/alarmwindows.h"
#include "console/lngmanfrm.h"
#include "console/main/aboutfrm.h"
#include "console/main/ipbindfrm.h"
#include "console/main/mainfrm.h"
#include "console/opemanfrm.h"
#include "console/opesetfrm.h"
#include "notify/reports/reportfrm.h"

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
    };
    return table;
}

TFormOpener FormOpenerOf(const QString& item)
{
    const auto& table = FormOpeners();
    const auto it = table.find(item);
    return it == table.end() ? TFormOpener() : it->second;
}

void OpenStartupWizard(TFrmMain&) {}

bool StartupWizardAvailable()
{
    return false;
}
