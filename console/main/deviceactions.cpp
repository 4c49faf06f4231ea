#include "console/main/deviceactions.h"

#include "core/base/convert.h"
#include "core/base/texts.h"
#include "core/db/queries.h"
#include "core/jobs/jobthreads.h"

namespace {

// Devicestation with its room and kind rows; rooms or kinds gone still
// give the device.
const char* const DeviceSql =
    "select d.id, d.ip, d.name, d.SORT_INDEX, d.mac, d.address, d.model, d.devidstr, d.mode, "
    "d.fixdate, d.Manufacturer, d.parentid, s.SubAreaName, t.label, t.labele "
    "from Devicestation d left join nm_SubArea s on s.SubAreaId = d.parentid "
    "left join DevType t on t.id = d.Devtype where d.id = ?";

bool ReadDeviceRow(const QString& key, DataSet& row)
{
    return ReopenDataSet(row,
                         SqlStatement(QString::fromLatin1(DeviceSql), {StrToIntDefTrim(key, -1)}),
                         false) &&
           !row.IsEmpty();
}

QString KindLabel(const DataSet& row)
{
    return LanguageName.trimmed().isEmpty() ? row.Text("label") : row.Text("labele");
}

} // namespace

bool ReadDeviceNode(const QString& key, TMainNode& node, TDeviceBaseInfo* info)
{
    DataSet row;
    if (!ReadDeviceRow(key, row))
        return false;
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
    d.ModeText = row.Text("mode");
    d.Name = row.Text("name");
    d.Address = row.Text("address");
    d.SubAreaName = row.Text("SubAreaName");
    d.Model = row.Text("model");
    d.FixDate = row.DateTime("fixdate");
    d.SubAreaId = row.Int("parentid");
    d.SortIndex = std::int16_t(row.Int("SORT_INDEX"));
    d.KindLabel = KindLabel(row);
    return d;
}

bool ReadCommonParameters(const TMainNode& node)
{
    ThreadInfo.ClearSteps();
    ThreadInfo.DeviceId = node.Id;
    ThreadInfo.Community = node.Mac;
    ThreadInfo.Host = node.IP;
    if (node.Mode == 2) {
        ThreadInfo.Step(StepPlatformCommon) = 1;
    } else {
        for (int step : {StepCommonGroup1, StepCommonGroup2, StepCommonGroup3})
            ThreadInfo.Step(step) = 1;
    }
    RunGetThread(GetUserMessage(QStringLiteral("ThreadInfo_get_rundate_info"),
                                QStringLiteral("系统正在采集设备信息...")));
    if (JobResult)
        return true;
    ShowUserMessage(GetUserMessage(QStringLiteral("FrmMain_getcommon_err"),
                                   QStringLiteral("无法获取设备公共信息")),
                    ProgramTitle, MB_OK);
    return false;
}

bool ShowPlatformPicture(QWidget*, const TMainNode&)
{
    return false; // the platform families are closed in this build
}
