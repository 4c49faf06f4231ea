/*
 * Builds two sets of family tests, the station's support checks and a by-kind set, and registers
 * one panel constructor per family in a factory, each paired with its test.
 */
#include "panels/closed/closedfamilies.h"

#include "core/base/devicekinds.h"
#include "panels/closed/addamplifier.h"
#include "panels/closed/fnnode.h"
#include "panels/closed/otdplatform.h"
#include "panels/closed/uporplatform.h"

namespace panels {

TClosedFamilyTests StationFamilyTests()
{
    return {[](const TMainNode& n) { return IsOtdPlatform(n.SortIndex, n.Model); },
            [](const TMainNode& n) { return IsUporPlatform(n.SortIndex, n.Model); },
            [](const TMainNode& n) {
                // The optical node test also requires kind 10 and one of its two model checks.
                return n.SortIndex == 10 && (IsFnModelA(n.Model) || IsFnModelB(n.Model));
            },
            [](const TMainNode& n) { return IsAddDevice(n.SortIndex, n.Model); }};
}

TClosedFamilyTests OpenFamilyTests()
{
    // kind(k) builds a test that accepts any node whose SortIndex is k, whatever its model.
    auto kind = [](int k) { return [k](const TMainNode& n) { return n.SortIndex == k; }; };
    return {kind(6), kind(8), kind(10), kind(12)};
}

void RegisterClosedFamilies(TPanelFactory& factory, const TClosedFamilyTests& tests)
{
    factory.Register(tests.OtdPlatform, [](QWidget* c) { return new TFmeOtdJBM2400(c); });
    factory.Register(tests.UporPlatform, [](QWidget* c) { return new TFmeUporZKT3600(c); });
    factory.Register(tests.FnNode, [](QWidget* c) { return new TFmeFnPMV4(c); });
    factory.Register(tests.AddAmplifier, [](QWidget* c) { return new TFmeAddQDW(c); });
}

} // namespace panels
