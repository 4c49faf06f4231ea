/*
 * Picks and opens a device panel. Register appends accept/maker pairs to an ordered list. Create
 * walks that list, builds the first accepting family's panel, hands it the node, translates it and
 * adds it to the container's layout. Open wraps Create: it clears the poller and the old frames,
 * links the status label, loads the picture, runs or delegates the one-shot read, attaches the
 * poller and shows the panel. LoadDevicePicture and DescribeGetJob are the helpers Open relies on;
 * they also work alone.
 */
#include "panels/common/panelfactory.h"

#include "core/base/stationpath.h"
#include "core/base/texts.h"
#include "core/jobs/getthread.h"
#include "core/jobs/jobthreads.h"
#include "core/ui/devicepicture.h"
#include "panels/common/devicepanel.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace panels {

void TPanelFactory::Register(Accepts accepts, Maker make)
{
    // Registration order is trial order, so when two families accept the same node, the one
    // registered first always wins.
    Families.push_back(Family{std::move(accepts), std::move(make)});
}

bool TPanelFactory::HasPanel(const TMainNode& node) const
{
    for (const Family& f : Families)
        if (f.accepts(node))
            return true;
    return false;
}

TDevicePanel* TPanelFactory::Create(const TMainNode& node, QWidget* container) const
{
    for (const Family& f : Families) {
        if (!f.accepts(node))
            continue;
        // A maker that returns null ends the search with nullptr; later families that would also
        // accept the node are not tried.
        TDevicePanel* panel = f.make(container);
        if (!panel)
            return nullptr;
        panel->SetNode(node);
        panel->TranslateFrame();
        if (container) {
            // A layout is created only when the container has none, so a layout the container
            // already has is reused as it is.
            if (!container->layout()) {
                auto* layout = new QVBoxLayout(container);
                layout->setContentsMargins(0, 0, 0, 0);
            }
            container->layout()->addWidget(panel);
        }
        return panel;
    }
    return nullptr;
}

TDevicePanel* TPanelFactory::Open(const TMainNode& node, QWidget* container, TGetThread* poller,
                                  bool readOnce,
                                  const std::function<void(TDevicePanel&)>& beforeShow) const
{
    // The poller is cleared before the old frames are deleted and before the new panel exists, so
    // it is idle through the whole switch.
    if (poller)
        poller->Clear();
    if (container) {
        // Only direct TbFrame children are deleted; their own children go with them through Qt
        // parenthood. findChildren returns a list copy, so deleting while iterating is fine.
        for (TbFrame* old :
             container->findChildren<TbFrame*>(QString(), Qt::FindDirectChildrenOnly))
            delete old; // a device panel or the group view
    }
    TDevicePanel* panel = Create(node, container);
    if (!panel)
        return nullptr;
    if (container) {
        // The label is searched by object name in the container's whole window, not only in the
        // container. Without such a label, StatusText is left unconnected.
        if (auto* pane = container->window()->findChild<QLabel*>(QStringLiteral("st5")))
            QObject::connect(panel, &TDevicePanel::StatusText, pane, &QLabel::setText);
    }
    if (QLabel* picture = panel->Picture())
        LoadDevicePicture(picture, panel->PictureKey());
    bool read = false;
    // There are three cases. A nonzero job step runs the shared get job. A zero step with an empty
    // poll tag calls the panel's OpenRead. A zero step with a poll tag reads nothing now, and the
    // poller fills the panel later. readOnce false skips both reads.
    if (readOnce && panel->JobStep() != 0) {
        DescribeGetJob(node, panel->JobStep());
        RunGetThread(GetUserMessage(QStringLiteral("ThreadInfo_get_rundate_info"),
                                    QStringLiteral("系统正在采集设备信息...")));
        // JobResult is read once RunGetThread has returned. Only this branch can set read, so an
        // OpenRead never leads to beforeShow or ShowJobResult.
        read = JobResult;
    } else if (readOnce && panel->PollTag().isEmpty()) {
        panel->OpenRead();
    }
    if (!panel->PollTag().isEmpty())
        panel->AttachPoller(poller);
    // beforeShow runs before ShowJobResult so the caller can change the panel's state before the
    // result is drawn.
    if (read) {
        if (beforeShow)
            beforeShow(*panel);
        panel->ShowJobResult();
    }
    panel->show();
    return panel;
}

bool LoadDevicePicture(QWidget* label, const QString& key)
{
    auto* image = qobject_cast<QLabel*>(label);
    const QString path = DevicePictureFile(key);
    if (!image || path.isEmpty())
        return false;
    const QImage picture = LoadJpegFile(path);
    if (picture.isNull())
        return false;
    // Shown whole inside the picture band, never enlarged.
    QPixmap pixmap = QPixmap::fromImage(picture);
    // Only an image larger than the band in either dimension is scaled down to fit it. For
    // example, 800x100 becomes 600x75 and 1200x230 becomes 600x115, while 300x100 stays as it is.
    const QSize band(600, 115);
    if (pixmap.width() > band.width() || pixmap.height() > band.height())
        pixmap = pixmap.scaled(band, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image->setPixmap(pixmap);
    return true;
}

void DescribeGetJob(const TMainNode& node, int step)
{
    // The shared ThreadInfo is reset and then filled from the node. Community takes node.Mac, and
    // Step(step) = 1 marks the one step the get job is to run.
    ThreadInfo.ClearSteps();
    ThreadInfo.DeviceId = node.Id;
    ThreadInfo.SortIndex = node.SortIndex;
    ThreadInfo.Community = node.Mac;
    ThreadInfo.Model = node.Model;
    ThreadInfo.Host = node.IP;
    ThreadInfo.Mode = node.Mode;
    ThreadInfo.Step(step) = 1;
}

} // namespace panels
