// The upstream receiver platform (kind 8) panel: the dual-input receiver
// modules of the occupied slots with their front notes, the power supplies
// and the chassis temperature. While it fills it records each module's and
// supply's lamps in the receiver chassis slots (chassis.h). Not polled.
#pragma once

#include "panels/closed/closedhelpers.h"
#include "panels/closed/powerrows.h"
#include "panels/common/devicepanel.h"

#include <QPointer>
#include <QPushButton>

#include <vector>

namespace panels {

// One receiver module from its two lines "index,power,x,y,agc".
struct TUporDevice
{
    int Index1 = -1;
    int Index2 = -1;
    QString InputPower1, InputPower2;
    int AGCControl = -1;
    QString Front1, Front2;
};
TUporDevice AssembleUporDevice(const QString& first, const QString& second);

// The occupied slots of a mask (base-2 text, last digit slot 1) whose two
// lines 2a-1 and 2a both lie within lineCount, in slot order.
std::vector<int> UporSlotsOfMask(const QString& maskBits, int lineCount);

// "关闭" for 1, "开启" for 2, else empty.
QString UporAgcWord(int agc);

class TFmeUporDeviceModule : public TbFrame
{
    Q_OBJECT
public:
    explicit TFmeUporDeviceModule(QWidget* owner);

    void SetSlot(int slot);
    int Slot() const { return SlotNumber; }
    void SetNode(const TMainNode& node) { Device = node; }
    void BtnFront1Click() { OpenFront(1); }
    void BtnFront2Click() { OpenFront(2); }

    QLabel* LblIndex;
    QLineEdit *EdtOpicalInputPower1, *EdtFront1, *EdtOpicalInputPower2, *EdtFront2, *EdtAGCControl;
    QPushButton *BtnFront1, *BtnFront2;

protected:
    bool event(QEvent* e) override;

private:
    void OpenFront(int input);
    int SlotNumber = 0;
    TMainNode Device;
};

class TFmeUporDevice : public TbFrame
{
    Q_OBJECT
public:
    explicit TFmeUporDevice(QWidget* owner);
    void ShowRows(const TMainNode& node, const QStringList& lines, const QString& maskBits);
    void AddRow(const TMainNode& node, const QString& first, int slot, const QString& second);

    int Count() const { return int(Rows.size()); }
    TFmeUporDeviceModule* Row(int i) const { return Rows[std::size_t(i)]; }
    QGroupBox* grpDevice;

private:
    // Scales and colours one input; its lamp state (1 normal when it has no
    // row of its own), nullopt when the device has no rows for the index.
    std::optional<int> ShowInput(const TMainNode& node, QLineEdit* edit, int index,
                                 const QString& power);
    std::vector<TFmeUporDeviceModule*> Rows;
    int NextTop = 30;
    TTableHeads Heads;
};

class TFmeUporMachine : public TbFrame
{
    Q_OBJECT
public:
    explicit TFmeUporMachine(QWidget* owner);
    void ShowTemperature(const TMainNode& node, const QString& temperature);
    QLineEdit* EdtMachineTemp;
};

class TFmeUporZKT3600 : public TDevicePanel
{
    Q_OBJECT
public:
    explicit TFmeUporZKT3600(QWidget* owner = nullptr);

    void ShowDeviceData(const TMainNode& node, const QString& temperature,
                        const QStringList& modules, const QStringList& power,
                        const QString& maskBits);
    void ShowParts();
    void ShowJobResult() override;

    TFmeUporDevice* Modules() const { return DeviceFrame; }
    TPowerStrip* Power() const { return PowerStrip; }
    TFmeUporMachine* Machine() const { return MachineFrame; }

protected:
    void ShowPoll(const TPollSnapshot&) override {}

private:
    QPointer<TFmeUporDevice> DeviceFrame;
    QPointer<QFrame> BottomStrip;
    QPointer<TFmeUporMachine> MachineFrame;
    QPointer<TPowerStrip> PowerStrip;
};

} // namespace panels
