// The four chassis families in a panel factory: the transmitter platform
// (kind 6), the upstream receiver platform (kind 8), the optical node
// (kind 10) and the bidirectional amplifier (kind 12). The station registers
// them with the families' support tests, which answer no in this build, so
// the main window never opens them; tests register them with every test
// answering yes for its kind to reach the panels through the factory.
#pragma once

#include "panels/common/panelfactory.h"

#include <functional>

namespace panels {

struct TClosedFamilyTests
{
    std::function<bool(const TMainNode&)> OtdPlatform, UporPlatform, FnNode, AddAmplifier;
};

// The station's support tests (IsOtdPlatform, IsUporPlatform, IsFnModelA or
// IsFnModelB, IsAddDevice).
TClosedFamilyTests StationFamilyTests();
// For tests only: each family accepts every node of its kind.
TClosedFamilyTests OpenFamilyTests();

void RegisterClosedFamilies(TPanelFactory& factory, const TClosedFamilyTests& tests);

} // namespace panels
