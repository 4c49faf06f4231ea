// The panel of the optical amplifier (kind 11): input and output power (and
// the reverse direction of two-port amplifiers), the internal temperature,
// up to eight pumps and two supplies, coloured against the device-level and
// table thresholds; the output-power setting through its dialog. After each
// poll it keeps the device's trap receiver addresses.
#pragma once

#include "panels/common/devicepanel.h"
#include "panels/common/trapreceivers.h"

#include <functional>
#include <optional>

#include "core/ui/uedit.h"
#include <QLabel>
#include <QPushButton>

class TFmeOa : public panels::TDevicePanel
{
    Q_OBJECT
public:
    static constexpr int PumpRows = 8;

    explicit TFmeOa(QWidget* owner = nullptr);

    // MainScalars: output power, input power, temperature and the output
    // power setting, one a line (two to four lines); SecondPort: reverse
    // output and input power.
    void ShowDeviceData(const TMainNode& node, const QStringList& pumps, const QStringList& power,
                        const QStringList& mainScalars, const QStringList& secondPort);

    QLabel* Picture() const override { return Image1; }
    // The amplifier's picture is named after its identity text.
    QString PictureKey() const override { return Node().DevIdStr; }
    void ShowJobResult() override;

    // The output-power button: the dialog, then the set behind the wait window.
    void configoutpowerClick();
    // How the dialog is asked (tests answer it without a window).
    std::function<std::optional<int>(QWidget* parent, int start)> AskPower;

    // A pump control by its tag (10 x row + column); the hidden dummy for a
    // tag no control carries.
    QWidget* PumpControl(int tag) const;

    TUEdit *edt_input, *edt_output, *edt_temp, *edt_input2, *edt_output2, *edt_v1, *edt_v2;
    QLabel *lb_temp, *lb_temp_unit, *lb_input2, *lb_output2;
    QPushButton* configoutpower;
    QFrame *p_device, *gplaser;
    const panels::TTrapReceiverStore& TrapReceivers() const { return Receivers; }

protected:
    void ShowPoll(const panels::TPollSnapshot& poll) override;

private:
    void ShowMain(const QStringList& main, const QStringList& secondPort);
    void ShowPumps(const QStringList& lines);
    void ShowPower(const QStringList& lines);
    void SetReverseVisible(bool visible);

    QLabel* Image1;
    QList<QWidget*> ReverseControls;
    TUEdit* UEdit1;
    QLabel* dftlable;
    panels::TTrapReceiverStore Receivers;
};
