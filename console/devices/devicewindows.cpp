/*
 * Each Show function builds its form on the stack as a modal dialog, runs it with exec and then
 * reads back what the form recorded, so the form lives only for the call. Registration callbacks
 * are moved into the form before exec, so they fire while it is open. The remaining helpers
 * connect device forms to the room picker, the community check, the plant tree of an owning window
 * and the external MIB import program.
 */
#include "console/devices/devicewindows.h"

#include "console/devices/devicemanfrm.h"
#include "console/devices/devicemodifyfrm.h"
#include "console/devices/devicequeryfrm.h"
#include "console/devices/forcesearchfrm.h"
#include "console/devices/manualsearchfrm.h"
#include "console/devices/searchdevicefrm.h"
#include "console/devices/trapfrm.h"
#include "console/devices/traprows.h"
#include "console/plant/plantui.h"
#include "console/plant/townfrms.h"
#include "core/base/inifile.h"
#include "core/base/stationpath.h"
#include "core/base/texts.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/ui/treehelpers.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>

void ShowDeviceManager(QWidget* parent)
{
    TFrmDeviceMan form(parent);
    form.exec();
}

bool ShowDeviceQuery(QWidget* parent, std::vector<TDeviceNode>& chosen)
{
    TFrmDeviceQuery form(parent, chosen);
    form.exec();
    // The form's own flag is returned, not exec's result, so however the dialog is closed the
    // caller learns whether devices were chosen.
    return form.Chosen();
}

void ShowTrapReceivers(QWidget* parent, const QString& ip, const QString& community, int deviceId)
{
    TFrmTrap form(parent, ip, community, deviceId);
    form.exec();
}

void ShowDeviceSearch(QWidget* parent)
{
    TFrmSearchDevice form(parent);
    form.exec();
}

bool ShowManualRegistration(QWidget* parent, const QString& ip,
                            std::function<void(const QString&)> onDeviceAdded)
{
    TFrmManualSearch form(parent, ip);
    form.OnDeviceAdded = std::move(onDeviceAdded);
    form.exec();
    return form.Added();
}

bool ShowForcedRegistration(QWidget* parent, const QString& ip, int mode,
                            std::function<void(const QString&)> onDeviceAdded)
{
    TFrmForceSearch form(parent, ip, mode);
    form.OnDeviceAdded = std::move(onDeviceAdded);
    form.exec();
    return form.Added();
}

bool ShowDeviceModify(QWidget* parent, TDeviceNode& device)
{
    TFrmDeviceModify form(parent, device);
    form.exec();
    // The caller's node is replaced only when the form reports a change, so a cancelled dialog
    // leaves it as it was.
    if (form.Modified())
        device = form.Device();
    return form.Modified();
}

bool PickRoom(QWidget* parent, int* roomId, QString* name)
{
    std::vector<TSubAreaNode> chosen;
    if (!RunPicker<TFrmTownQuery>(parent, chosen))
        return false;
    // Several rooms may be selected; a device takes the last of them.
    const TSubAreaNode& room = chosen.back();
    // Either out-parameter may be null, so a caller can ask for only the id or only the name.
    if (roomId)
        *roomId = room.SubAreaId;
    if (name)
        *name = room.SubAreaName;
    return true;
}

bool CommunityAccepted(QLineEdit* edit)
{
    const QString problem = CommunityProblem(edit->text().trimmed());
    if (problem.isEmpty())
        return true;
    ShowUserMessage(problem, ProgramTitle, MB_OK | MB_ICONWARNING);
    edit->setFocus();
    return false;
}

bool PickRoomInto(QWidget* parent, const TRoomPicker& picker, QLineEdit* edit)
{
    int id = 0;
    QString name;
    // An empty picker counts as no pick. The id is discarded because only the name goes into the
    // box.
    if (!picker || !picker(parent, &id, &name))
        return false;
    edit->setText(name);
    return true;
}

void PlantTreeChanged(QWidget* from)
{
    // The window that carries the plant tree is one of the form's owners.
    for (QWidget* w = from; w; w = w->parentWidget())
        if (auto* host = dynamic_cast<IPlantTreeHost*>(w)) {
            // The walk stops at the first owner that implements the host interface, so only the
            // nearest tree is rebuilt. When no owner implements it, nothing happens.
            RefreshAreaTree(*host);
            return;
        }
}

QString OidsmithProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/oidsmith");
    const QString set = IniReadString(MessageIniFile, QStringLiteral("IniMain"),
                                      QStringLiteral("OidsmithPath"), QString())
                            .trimmed();
    // A configured path wins after trimming. A blank setting falls back to the executable's
    // folder, e.g. a program in /opt/st gives /opt/st/oidsmith.
    return set.isEmpty() ? beside : set;
}

bool StartOidsmith()
{
    return QProcess::startDetached(OidsmithProgram(), {}, GetExePath());
}
