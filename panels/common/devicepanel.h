// The base of the polled device panels: a translated frame that keeps its
// own copy of the device record, receives poll results on the
// user-interface thread together with the target they were read for, and
// empties its values after repeated failed polls.
//
// A derived panel builds its controls in its constructor (with the helpers
// of panelwidgets.h), shows the one-shot read's results in ShowJobResult and
// a poll's in ShowPoll. It never reads the poller directly.
#pragma once

#include "core/base/globals.h"
#include "core/ui/bframe.h"
#include "core/ui/panelservices.h"
#include "panels/common/pollsnapshot.h"
#include "panels/common/thresholds.h"

#include <QLabel>
class TGetThread;

namespace panels {

class TDevicePanel : public TbFrame, public IPolledPanel
{
    Q_OBJECT
public:
    // pollTag: the poller's family tag; jobStep: the one-shot read's step
    // (0 for none).
    TDevicePanel(QWidget* owner, QString pollTag, int jobStep);
    ~TDevicePanel() override;

    const TMainNode& Node() const { return NodeCopy; }
    void SetNode(const TMainNode& node) { NodeCopy = node; }
    QString PollTag() const { return Tag; }
    int JobStep() const { return Step; }

    // The picture label the main window loads the device picture into
    // (nullptr for a panel without one) and the key it is looked up by.
    virtual QLabel* Picture() const { return nullptr; }
    virtual QString PictureKey() const { return NodeCopy.Model; }

    // Shows what the one-shot read left in the job's result lists.
    virtual void ShowJobResult() = 0;
    // The read of a panel that reads its device itself (job step 0, not
    // polled): run once when the panel is opened. Nothing by default.
    virtual void OpenRead() {}

    // Arms poller for this panel's device; the callbacks end with the panel.
    void AttachPoller(TGetThread* poller);

    // The poller's callbacks (IPolledPanel).
    void RefreshFromPoll() override;
    void ClearValues() override;

    // Shows a poll's results when they were read for this panel's device and
    // family; false (nothing changed) for another target.
    bool DeliverPoll(const TPollSnapshot& poll);

signals:
    // A line for the device area's status pane.
    void StatusText(const QString& text);

protected:
    virtual void ShowPoll(const TPollSnapshot& poll) = 0;

    // Threshold reads of the panel's device; a failed read is reported in a
    // box once per panel and logged every time.
    TThresholdSet TableRows(int row, const QString& table);
    TThresholdSet DeviceLevelRows(int row);
    TThresholdSet DeviceRowsByOid();

private:
    void Report(const TThresholdSet& set);

    TMainNode NodeCopy;
    QString Tag;
    int Step;
    TGetThread* Poller = nullptr;
    bool FailureShown = false;
};

} // namespace panels
