// The panels of the optical transmitters start alike: the device picture,
// then a module group with the laser's rows (input level, working current,
// output power, pump temperature, cooling current); below them each shows
// its own bands and up to five power supplies.
#pragma once

#include "core/ui/uedit.h"
#include "panels/common/devicepanel.h"
#include "panels/common/powerpairs.h"

#include <QLabel>

#include <memory>

class QGridLayout;

namespace panels {

class TLaserPanel : public TDevicePanel
{
    Q_OBJECT
public:
    QLabel* Picture() const override { return Image1; }
    TPowerPairs* Power() const { return Pairs.get(); }

    TUEdit *m_inlevel, *m_optcurrent, *m_optpower, *m_opt_temp, *m_tec;

protected:
    // Makes the picture band and the module group (moduleName, title).
    TLaserPanel(QWidget* owner, QString pollTag, int jobStep, const char* moduleName,
                const QString& title);

    QLabel* Image1;
    QGridLayout* LaserGrid; // the module group's grid
    std::unique_ptr<TPowerPairs> Pairs;
};

} // namespace panels
