#include "console/main/formopeners.h"

#include "console/lngmanfrm.h"
#include "console/main/aboutfrm.h"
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

// The plant forms rebuild the main window's trees after a change, once the
// window carries them.
template <class Form> TFormOpener PlantModal()
{
    return [](TFrmMain& main) {
        Form form(&main, dynamic_cast<IPlantTreeHost*>(&main));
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
        {QStringLiteral("miManage_City"), PlantModal<TFrmAreaMan>()},
        {QStringLiteral("miManage_Viliage"), PlantModal<TFrmTownMan>()},
        {QStringLiteral("miManage_HE"), PlantModal<TFrmHEMan>()},
        {QStringLiteral("miManage_SevDevice"), PlantModal<TFrmSevDeviceManage>()},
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
}

bool StartupWizardAvailable()
{
    return true;
}
