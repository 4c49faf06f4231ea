// The amplifier's output-power dialog: a track bar of tenths of dBm from
// 0.0 to 36.0 with "-" and "+" steps; the read-only value edit shows the
// track bar's position.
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

    QLineEdit* edt_power;
    QSlider* TrackBar1;
    QToolButton *SpeedButton1, *SpeedButton2;
    QPushButton *btnOk, *btnCancel;
};

// Shows the dialog modally from start; the chosen position, or nullopt when
// it was cancelled.
std::optional<int> AskOutputPower(QWidget* parent, int start);
