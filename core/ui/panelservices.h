// What the core uses of the device panels: a polled panel is refreshed by the
// panel poller after each successful poll and cleared after repeated
// failures, both on the user-interface thread. Panels are frames created by
// class (TbFrameClass, bframe.h) so they translate themselves.
#pragma once

#include "core/ui/bframe.h"

#include <functional>

class IPolledPanel
{
public:
    virtual ~IPolledPanel() = default;
    // Reads the poller's result lists, temperature text and trap receiver
    // addresses and shows them again.
    virtual void RefreshFromPoll() = 0;
    // Empties every value field.
    virtual void ClearValues() = 0;
};

// The poller's two callbacks bound to a polled panel.
inline std::function<void()> RefreshCallback(IPolledPanel& panel)
{
    return [&panel] { panel.RefreshFromPoll(); };
}
inline std::function<void()> ResetCallback(IPolledPanel& panel)
{
    return [&panel] { panel.ClearValues(); };
}
