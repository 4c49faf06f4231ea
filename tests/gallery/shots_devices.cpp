// The device windows: list, query, trap receivers, search, both
// registrations and the modification.
#include "tests/gallery/gallery.h"

#include "console/devices/devicemanfrm.h"
#include "console/devices/devicemodifyfrm.h"
#include "console/devices/devicequeryfrm.h"
#include "console/devices/devicerows.h"
#include "console/devices/forcesearchfrm.h"
#include "console/devices/manualsearchfrm.h"
#include "console/devices/searchdevicefrm.h"
#include "console/devices/trapfrm.h"
#include "core/base/globals.h"
#include "core/db/queries.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QListWidget>
#include <QStatusBar>

#include <vector>

namespace {

// Runs one literal statement on a fresh TQuery.
void Exec(const QString& sql)
{
    TQuery query;
    ExcuteQuery(query, SqlStatement(sql), false);
}

// One room with four devices of three kinds, two trap receivers on the first.
void DevicesFixture()
{
    // Every call clears the three tables and writes the same rows, so each device shot starts from
    // the same four devices. This also deletes any Devicestation rows that shots earlier in the
    // pass wrote, such as the alarm devices.
    CurrentOperator.OpeName = QStringLiteral("admin");
    CurrentOperator.IsManager = 1;
    Exec(QStringLiteral("delete from commonAgentTrapTable"));
    Exec(QStringLiteral("delete from Devicestation"));
    Exec(QStringLiteral("delete from nm_SubArea"));
    Exec(QStringLiteral("insert into nm_SubArea (SubAreaId, SubAreaName, AreaId, del) values "
                        "(1, '东城机房', 1, 0)"));
    // Ids 1 to 4, all under room 1. Devices 1 and 2 share an address, and device 2 has mode 1
    // where the others have 2.
    Exec(QStringLiteral(
        "insert into Devicestation (id, parentid, SORT_INDEX, Devtype, ip, mac, address, name, "
        "model, fixdate, del, mode) values "
        "(1, 1, 7, 8, '192.168.1.10', 'public', '东城路3号', '东城外调光发', 'OTX-1550', "
        "'2024-03-05 10:20:30', 0, 2), "
        "(2, 1, 9, 3, '192.168.1.11', 'public', '东城路3号', '一号光收', 'KD2195', "
        "'2024-03-06 08:00:00', 0, 1), "
        "(3, 1, 11, 6, '192.168.1.12', 'public', '河边站', '河边光放', 'EDFA-20', "
        "'2024-04-01 09:30:00', 0, 2), "
        "(4, 1, 15, 9, '192.168.1.13', 'public', '山顶站', '山顶光开关', 'KUVM101', "
        "'2024-05-12 16:45:00', 0, 2)"));
    // Two receivers for station 1, one with status 1 and one with status 2.
    Exec(QStringLiteral("insert into commonAgentTrapTable (stationid, commonAgentTrapIndex, "
                        "commonAgentTrapIP, commonAgentTrapCommunity, commonAgentTrapStatus) "
                        "values (1, 1, '192.168.1.2', 'public', 1), "
                        "(1, 2, '192.168.1.3', 'public', 2)"));
}

// Looks up device 1 by its IP. The lookup's result is not checked, so a failed read returns the
// default node.
TDeviceNode FirstDevice()
{
    TDeviceNode device;
    ReadDeviceByIP(QStringLiteral("192.168.1.10"), device);
    return device;
}

} // namespace

static GalleryShot shotDeviceList("devices-list", [](const GalleryEnv&) {
    DevicesFixture();
    auto w = std::make_unique<TFrmDeviceMan>();
    w->FormShow();
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotDeviceQuery("devices-query", [](const GalleryEnv&) {
    DevicesFixture();
    // Static, so the vector passed to the window outlives this maker's call.
    static std::vector<TDeviceNode> chosen;
    auto w = std::make_unique<TFrmDeviceQuery>(nullptr, chosen);
    // The query runs with the partial IP 192.168, which all four fixture addresses start with.
    w->EdtDeviceIP->setText(QStringLiteral("192.168"));
    w->BtnQueryClick();
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotTrap("devices-trap", [](const GalleryEnv&) {
    DevicesFixture();
    // The window is opened for device 1's address and community; the last argument equals the
    // station id of both fixture receivers.
    auto w = std::make_unique<TFrmTrap>(nullptr, QStringLiteral("192.168.1.10"),
                                        QStringLiteral("public"), 1);
    w->FormShow();
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotSearch("devices-search", [](const GalleryEnv&) {
    DevicesFixture();
    auto w = std::make_unique<TFrmSearchDevice>();
    LocalIP = QStringLiteral("192.168.1.5");
    w->FormShow();
    w->LoadRegistered(QStringLiteral("192.168.1.1"));
    // Two of the found hosts are fixture devices (.10 and .11), and two are not (.20 and .31).
    for (const char* ip : {"192.168.1.10", "192.168.1.11", "192.168.1.20", "192.168.1.31"})
        w->HostFound(QString::fromLatin1(ip));
    LocalIP = QStringLiteral("0.0.0.0");
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotManual("devices-manual", [](const GalleryEnv&) {
    DevicesFixture();
    // .20 is one of the unregistered hosts from the search shot.
    auto w = std::make_unique<TFrmManualSearch>(nullptr, QStringLiteral("192.168.1.20"));
    w->FormShow();
    w->EdtMac->setText(QStringLiteral("public"));
    w->EdtTown->setText(QStringLiteral("东城机房"));
    w->EdtAddress->setText(QStringLiteral("东城路3号"));
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotForce("devices-force", [](const GalleryEnv&) {
    DevicesFixture();
    auto w = std::make_unique<TFrmForceSearch>(nullptr, QStringLiteral("192.168.1.31"));
    w->FormShow();
    // Picks index 5 when the list has more than five entries, otherwise the first entry.
    w->cboDeviceType->setCurrentIndex(w->cboDeviceType->count() > 5 ? 5 : 0);
    w->EdtMac->setText(QStringLiteral("public"));
    w->EdtDeviceName->setText(QStringLiteral("山顶光开关二"));
    w->EdtTown->setText(QStringLiteral("东城机房"));
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotModify("devices-modify", [](const GalleryEnv&) {
    DevicesFixture();
    // The window is given device 1 as read back from the fixture rows written just before.
    return std::unique_ptr<QWidget>(std::make_unique<TFrmDeviceModify>(nullptr, FirstDevice()));
});
