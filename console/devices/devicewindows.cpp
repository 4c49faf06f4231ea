#include "console/devices/devicewindows.h"

#include "console/devices/devicemanfrm.h"
#include "console/devices/devicemodifyfrm.h"
#include "console/devices/devicequeryfrm.h"
#include "console/devices/forcesearchfrm.h"
#include "console/devices/manualsearchfrm.h"
#include "console/devices/searchdevicefrm.h"
#include "console/devices/trapfrm.h"
#include "core/base/inifile.h"
#include "core/base/stationpath.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"

#include <QCoreApplication>
#include <QInputDialog>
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
    if (form.Modified())
        device = form.Device();
    return form.Modified();
}

bool PickRoom(QWidget* parent, int* roomId, QString* name)
{
    // A plain list of the live rooms until the plant's own picker is linked.
    DataSet ds;
    if (!OpenDataSet(ds,
                     SqlStatement(QStringLiteral("select SubAreaId, SubAreaName from nm_SubArea "
                                                 "where del = 0 order by SubAreaId")),
                     false))
        return false;
    QStringList names;
    QList<int> ids;
    for (; !ds.Eof(); ds.Next()) {
        names << ds.Text(QStringLiteral("SubAreaName"));
        ids << ds.Int(QStringLiteral("SubAreaId"));
    }
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, QStringLiteral("所属机房"),
                                                 QStringLiteral("所属机房"), names, 0, false, &ok);
    if (!ok || names.isEmpty())
        return false;
    const int index = names.indexOf(chosen);
    if (roomId)
        *roomId = ids.value(index);
    if (name)
        *name = chosen;
    return true;
}

void PlantTreeChanged() {}

QString OidsmithProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/oidsmith");
    const QString set = IniReadString(MessageIniFile, QStringLiteral("IniMain"),
                                      QStringLiteral("OidsmithPath"), QString())
                            .trimmed();
    return set.isEmpty() ? beside : set;
}

bool StartOidsmith()
{
    return QProcess::startDetached(OidsmithProgram(), {}, GetExePath());
}
