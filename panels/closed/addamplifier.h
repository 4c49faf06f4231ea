// The bidirectional amplifier (kind 12) panel: device values with the front
// note, the RF ports with their to-send notes, and a bottom strip with the
// power supplies and the settings (RF port type, constant output level),
// which write the device and read it back. Not polled.
#pragma once

#include "panels/closed/closedhelpers.h"
#include "panels/closed/powerrows.h"
#include "panels/common/devicepanel.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <vector>

namespace panels {

QString AddAttenuationWord(int value); // 1..3, else empty (unchanged)
QString AddSupplyModeWord(int value);  // 1..3, else empty (unchanged)
QString AddControlTypeWord(int value); // 1..4, else empty
// The port types a model offers (item index = the value written).
QStringList AddPortTypes(const QString& model);

class TFmeAddDevice : public TbFrame
{
    Q_OBJECT
public:
    explicit TFmeAddDevice(QWidget* owner);
    void ShowDevice(const TMainNode& node, const QStringList& scalars);
    void BtnFromClick();

    QLineEdit *EdtDeviceTemp, *EdtLinePowerVoltage1, *EdtMasterAttControl, *EdtPowerSupplyMode,
        *EdtFrom;
    QPushButton* BtnFrom;

protected:
    bool event(QEvent* e) override;

private:
    TMainNode Device;
};

class TFmeAddRFPortModule : public TbFrame
{
    Q_OBJECT
public:
    explicit TFmeAddRFPortModule(QWidget* owner);
    void SetIndex(const QString& text);
    int Index() const { return Port; }
    void SetNode(const TMainNode& node) { Device = node; }
    void BtnSendClick();

    QLabel* LblIndex;
    QLineEdit *EdtControlType, *EdtOutputRFLevel, *EdtName, *EdtSend;
    QPushButton* BtnSend;

protected:
    bool event(QEvent* e) override;

private:
    int Port = -1;
    TMainNode Device;
};

class TFmeAddRFPort : public TbFrame
{
    Q_OBJECT
public:
    explicit TFmeAddRFPort(QWidget* owner);
    void ShowPorts(const TMainNode& node, const QStringList& lines);
    void ClearPorts();
    int Count() const { return int(Rows.size()); }
    TFmeAddRFPortModule* Row(int i) const { return Rows[std::size_t(i)]; }
    QGroupBox* grpAddRFPort;

private:
    std::vector<TFmeAddRFPortModule*> Rows;
    int RunningTop = 40;
    TTableHeads Heads;
};

class TFmeAddQDW;

class TFmeAddDeviceSet : public TbFrame
{
    Q_OBJECT
public:
    TFmeAddDeviceSet(QWidget* owner, const TMainNode& node, TFmeAddQDW* panel);
    void ShowSettings(const QStringList& scalars);
    void CboRFPortTypeChange();
    void BtnFromClick();

    QComboBox* CboRFPortType;
    QLineEdit *EdtRevAttValue, *EdtSetLevel;
    QPushButton* BtnFrom;
    // The 5-second notice before a read-back (tests make it instant).
    std::function<void()> Pause;

private:
    bool ReadBack(int step);
    int ShownType = 0; // what the device holds as far as we know
    TMainNode Device;
    QPointer<TFmeAddQDW> Panel;
};

class TFmeAddQDW : public TDevicePanel
{
    Q_OBJECT
public:
    explicit TFmeAddQDW(QWidget* owner = nullptr);
    void ShowDeviceData(const TMainNode& node, const QStringList& ports,
                        const QStringList& settings, const QStringList& device,
                        const QStringList& power);
    void ShowParts();
    void ShowJobResult() override;

    TFmeAddDevice* DeviceValues() const { return Values; }
    TFmeAddDeviceSet* Settings() const { return SettingsFrame; }
    TFmeAddRFPort* RFPorts() const { return Ports; }
    TPowerStrip* Power() const { return PowerStrip; }

protected:
    void ShowPoll(const TPollSnapshot&) override {}

private:
    QPointer<TFmeAddDevice> Values;
    QPointer<TFmeAddRFPort> Ports;
    QPointer<QFrame> BottomStrip;
    QPointer<TFmeAddDeviceSet> SettingsFrame;
    QPointer<TPowerStrip> PowerStrip;
};

} // namespace panels
