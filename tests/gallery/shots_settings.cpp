// The device settings forms, filled with fixture rows of a transmitter and an
// amplifier and with the common values their simulated devices
// (tests/data/devices) answer.
#include "tests/gallery/gallery.h"

#include "core/db/queries.h"
#include "core/devices/familytables.h"
#include "panels/settings/alarmsetfrm.h"
#include "panels/settings/commongetfrm.h"
#include "panels/settings/commonitems.h"
#include "panels/settings/commonsetfrm.h"
#include "panels/settings/paramsetfrm.h"

namespace {

using devices::EOid;

// Runs one parameterised statement and discards the result.
void Run(const QString& sql, const QVariantList& params)
{
    TQuery q;
    ExcuteQuery(q, SqlStatement(sql, params), false);
}

// Each call inserts a new row under parent 1 at 192.168.10.10. The community doubles as the mac
// and as the name prefix, so "otx" gives the name "otx-0702", and the model is also stored as
// devidstr. SubAreaName and FixDate are set on the node only, not in the row.
TMainNode AddDevice(int kind, const QString& model, const QString& community, int mode)
{
    TQuery q;
    qint64 id = 0;
    InsertAndGetId(q,
                   SqlStatement("insert into Devicestation (parentid, SORT_INDEX, Devtype, ip, "
                                "mac, name, model, del, mode, devidstr, address) values (1, ?, 1, "
                                "'192.168.10.10', ?, ?, ?, 0, ?, ?, '1号机房东墙')",
                                {kind, community, community + "-0702", model, mode, model}),
                   id, false);
    TMainNode node;
    node.Id = int(id);
    node.IP = QStringLiteral("192.168.10.10");
    node.Mac = community;
    node.Name = community + "-0702";
    node.SortIndex = kind;
    node.Model = model;
    node.Mode = mode;
    node.Address = QStringLiteral("1号机房东墙");
    node.SubAreaName = QStringLiteral("城东前端");
    node.FixDate = QDateTime(QDate(2024, 5, 18), QTime(9, 0));
    return node;
}

// The transmitter with its three modules and the thresholds it registers.
TMainNode Transmitter(int mode)
{
    // The transmitter is kind 7. Every call adds another device row along with its own modules and
    // threshold.
    const TMainNode node = AddDevice(7, QStringLiteral("OTX-1550"), QStringLiteral("otx"), mode);
    // Three modules are added, each with index 1, a Chinese name, an English name and the table
    // that holds it.
    for (const auto& [name, nameE, table] :
         {std::tuple{"光发模块1", "Module1", "otxModuleTable"},
          std::tuple{"风扇1", "Fans1", "otxFansTable"},
          std::tuple{"直流电源1", "DCPower1", "otxDCPowerTable"}})
        Run("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) values (?, "
            "1, ?, ?, ?)",
            {node.Id, QString::fromUtf8(name), QString::fromLatin1(nameE),
             QString::fromLatin1(table)});
    // One analog threshold row is added for module 1, ordered HIHI 110 > HI 100 > LO 80 > LOLO 70
    // with deadband 5. Its OID is EOid applied to 7.3.1.15.1.
    Run("insert into analogPropertyTb (StationID, analogParameterOID, alarmEnable, "
        "analogAlarmHIHI, analogAlarmHI, analogAlarmLO, analogAlarmLOLO, analogAlarmDeadband, "
        "MODULEID) values (?, ?, '1001', 110, 100, 80, 70, 5, 1)",
        {node.Id, EOid(QStringLiteral("7.3.1.15.1"))});
    return node;
}

// The admin group a transmitter answers.
QStringList AdminValues()
{
    // The list is sized to AdminValueCount and filled by named index. Any slot not assigned stays
    // empty.
    QStringList v(settings::AdminValueCount);
    v[settings::AdminLogicId] = "otx-0702";
    v[settings::AdminVendor] = "Morvane Photonics";
    v[settings::AdminModel] = "OTX-1550";
    v[settings::AdminSerial] = "OTX1550-0702";
    v[settings::AdminVendorInfo] = "Morvane Photonics Co. Ltd";
    // The status here is the character with code 5. The second view overrides it with the text
    // "5".
    v[settings::AdminStatus] = QString(QChar(5));
    v[settings::AdminAlarmDetection] = "2";
    v[settings::AdminNetworkAddress] = "192.168.10.10";
    v[settings::AdminTrapCommunity] = "public";
    v[settings::AdminTamper] = "1";
    v[settings::AdminTemperature] = "31";
    v[settings::AdminVarBindings] = "32";
    v[settings::AdminResetCause] = "2";
    v[settings::AdminCraftStatus] = "1";
    // The device type is EOid of "7", matching the transmitter's kind. The second view replaces it
    // with "11".
    v[settings::AdminDeviceType] = EOid(QStringLiteral("7"));
    v[settings::AdminDeviceId] = "MV-OTX-0702";
    return v;
}

GalleryShot shotParam("settings-parameters", [](const GalleryEnv&) {
    // The order follows a user: show the form, enter modify mode, select the column, then type the
    // new value. The parameter form uses a mode 2 transmitter.
    auto f = std::make_unique<TFrmConfigDeviceParameterSet>(nullptr, Transmitter(2));
    f->FormShow();
    f->BtnModifyClick();
    f->SelectColumn(EOid(QStringLiteral("7.3.1.13")), 1);
    f->EdtNewParameterValue->setText(QStringLiteral("4.5"));
    return std::unique_ptr<QWidget>(std::move(f));
});

GalleryShot shotAlarm("settings-alarm-thresholds", [](const GalleryEnv&) {
    auto f = std::make_unique<TFrmConfigDeviceAlarmParameterSet>(nullptr, Transmitter(2));
    f->FormShow();
    f->BtnModifyClick();
    f->SelectColumn(EOid(QStringLiteral("7.3.1.15")), 1);
    return std::unique_ptr<QWidget>(std::move(f));
});

GalleryShot shotViewOne("settings-common-view-one", [](const GalleryEnv&) {
    // The one-way views and the first set form use a mode 1 transmitter. The parameter and alarm
    // forms use mode 2.
    auto f = std::make_unique<TFrmConfigCommonOneGet>(nullptr, Transmitter(1));
    f->ShowAdminGroup(AdminValues());
    f->ShowBackoffParams({"10", "200", "3", "512", "2", "8"});
    f->ShowRFGroup({"5000000", "750000000", "100", "60", "110"});
    // Rows are arranged only after every group has been filled.
    f->ArrangeRows();
    return std::unique_ptr<QWidget>(std::move(f));
});

GalleryShot shotViewTwo("settings-common-view-two", [](const GalleryEnv&) {
    auto f = std::make_unique<TFrmConfigCommonTwoGet>(
        nullptr, AddDevice(11, QStringLiteral("KQB-7340-20"), QStringLiteral("oa"), 2));
    QStringList v = AdminValues();
    v[settings::AdminStatus] = "5";
    v[settings::AdminDeviceType] = EOid(QStringLiteral("11"));
    f->ShowAdminGroup(v);
    f->ArrangeRows();
    return std::unique_ptr<QWidget>(std::move(f));
});

GalleryShot shotSetOne("settings-common-set-one", [](const GalleryEnv&) {
    const TMainNode node = Transmitter(1);
    // Two multicast address rows, with indexes 3 and 5, are written for the new transmitter before
    // the set form reads them.
    for (const auto& [index, address] :
         {std::pair{3, "01005E000003"}, std::pair{5, "01005E0000FB"}})
        Run("insert into commonMulticastAddressTb (stationid, commonMulticastAddressIndex, "
            "commonMulticastAddressNumber) values (?, ?, ?)",
            {node.Id, index, QString::fromLatin1(address)});
    auto f = std::make_unique<TFrmConfigCommonOneSet>(nullptr, node);
    f->FormShow();
    f->BtnModifyClick();
    f->SelectParameter(QStringLiteral("commonMulticastAddressNumber"));
    return std::unique_ptr<QWidget>(std::move(f));
});

GalleryShot shotSetTwo("settings-common-set-two", [](const GalleryEnv&) {
    auto f = std::make_unique<TFrmConfigCommonTwoSet>(
        nullptr, AddDevice(11, QStringLiteral("KQB-7340-20"), QStringLiteral("oa"), 2));
    f->FormShow();
    f->BtnModifyClick();
    f->SelectParameter(QStringLiteral("commonNEAlarmDetectionControl"));
    // The second entry of the discrete combo box is chosen after the parameter is selected.
    f->CboDiscreteName->setCurrentIndex(1);
    return std::unique_ptr<QWidget>(std::move(f));
});

} // namespace
