// The amplifier's output-power dialog: a track bar of tenths of dBm from
// 0.0 to 36.0 with "-" and "+" steps. The value edit also takes a typed
// number ("23.5"), read exactly in tenths.
#pragma once

#include "core/ui/bform.h"

#include <optional>

class QSlider;
class QLineEdit;
class QToolButton;
class QPushButton;

class Tfrm_powerset : public TbForm
{
    Q_OBJECT
public:
    static constexpr int Maximum = 360;

    explicit Tfrm_powerset(QWidget* parent = nullptr);

    void SetPosition(int tenths);
    int Position() const;

    // The handlers.
    void TrackBar1Change();
    void SpeedButton1Click(); // one step down
    void SpeedButton2Click(); // one step up
    // Reads a typed value into the track bar; false (after a box) when it is
    // not a number of 0.0 to 36.0 with at most one decimal.
    bool TakeTypedValue();
    // OK: the typed value first; closes accepted when it is good.
    void OkClick();

    QLineEdit* edt_power;
    QSlider* TrackBar1;
    QToolButton *SpeedButton1, *SpeedButton2;
    QPushButton *btnOk, *btnCancel;
};

// Shows the dialog modally from start; the chosen position, or nullopt when
// it was cancelled.
std::optional<int> AskOutputPower(QWidget* parent, int start);
