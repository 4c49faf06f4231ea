// The panel of the second-vendor transmitter (kind -2): status lamps, RF and
// laser measurements, supplies and temperature, each enabled and coloured by
// the alarm masks the device reports; remote control of the pump and of the
// transmitter's configuration.
#pragma once

#include "panels/common/devicepanel.h"

#include <QGroupBox>

class QButtonGroup;
#include "core/ui/uedit.h"
#include <QCheckBox>
#include <QSlider>
#include <QToolButton>

// A titled group of radio buttons with an item index (-1: none).
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    TRadioGroup(const QString& title, const QStringList& items, QWidget* parent);
    int ItemIndex() const;
    void SetItemIndex(int index);

private:
    QButtonGroup* Buttons;
};

class TbFm_sarvoemot : public panels::TDevicePanel
{
    Q_OBJECT
public:
    // Lamp images by index.
    enum Lamp { LampRed = 0, LampGrey = 1, LampGreen = 2, LampAmber = 4 };
    // Items of the remote-control group.
    enum Command { PumpOff = 0, EditConfig = 1, CancelConfig = 2, ApplyConfig = 3 };

    explicit TbFm_sarvoemot(QWidget* owner = nullptr);

    // Status: the 30 status values; Configuration: the 8 settings.
    void ShowDeviceData(const TMainNode& node, const QStringList& status,
                        const QStringList& configuration);
    void ShowJobResult() override {} // no one-shot read

    // A change of remote-control item (the operator checked or unchecked it).
    void GCNTChange(int item);

    static int LampImage(const QToolButton* lamp);

    QToolButton *led_key, *led_alarm, *led_laser, *led_pa, *led_pb, *led_fa, *led_fb;
    TUEdit *p5v, *pn5v, *p12v, *pn12v, *p24v, *systemp;
    TUEdit *m_optcurrent, *m_tec, *m_opt_temp, *m_optpower1, *m_optpower2, *m_inlevel, *m_comrf;
    TUEdit *edt_att, *edt_omi, *edt_gain, *edt_pha, *edt_slope, *edt_sbs;
    QSlider *TRA, *TOM, *TGA, *TPH, *TSL, *TSB;
    TRadioGroup *edt_rfmod, *edt_cnt;
    QGroupBox* GCNT;
    QWidget* GENT;
    QCheckBox* Item(int item) const { return Items[item]; }
    int SkipDisplayCount = 0;

protected:
    void ShowPoll(const panels::TPollSnapshot& poll) override;

private:
    void BuildUnitBand();
    void BuildControlBand();
    void BuildMeasureBand();
    void ConnectControls();
    void ShowConfiguration(const QStringList& c);
    void ShowMasks(const QStringList& s);
    void LeaveEditing();
    static void SetLamp(QToolButton* lamp, int image);

    QCheckBox* Items[4];
};
