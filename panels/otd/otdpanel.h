// The panel of the direct-modulation optical transmitter (kind 6): the CATV
// module's values and up to five power supplies, coloured against the
// device's stored thresholds. It writes nothing to the device.
#pragma once

#include "panels/common/devicepanel.h"
#include "panels/common/powerpairs.h"

#include <memory>

#include "core/ui/uedit.h"
#include <QLabel>

class TFmeOtd : public panels::TDevicePanel
{
    Q_OBJECT
public:
    explicit TFmeOtd(QWidget* owner = nullptr);

    // Modules: otd module lines (first shown); Power: supply lines. The
    // temperature and fans are read but not shown.
    void ShowDeviceData(const TMainNode& node, const QStringList& modules,
                        const QString& temperature, const QStringList& power,
                        const QStringList& fans);
    // Sub-frames: none.
    void ShowParts() {}

    QLabel* Picture() const override { return Image1; }
    void ShowJobResult() override;

    TUEdit *m_inlevel, *m_optcurrent, *m_optpower, *m_opt_temp, *m_tec;
    TUEdit* edt_agc;
    TUEdit* edt_temp;
    panels::TPowerPairs* Power() const { return Pairs.get(); }

protected:
    void ShowPoll(const panels::TPollSnapshot& poll) override;

private:
    void ShowModule(const QString& line);

    QLabel* Image1;
    std::unique_ptr<panels::TPowerPairs> Pairs;
};
