/*
 * Reads a device's Devicestation row into a tree node, base info or modify-form record, and runs
 * the common-parameter read through the shared ThreadInfo. It also maps a closed-family panel to
 * its picture kind. ResetPlatformSlots and ShowPlatformPicture both branch on PlatformPictureOf,
 * so a family added there reaches both. Pictures go into one picture panel, each replacing the
 * label it held, and a failed picture leaves the panel untouched.
 */
#include "console/main/deviceactions.h"

#include "core/base/convert.h"
#include "core/base/texts.h"
#include "core/db/queries.h"
#include "core/jobs/jobthreads.h"
#include "panels/closed/addamplifier.h"
#include "panels/closed/chassis.h"
#include "panels/closed/fnnode.h"
#include "panels/closed/otdplatform.h"
#include "panels/closed/uporplatform.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Devicestation with its room and kind rows; rooms or kinds gone still
// give the device.
const char* const DeviceSql =
    "select d.id, d.ip, d.name, d.SORT_INDEX, d.mac, d.address, d.model, d.devidstr, d.mode, "
    "d.fixdate, d.Manufacturer, d.parentid, s.SubAreaName, t.label, t.labele "
    "from Devicestation d left join nm_SubArea s on s.SubAreaId = d.parentid "
    "left join DevType t on t.id = d.Devtype where d.id = ?";

// A key that is not a number is bound as -1; the result is false both when the read fails and when
// it finds no row.
bool ReadDeviceRow(const QString& key, DataSet& row)
{
    return ReopenDataSet(row,
                         SqlStatement(QString::fromLatin1(DeviceSql), {StrToIntDefTrim(key, -1)}),
                         false) &&
           !row.IsEmpty();
}

QString KindLabel(const DataSet& row)
{
    // A blank LanguageName picks column label, and any set language picks labele.
    return LanguageName.trimmed().isEmpty() ? row.Text("label") : row.Text("labele");
}

} // namespace

bool ReadDeviceNode(const QString& key, TMainNode& node, TDeviceBaseInfo* info)
{
    DataSet row;
    if (!ReadDeviceRow(key, row))
        return false;
    // Reset first so fields not read below keep their defaults rather than an earlier device's
    // values.
    node = TMainNode{};
    node.Id = row.Int("id");
    node.IP = row.Text("ip");
    node.Name = row.Text("name");
    node.SubAreaName = row.Text("SubAreaName");
    node.SortIndex = row.Int("SORT_INDEX");
    node.Mac = row.Text("mac");
    node.Address = row.Text("address");
    node.Model = row.Text("model");
    node.DevIdStr = row.Text("devidstr");
    node.Mode = row.Int("mode");
    node.FixDate = row.DateTime("fixdate");
    // Info is optional; when given it is rebuilt from scratch and reuses node's values, plus the
    // kind label and manufacturer, which are read only here.
    if (info) {
        *info = TDeviceBaseInfo{};
        info->Mac = node.Mac;
        info->IP = node.IP;
        info->Name = node.Name;
        info->KindLabel = KindLabel(row);
        info->Address = node.Address;
        info->SubAreaName = node.SubAreaName;
        info->Manufacturer = row.Text("Manufacturer");
        info->Model = node.Model;
        info->FixDate = node.FixDate;
    }
    return true;
}

TDeviceNode ReadDeviceRecord(const QString& key)
{
    TDeviceNode d;
    DataSet row;
    if (!ReadDeviceRow(key, row))
        return d;
    d.Id = row.Int("id");
    d.IP = row.Text("ip");
    d.Mac = row.Text("mac");
    // Mode is taken as text here, unlike the integer in ReadDeviceNode.
    d.ModeText = row.Text("mode");
    d.Name = row.Text("name");
    d.Address = row.Text("address");
    d.SubAreaName = row.Text("SubAreaName");
    d.Model = row.Text("model");
    d.FixDate = row.DateTime("fixdate");
    d.SubAreaId = row.Int("parentid");
    // SORT_INDEX is narrowed to 16 bits for the record.
    d.SortIndex = std::int16_t(row.Int("SORT_INDEX"));
    d.KindLabel = KindLabel(row);
    d.Manufacturer = row.Text("Manufacturer");
    d.DevIdStr = row.Text("devidstr");
    return d;
}

bool ReadCommonParameters(const TMainNode& node)
{
    // ThreadInfo is shared across reads, so earlier steps are cleared before this device's
    // identity and steps are set.
    ThreadInfo.ClearSteps();
    ThreadInfo.DeviceId = node.Id;
    ThreadInfo.Community = node.Mac;
    ThreadInfo.Host = node.IP;
    // Mode 2 asks only the platform-common step; any other mode asks all three common groups.
    if (node.Mode == 2) {
        ThreadInfo.Step(StepPlatformCommon) = 1;
    } else {
        for (int step : {StepCommonGroup1, StepCommonGroup2, StepCommonGroup3})
            ThreadInfo.Step(step) = 1;
    }
    RunGetThread(GetUserMessage(QStringLiteral("ThreadInfo_get_rundate_info"),
                                QStringLiteral("系统正在采集设备信息...")));
    // JobResult is checked right after the run returns; on failure a box is shown before false is
    // returned.
    if (JobResult)
        return true;
    ShowUserMessage(GetUserMessage(QStringLiteral("FrmMain_getcommon_err"),
                                   QStringLiteral("无法获取设备公共信息")),
                    ProgramTitle, MB_OK);
    return false;
}

TPlatformPicture PlatformPictureOf(const panels::TDevicePanel& panel)
{
    // qobject_cast also matches subclasses, so a panel derived from one of these four gets that
    // picture; any other panel gets None.
    if (qobject_cast<const panels::TFmeOtdJBM2400*>(&panel))
        return TPlatformPicture::TransmitterChassis;
    if (qobject_cast<const panels::TFmeUporZKT3600*>(&panel))
        return TPlatformPicture::ReceiverChassis;
    if (qobject_cast<const panels::TFmeFnPMV4*>(&panel))
        return TPlatformPicture::NodePicture;
    if (qobject_cast<const panels::TFmeAddQDW*>(&panel))
        return TPlatformPicture::AmplifierPicture;
    return TPlatformPicture::None;
}

void ResetPlatformSlots(const panels::TDevicePanel& panel)
{
    // The two chassis reset their slot states with different counts; the node, amplifier and None
    // cases do nothing.
    switch (PlatformPictureOf(panel)) {
    case TPlatformPicture::TransmitterChassis:
        panels::ResetSlotStates(6);
        break;
    case TPlatformPicture::ReceiverChassis:
        panels::ResetSlotStates(8);
        break;
    default:
        break;
    }
}

namespace {

// The picture panel holds one picture at a time: the chassis and the device
// picture exclude each other.
QLabel* NewPicture(QWidget* picturePanel, const char* name)
{
    // Only direct QLabel children are deleted, so the layout and other widgets stay, and the new
    // label becomes the panel's only picture.
    for (QLabel* old : picturePanel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    auto* layout = qobject_cast<QVBoxLayout*>(picturePanel->layout());
    // The layout is created on first use and reused later; zero margins let the picture fill the
    // panel.
    if (!layout) {
        layout = new QVBoxLayout(picturePanel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto* label = new QLabel(picturePanel);
    label->setObjectName(QLatin1String(name));
    return label;
}

void ShowChassis(QWidget* picturePanel, const QImage& chassis)
{
    QLabel* surface = NewPicture(picturePanel, "FChassisDraw");
    surface->setFixedSize(panels::ChassisWidth, panels::ChassisHeight);
    surface->setPixmap(QPixmap::fromImage(chassis));
    // Fixed size and top-left alignment keep the chassis at its drawn size instead of stretching
    // it.
    picturePanel->layout()->addWidget(surface);
    picturePanel->layout()->setAlignment(surface, Qt::AlignLeft | Qt::AlignTop);
}

bool ShowDevicePicture(QWidget* picturePanel, const char* file)
{
    const QImage picture = panels::DevicePicture(QString::fromLatin1(file));
    // Checked before NewPicture, so a missing file leaves the earlier picture in place.
    if (picture.isNull())
        return false;
    QLabel* image = NewPicture(picturePanel, "FDeviceImage");
    // Scaled contents stretch the picture over the label, unlike the fixed-size chassis.
    image->setScaledContents(true);
    image->setPixmap(QPixmap::fromImage(picture));
    picturePanel->layout()->addWidget(image);
    return true;
}

} // namespace

bool ShowPlatformPicture(QWidget* picturePanel, const panels::TDevicePanel& panel)
{
    switch (PlatformPictureOf(panel)) {
    case TPlatformPicture::TransmitterChassis:
        // Drawing a chassis has no failure path here, so both chassis cases return true.
        ShowChassis(picturePanel, panels::DrawGfptChassis());
        return true;
    case TPlatformPicture::ReceiverChassis:
        ShowChassis(picturePanel, panels::DrawGsptChassis());
        return true;
    case TPlatformPicture::NodePicture:
        return ShowDevicePicture(picturePanel, panels::NodePictureFile);
    case TPlatformPicture::AmplifierPicture:
        return ShowDevicePicture(picturePanel, panels::AmplifierPictureFile);
    case TPlatformPicture::None:
        break;
    }
    return false;
}

void ShowSampleChassis(QWidget* picturePanel)
{
    // Both supplies, one in alarm, and a module of each lamp state.
    panels::ResetSlotStates(6);
    panels::SetGfptSlotState(2, 1, 1);
    panels::SetGfptSlotState(2, 2, 3);
    // slot % 3 + 1 cycles the states over slots 3 to 10: slot 3 gets 1, 4 gets 2, 5 gets 3, 6 gets
    // 1 again, and so on.
    for (int slot = 3; slot <= 10; ++slot)
        panels::SetGfptSlotState(1, slot, slot % 3 + 1);
    // Drawn only after all states are set, since the chassis picture is built from them.
    ShowChassis(picturePanel, panels::DrawGfptChassis());
}
