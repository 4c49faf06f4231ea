/*
 * A modal dialog that picks the amplifier's output power in tenths of a dBm. The slider holds the
 * value within 0 to Maximum, the "-" and "+" buttons move it one tenth, and every change rewrites
 * the read-only edit. AskOutputPower seeds the dialog from a starting position and returns the
 * slider's value only when OK closes it.
 */
#include "panels/oa/powersetfrm.h"

#include "panels/common/panelvalues.h"
#include "panels/common/panelwidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>

using namespace panels;

Tfrm_powerset::Tfrm_powerset(QWidget* parent) : TbForm(parent)
{
    setObjectName(QStringLiteral("frm_powerset"));
    setWindowTitle(QStringLiteral("调整输出光功率"));
    resize(301, 158);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Caption(this, "lb_value", QStringLiteral("设置值")), 0, 0);
    edt_power = ValueEdit(this, "edt_power", 80); // follows the track bar only
    grid->addWidget(edt_power, 0, 1);
    grid->addWidget(Unit(this, "lb_unit", QStringLiteral("[dBm]")), 0, 2);

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // QSlider clamps to this range, so a start of 500 becomes 360 and a negative start becomes 0;
    // a tick marks every whole dBm.
    TrackBar1->setRange(0, Maximum);
    TrackBar1->setTickInterval(10);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    SpeedButton1 = new TUSpeedButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("-"));
    SpeedButton2 = new TUSpeedButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("+"));
    auto* row = new QHBoxLayout;
    row->addWidget(SpeedButton1);
    row->addWidget(TrackBar1, 1);
    row->addWidget(SpeedButton2);
    grid->addLayout(row, 1, 0, 1, 3);

    btnOk = new TUBitBtn(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new TUBitBtn(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 2, 0, 1, 3);

    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the edit for the initial position, because no valueChanged signal has fired yet.
    TrackBar1Change();
    FormCreate();
}

void Tfrm_powerset::SetPosition(int tenths)
{
    TrackBar1->setValue(tenths);
    // QSlider emits valueChanged only when the value actually changes, so this call refreshes the
    // text even when the start equals the current position.
    TrackBar1Change();
}

int Tfrm_powerset::Position() const
{
    return TrackBar1->value();
}

void Tfrm_powerset::TrackBar1Change()
{
    // Shows the position as tenths; with the header's 0.0 to 36.0 range, position 125 reads as
    // 12.5.
    edt_power->setText(FixedText(TrackBar1->value(), 10, 1));
}

void Tfrm_powerset::SpeedButton1Click()
{
    // At either end the slider clamps the step, the value does not change and no signal is
    // emitted.
    TrackBar1->setValue(TrackBar1->value() - 1);
}

void Tfrm_powerset::SpeedButton2Click()
{
    TrackBar1->setValue(TrackBar1->value() + 1);
}

std::optional<int> AskOutputPower(QWidget* parent, int start)
{
    Tfrm_powerset dialog(parent);
    dialog.SetPosition(start);
    // Cancel, closing the window, or any other result than Accepted gives nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Position();
}
