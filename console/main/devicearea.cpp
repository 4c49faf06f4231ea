// The main window's device area (a device panel, or the value view of a
// generic device), its alarm list and the modem's signal bars.
#include "console/main/deviceactions.h"
#include "console/main/mainfrm.h"
#include "console/main/planttree.h"
#include "core/base/convert.h"
#include "core/base/logfile.h"
#include "core/base/texts.h"
#include "core/db/queries.h"
#include "core/devices/deviceinfo.h"
#include "core/generic/genericthreads.h"
#include "core/generic/oidlist.h"
#include "core/jobs/getthread.h"
#include "core/ui/runlog.h"
#include "core/ui/ucontrols.h"
#include "notify/sms/smsmodemsender.h"
#include "panels/common/devicepanel.h"
#include "panels/group/wreathnetfme.h"
#include "panels/stationpanels.h"

#include <QLabel>
#include <QProgressBar>

// ---------------------------------------------------------------- panels

panels::TDevicePanel* TFrmMain::CurrentPanel() const
{
    return pnlDeviceBody->findChild<panels::TDevicePanel*>(QString(), Qt::FindDirectChildrenOnly);
}

void TFrmMain::ClearDeviceArea()
{
    if (GetThread)
        GetThread->Clear();
    for (panels::TDevicePanel* old :
         pnlDeviceBody->findChildren<panels::TDevicePanel*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    for (TFmeWreathNet* view :
         pnlDeviceBody->findChildren<TFmeWreathNet*>(QString(), Qt::FindDirectChildrenOnly))
        delete view;
    FOtherList->ClearPanel();
    pnlDevicePic->hide();
}

void TFrmMain::OpenDevicePanel(const QString& key)
{
    ClearDeviceArea();
    sttime->show();
    stimec->show();
    st5->clear();

    TMainNode node;
    TDeviceBaseInfo info;
    if (!ReadDeviceNode(key, node, &info))
        return; // the device area stays empty, the poller idle
    ShowDeviceBaseInfo(lvParameter, info, [this] { RefreshListViews(); });
    FCurrentModel = node.Model.trimmed();

    if (node.SortIndex == 15 || node.SortIndex == 16) {
        // The switches read themselves; no countdown for them.
        sttime->hide();
        stimec->hide();
    }
    const panels::TPanelFactory& factory = Options.Panels ? *Options.Panels : StationPanels();
    bool read = false;
    panels::TDevicePanel* panel =
        factory.Open(node, pnlDeviceBody, GetThread, true, [&read](panels::TDevicePanel& p) {
            read = true;
            ResetPlatformSlots(p); // the platform records its slots as it fills
        });
    if (!panel || PlatformPictureOf(*panel) == TPlatformPicture::None)
        return;
    // The closed families are read once and not polled: a failed read is
    // told, and only a read shows the picture.
    if (!read) {
        ShowUserMessage(GetUserMessage(QStringLiteral("FrmMain_get_runtimedata_failed"),
                                       QStringLiteral("无法获取设备运行信息")),
                        ProgramTitle, MB_OK);
        return;
    }
    if (ShowPlatformPicture(pnlDevicePic, *panel))
        pnlDevicePic->show();
}

void TFrmMain::OpenGroupView(const QString& key)
{
    ClearDeviceArea();
    // The view goes where device panels go, so the next panel frees it.
    ::OpenGroupView(StrToIntDefTrim(key, -1), pnlDeviceBody, GetThread);
}

// ---------------------------------------------------------------- other devices

void TFrmMain::OpenOtherDevice(const QString& name)
{
    ClearDeviceArea();
    OtherDeviceName = name;
}

void TFrmMain::Timer3Timer()
{
    if (Closing)
        return;
    Work->StartOtherLookup(
        OtherDeviceName, [this](int result, const QString&) { onfina2(result); }, this);
}

void TFrmMain::onfina2(int result)
{
    if (result != 0 || Closing || !DMConnect)
        return;
    toidlist& list = *FOtherList;
    list.Clear();
    list.DeviceName = OtherDeviceName;
    try {
        list.LoadFromDB(DMConnect->connoth);
    } catch (const DbError& e) {
        WriteLog(e.text(), QStringLiteral("onfina2"));
        return;
    }
    list.Sort();
    if (CurrentPanel())
        return; // a device panel was opened since: the view waits its turn
    list.ShowInPanel(pnlDeviceBody);
    if (QWidget* box = list.ScrollBox())
        box->show();
}

void TFrmMain::Delete1Click()
{
    const TMainNode* data = SelectedPlantData();
    if (!data || !DMConnect)
        return;
    const QString name = data->Key;
    {
        // The lookups use a connection of their own thread, so this one is
        // never shared with them.
        DbTransaction transaction(DMConnect->connoth);
        TQuery q;
        if (transaction.Active() &&
            ExcuteQuery(DMConnect->connoth, q,
                        SqlStatement("delete from othdevlist where devname = ?", {name}), false))
            transaction.Commit();
    }
    RebuildTrees();
}

// ---------------------------------------------------------------- alarm list

void TFrmMain::LoadCurrentAlarms()
{
    QList<TAlarmText> lines;
    if (!CurrentAlarmLines(lines))
        return;
    // One piece of work for the list, however many alarms the plant holds.
    QList<TAlarmLine> told;
    told.reserve(lines.size());
    for (const TAlarmText& line : lines)
        told.append({line.Chinese, line.English, true});
    ::AddAlarmLines(told);
}

namespace {
QTreeWidgetItem* SelectedLine(TUListview* list)
{
    return list->topLevelItemCount() > 0 ? list->currentItem() : nullptr;
}
} // namespace

void TFrmMain::miAlarm_ViewClick()
{
    if (QTreeWidgetItem* line = SelectedLine(lvAlarm))
        ShowUserMessage(line->text(0), ProgramTitle, MB_OK);
}

void TFrmMain::miAlarm_DeleteClick()
{
    QTreeWidgetItem* line = SelectedLine(lvAlarm);
    if (!line)
        return;
    WriteSystemLog(GetUserMessage(QStringLiteral("syslog_alarm_confirm"),
                                  QStringLiteral("告警确认：%s"), {line->text(0)}),
                   false);
    delete line;
}

void TFrmMain::lvAlarmDblClick()
{
    QTreeWidgetItem* line = SelectedLine(lvAlarm);
    if (!line || line->columnCount() < 3)
        return;
    WriteSystemLog(GetUserMessage(QStringLiteral("syslog_alarm_confirm"),
                                  QStringLiteral("告警确认：%s"), {line->text(2)}),
                   true);
    delete line;
}

void TFrmMain::miAlarm_ClearClick()
{
    lvAlarm->clear();
}

void TFrmMain::act_miConfig_Clear_AllExecute()
{
    TQuery q;
    ExcuteQuery(q,
                SqlStatement("update currentAlarmTb set currentAlarmState = ?, "
                             "currentAlarmType = 1",
                             {QStringLiteral("正常")}),
                false);
}

// ---------------------------------------------------------------- signal

void TFrmMain::tSingnalTimer()
{
    if (SMSIdle)
        CheckSignal();
}

void TFrmMain::CheckSignal()
{
    if (!SMSEnabled) {
        ShowSignalBars(0);
        return;
    }
    if (!Signal)
        return;
    bool ok = false;
    const int baud = SignalSettings.section(u',', 0, 0).toInt(&ok);
    // A check still waiting for a silent modem is let be: the next one
    // starts when it is done.
    Signal->Start(SignalPort, ok ? baud : 9600, this, [this](int q) { ShowSignalBars(q); });
}

void TFrmMain::ShowSignalBars(int q)
{
    const auto colours = SignalBarColours(q);
    for (int i = 0; i < 5; ++i)
        if (auto* bar = pnlSignal->findChild<QWidget*>(QStringLiteral("Shape%1").arg(i + 1))) {
            bar->setProperty("barColour", colours[std::size_t(i)]);
            bar->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #808080;")
                                   .arg(colours[std::size_t(i)].name()));
        }
}

std::array<QColor, 5> TFrmMain::SignalBars() const
{
    std::array<QColor, 5> colours;
    for (int i = 0; i < 5; ++i)
        if (auto* bar = pnlSignal->findChild<QWidget*>(QStringLiteral("Shape%1").arg(i + 1)))
            colours[std::size_t(i)] = bar->property("barColour").value<QColor>();
    return colours;
}
