#include "panels/stationpanels.h"

#include "core/base/devicekinds.h"
#include "panels/closed/closedfamilies.h"
#include "panels/dor/dorpanel.h"
#include "panels/oa/oapanel.h"
#include "panels/otd/otdpanel.h"
#include "panels/otx/otxpanel.h"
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
            return IsOtdDevice(n.SortIndex, n.Model) && !IsOtdPlatform(n.SortIndex, n.Model);
        },
        Make<TFmeOtd>);
    f.Register([](const TMainNode& n) { return IsOtxDevice(n.SortIndex, n.Model); }, Make<TFmeOtx>);
    f.Register([](const TMainNode& n) { return IsDorDevice(n.SortIndex, n.Model); },
               Make<TFmeDorJXN>);
    f.Register([](const TMainNode& n) { return IsOaDevice(n.SortIndex, n.Model); }, Make<TFmeOa>);
    f.Register([](const TMainNode& n) { return n.SortIndex == -2; }, Make<TbFm_sarvoemot>);
    return f;
}

} // namespace

const panels::TPanelFactory& StationPanels()
{
    static const panels::TPanelFactory factory = Build(); // built once, never changed
    return factory;
}
