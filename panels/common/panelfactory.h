// Opening a device panel in the main window's device area.
//
// The main window hosts one panel at a time. To open the device of a tree
// node it calls, on the user-interface thread:
//
//   #include "panels/stationpanels.h"
//   // before: free the previous panel (delete it) -- or let Open do it
//   panels::TDevicePanel* panel =
//       StationPanels().Open(node, pnlDeviceShow, GetThread);
//   if (!panel) { /* no panel for this kind: show nothing */ }
//
// Open does, in this order:
//   1. disarms the poller (Clear: idle host, no tag, no callbacks) and
//      deletes every panel frame (TbFrame) child of the container: the
//      previous device panel or group view;
//   2. creates the family's panel as a child of the container, filling it
//      (a layout on the container is created when it has none);
//   3. loads the device picture (resource/<KEY>.jpg of the station folder,
//      KEY the model, or the identity text for the amplifier) into the
//      panel's Picture();
//   4. runs the one-shot read of the family's job step behind the wait
//      window ("ThreadInfo_get_rundate_info"), the poller held meanwhile;
//      a panel that reads itself (the switches: no step, not polled) runs
//      its own read (OpenRead) instead, which reports its own failures;
//   5. gives the panel its copy of the node and arms the poller with the
//      device's address, community (node.Mac) and the family's tag; the
//      poller's callbacks reach the panel on the user-interface thread and
//      end when it is destroyed;
//   6. shows the read's result when it succeeded (a failed read leaves the
//      panel empty without a message: the first good poll fills it) and
//      shows the panel.
// A panel's StatusText signal goes to the device area's status pane: the
// label named "st5" of the container's window, when there is one.
// The container owns the panel (Qt parent); deleting it, or opening another
// device, detaches it from the poller. Create() does step 2 alone, for
// tests and for hosts that run the read themselves.
//
// Families register in a TPanelFactory by a test on the node (kind and
// model) and a maker; the station's table is StationPanels()
// (panels/stationpanels.h), where new families (closed families once their
// test answers yes) add one line. The group view of a device group is
// opened by OpenGroupView (panels/group/wreathnetfme.h). A panel derives from
// TDevicePanel (devicepanel.h): poll tag "" means not polled, job step 0
// means no one-shot read.
#pragma once

#include "core/base/globals.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;
class TGetThread;

namespace panels {

class TDevicePanel;

class TPanelFactory
{
public:
    using Accepts = std::function<bool(const TMainNode& node)>;
    using Maker = std::function<TDevicePanel*(QWidget* container)>;

    // Adds a family; the first family that accepts a node makes its panel.
    void Register(Accepts accepts, Maker make);

    // Whether some family has a panel for the node.
    bool HasPanel(const TMainNode& node) const;
    // The family's panel inside container with its node copy set; nullptr
    // when no family accepts the node.
    TDevicePanel* Create(const TMainNode& node, QWidget* container) const;
    // The whole opening (header comment); nullptr, with the poller
    // disarmed and the old panel gone, when no family accepts the node.
    // poller may be null (no polling); readOnce false skips step 4.
    // beforeShow runs when the one-shot read succeeded, just before the
    // panel shows it (the main window empties the platforms' slot states).
    TDevicePanel* Open(const TMainNode& node, QWidget* container, TGetThread* poller,
                       bool readOnce = true,
                       const std::function<void(TDevicePanel&)>& beforeShow = {}) const;

private:
    struct Family
    {
        Accepts accepts;
        Maker make;
    };
    std::vector<Family> Families;
};

// Loads resource/<NAME>.jpg of the station folder into label (NAME: the
// picture name of key, MakePictureName; the folder found without regard to
// case). False,
// leaving the label as it was, when there is no such picture.
bool LoadDevicePicture(QWidget* label, const QString& key);

// Fills ThreadInfo for the node's one-shot read of step.
void DescribeGetJob(const TMainNode& node, int step);

} // namespace panels
