// The forms the main window's menu opens, by the menu item's name. A menu
// item without an entry here is disabled. Each area adds its forms to the
// table in formopeners.cpp, one line each.
#pragma once

#include <QString>

#include <functional>
#include <map>

class TFrmMain;

using TFormOpener = std::function<void(TFrmMain&)>;

const std::map<QString, TFormOpener>& FormOpeners();
// The opener of item (empty when it has none).
TFormOpener FormOpenerOf(const QString& item);

// The start-up wizard, created without owner and shown without waiting
// (from the creation of the main window and from its "向导" item).
void OpenStartupWizard(TFrmMain& main);
// Whether the wizard exists in this build ("向导" is disabled until then).
bool StartupWizardAvailable();
