#include "panels/common/devicepanel.h"

#include "core/base/texts.h"
#include "core/jobs/getthread.h"

#include <QLineEdit>

namespace panels {

TDevicePanel::TDevicePanel(QWidget* owner, QString pollTag, int jobStep)
    : TbFrame(owner), Tag(std::move(pollTag)), Step(jobStep)
{
}

TDevicePanel::~TDevicePanel()
{
    // The poller also drops calls for a destroyed owner; clearing OnSnmp here
    // stops a refresh that is due for this device at once. Only while the
    // poller still targets this panel's device, so a panel opened meanwhile
    // keeps its callbacks.
    if (Poller && GetThread == Poller) {
        const TPollTarget t = Poller->Target();
        if (t.Host == NodeCopy.IP && t.Tag == Tag)
            Poller->ClearOnSnmp();
    }
}

void TDevicePanel::AttachPoller(TGetThread* poller)
{
    Poller = poller;
    if (!poller)
        return;
    poller->Arm(NodeCopy.IP, NodeCopy.Mac, Tag, this, RefreshCallback(*this), ResetCallback(*this));
}

void TDevicePanel::RefreshFromPoll()
{
    if (Poller)
        DeliverPoll(TakeSnapshot(*Poller));
}

bool TDevicePanel::DeliverPoll(const TPollSnapshot& poll)
{
    if (poll.Target.Host != NodeCopy.IP || poll.Target.Tag != Tag)
        return false; // read for another device: a late result
    ShowPoll(poll);
    repaint();
    return true;
}

void TDevicePanel::ClearValues()
{
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->clear();
    repaint();
}

void TDevicePanel::Report(const TThresholdSet& set)
{
    if (set.Ok || FailureShown)
        return;
    FailureShown = true;
    ShowUserMessage(set.Error, ProgramTitle, MB_OK);
}

TThresholdSet TDevicePanel::TableRows(int row, const QString& table)
{
    TThresholdSet set = TableThresholds(NodeCopy.Id, row, table);
    Report(set);
    return set;
}

TThresholdSet TDevicePanel::DeviceLevelRows(int row)
{
    TThresholdSet set = DeviceLevelThresholds(NodeCopy.Id, row);
    Report(set);
    return set;
}

TThresholdSet TDevicePanel::DeviceRowsByOid()
{
    TThresholdSet set = panels::DeviceRowsByOid(NodeCopy.Id);
    Report(set);
    return set;
}

} // namespace panels
