// The panel of the direct-modulation optical transmitter (kind 6): the CATV
// module's values and up to five power supplies, coloured against the
// device's stored thresholds. It writes nothing to the device.
#pragma once

#include "panels/common/laserpanel.h"

class TFmeOtd : public panels::TLaserPanel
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

    void ShowJobResult() override;

    TUEdit* edt_agc;
    TUEdit* edt_temp;

protected:
    void ShowPoll(const panels::TPollSnapshot& poll) override;

private:
    void ShowModule(const QString& line);
};
