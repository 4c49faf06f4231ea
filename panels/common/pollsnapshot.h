// What one successful poll delivers to a panel: the target it was read for
// and the poller's results, copied on the user-interface thread inside the
// poller's callback.
#pragma once

#include "core/jobs/pollsteps.h"

#include <QString>
#include <QStringList>

#include <array>

class TGetThread;

namespace panels {

struct TPollSnapshot
{
    TPollTarget Target;
    std::array<QStringList, 5> Lists; // the poller's lists 1 to 5
    QString Temperature;
    QString TrapIP1;
    QString TrapIP2;

    const QStringList& List(int number) const { return Lists[std::size_t(number - 1)]; }
};

// The poller's current target and last results (call inside its callbacks).
TPollSnapshot TakeSnapshot(const TGetThread& poller);

} // namespace panels
