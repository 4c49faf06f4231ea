#include "console/main/formopeners.h"

#include "console/devices/devicewindows.h"
#include "console/lngmanfrm.h"
#include "console/main/aboutfrm.h"
#include "console/main/ipbindfrm.h"
#include "console/main/mainfrm.h"
#include "console/opemanfrm.h"
#include "console/opesetfrm.h"

namespace {

// Created when chosen, shown modally, freed afterwards.
template <class Form> TFormOpener Modal()
{
    return [](TFrmMain& main) {
        Form form(&main);
        form.exec();
    };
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

void OpenStartupWizard(TFrmMain&) {}

bool StartupWizardAvailable()
{
    return false;
}
