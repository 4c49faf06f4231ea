// The panel of an optical or RF protection switch (kinds 15 and 16): one
// class for the five frames, each described by its row of SwitchFrames().
// It reads the switch itself when opened and after every command (the ten
// values of the family's switch read behind the wait window), shows the mode
// with a drawing of the current path, and sets the mode and the automatic
// switch point. Nothing is polled.
#pragma once

#include "panels/common/devicepanel.h"
#include "panels/switch/switchframes.h"

#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QLabel>
#include <QPushButton>

#include <functional>

class TbSwitchFrame : public panels::TDevicePanel
{
    Q_OBJECT
public:
    TbSwitchFrame(const panels::TSwitchFrameSpec& spec, QWidget* owner = nullptr);

    const panels::TSwitchFrameSpec& Spec() const { return Frame; }

    // Reads the switch and shows it; false (a "network_err" box, the display
    // kept) when the read failed or did not bring ten values, or when a read
    // or set is already running.
    bool RefreshState();
    // Shows a read's ten values.
    void ShowValues(const QStringList& values);

    void sw_0Click();
    void sw_1Click();
    void sw_2Click();
    void btn_set_switch_pointClick();

    QLabel* Picture() const override { return Image1; }
    QString PictureKey() const override;
    void ShowJobResult() override {}
    void OpenRead() override { RefreshState(); }

    // The switch read behind the wait window: the values read, false when
    // the read failed. Tests replace it.
    std::function<bool(QStringList&)> ReadSwitch;

    // The switch diagram of a mode picture (1, 2 or 3 for automatic).
    static QPixmap Drawing(const panels::TSwitchFrameSpec& spec, int picture);

    QLabel* Image1;
    QLabel *Img_state1, *Img_state2, *Img_state3;
    TUEdit *Edit1, *Edit2, *Edit3, *Edit4;
    TUEdit *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr;
    TULabel* lb_switch_range;
    QPushButton *sw_0, *sw_1, *sw_2, *btn_set_switch_point;

protected:
    void ShowPoll(const panels::TPollSnapshot&) override {}

private:
    bool SetMode(int mode);
    bool Send(const QString& oid, qint64 value);

    const panels::TSwitchFrameSpec& Frame;
    bool Busy = false;
};
