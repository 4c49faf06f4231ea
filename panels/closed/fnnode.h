// The optical node (kind 10) panel: the chassis values with the two
// attenuation settings, the module groups (fnmodules.h) and a bottom strip
// with the power supplies and the A/B switches. Not polled; the forward
// attenuation setting reads the RF ports again.
#pragma once

#include "panels/closed/fnmodules.h"
#include "panels/closed/powerrows.h"
#include "panels/common/devicepanel.h"

#include <QPointer>

#include <functional>

namespace panels {

QString FnAmpPresentWord(int value); // 1 未包含, else 包含
QString FnSupplyModeWord(int value); // 1 负载分担, else 备用切换

class TFmeFnPMV4;

class TFmeFnDevice : public TbFrame
{
    Q_OBJECT
public:
    TFmeFnDevice(QWidget* owner, TFmeFnPMV4* panel);
    void ShowValues(const TMainNode& node, const QStringList& values);
    void BtnReturnLevelAttClick();
    void BtnForwardLevelAttClick();

    QLineEdit *EdtOpticalAmpPresent, *EdtPortMasterAttControl, *EdtPowerSupplyMode, *EdtTemperature,
        *EdtLinePowerVoltage1, *EdtPowerCurrent, *EdtProRetPowLevel, *EdtReturnLevelAtt,
        *EdtForwardLevelAtt;
    QLabel* LblPowerCurrent;
    QPushButton *BtnReturnLevelAtt, *BtnForwardLevelAtt;
    // The pauses before a read-back (tests make them instant); PauseSecond
    // runs on the read-back's worker.
    std::function<void()> PauseSecond;
    std::function<void()> PauseNotice;

private:
    std::optional<int> TypedAttenuation(const QLineEdit* edit);
    TMainNode Device;
    QPointer<TFmeFnPMV4> Panel;
};

class TFmeFnPMV4 : public TDevicePanel
{
    Q_OBJECT
public:
    explicit TFmeFnPMV4(QWidget* owner = nullptr);
    void ShowDeviceData(const TMainNode& node, const QStringList& returnLasers,
                        const QStringList& receivers, const QStringList& rfPorts,
                        const QStringList& power, const QStringList& abSwitches,
                        const QStringList& rfActive, const QStringList& chassis);
    void ShowParts();
    void ShowJobResult() override;

    TFnGroup* RFPortFrame() const { return RFPorts; }
    TFmeFnDevice* DeviceValues() const { return Values; }
    TFnGroup* Group(TFnGroupKind kind) const;
    TPowerStrip* Power() const { return PowerStrip; }
    QFrame* Bottom() const { return BottomStrip; }

protected:
    void ShowPoll(const TPollSnapshot&) override {}

private:
    QPointer<TFmeFnDevice> Values;
    QPointer<TFnGroup> ReturnLasers, Receivers, RFPorts, RFActive, ABSwitches;
    QPointer<QFrame> BottomStrip;
    QPointer<TPowerStrip> PowerStrip;
};

} // namespace panels
