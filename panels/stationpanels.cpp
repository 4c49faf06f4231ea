/*
 * Builds, once, the factory that maps a device node to the panel opened for it. Each registration
 * pairs a predicate on the node with a constructor that makes the panel in a container.
 */
#include "panels/stationpanels.h"

#include "core/base/devicekinds.h"
#include "panels/closed/closedfamilies.h"
#include "panels/dor/dorpanel.h"
#include "panels/oa/oapanel.h"
#include "panels/otd/otdpanel.h"
#include "panels/otx/otxpanel.h"
#include "panels/switch/switchpanel.h"
#include "panels/vandrel/vandrelpanel.h"

namespace {

template <class T> panels::TDevicePanel* Make(QWidget* container)
{
    return new T(container);
}

panels::TPanelFactory Build()
{
    panels::TPanelFactory f;
    // Chassis families: open only when their support tests answer yes.
    panels::RegisterClosedFamilies(f, panels::StationFamilyTests());
    f.Register(
        [](const TMainNode& n) {
            // OTD devices that are also OTD platforms are left out of this entry.
            return IsOtdDevice(n.SortIndex, n.Model) && !IsOtdPlatform(n.SortIndex, n.Model);
        },
        Make<TFmeOtd>);
    f.Register([](const TMainNode& n) { return IsOtxDevice(n.SortIndex, n.Model); }, Make<TFmeOtx>);
    f.Register([](const TMainNode& n) { return IsDorDevice(n.SortIndex, n.Model); },
               Make<TFmeDorJXN>);
    f.Register([](const TMainNode& n) { return IsOaDevice(n.SortIndex, n.Model); }, Make<TFmeOa>);
    f.Register([](const TMainNode& n) { return n.SortIndex == -2; }, Make<TbFm_sarvoemot>);
    // The switches: one frame per row of the switch table.
    for (const panels::TSwitchFrameSpec& spec : panels::SwitchFrames())
        f.Register([&spec](const TMainNode& n) { return panels::SwitchFrameOf(n) == &spec; },
                   [&spec](QWidget* container) -> panels::TDevicePanel* {
                       // The predicate compares the spec address SwitchFrameOf returns, so a node
                       // matches only the frame SwitchFrameOf chose. Capturing spec by reference
                       // holds because SwitchFrames returns a vector kept for the program's
                       // lifetime.
                       return new TbSwitchFrame(spec, container);
                   });
    return f;
}

} // namespace

const panels::TPanelFactory& StationPanels()
{
    static const panels::TPanelFactory factory = Build(); // built once, never changed
    return factory;
}
