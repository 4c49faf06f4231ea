// The transmitter platform (kind 6) panel: the module table, the fan list and
// a bottom strip with the power supplies and the chassis values. While it
// fills it records every module and supply in the chassis slots
// (chassis.h), which the main window draws after it. Not polled: one read.
#pragma once

#include "panels/closed/otdmodules.h"
#include "panels/closed/powerrows.h"
#include "panels/common/devicepanel.h"

#include <QPointer>

#include <functional>

namespace panels {

class TFmeOtdMachine : public TbFrame
{
    Q_OBJECT
public:
    explicit TFmeOtdMachine(QWidget* owner);
    void ShowMachine(const TMainNode& node, const QStringList& modules, const QString& temperature);

    QGroupBox* grpOtdMachine;
    QLabel *LblMachineTemp, *LblMachineInPutLevel1, *LblMachineInPutLevel2;
    QLineEdit *EdtMachineTemp, *EdtMachineInPutLevel1, *EdtMachineInPutLevel2;
    // The machine-model test (IsOtdMachineModel; tests open its branch).
    std::function<bool()> MachineModel;

private:
    void ShowTemperature(const TMainNode& node, const QString& temperature);
    int TitleDown = 0;
};

class TFmeOtdFans : public TbFrame
{
    Q_OBJECT
public:
    explicit TFmeOtdFans(QWidget* owner);
    // Shows lines "state,speed,switch,name" up to the first empty one.
    void ShowFans(const TMainNode& node, const QStringList& lines);

    int Count() const { return Shown; }
    TFmeFansModule* Row(int i) const { return Rows[std::size_t(i)]; }
    QGroupBox* grpFans;

private:
    std::vector<TFmeFansModule*> Rows;
    int Shown = 0;
    TTableHeads Heads;
};

class TFmeOtdJBM2400 : public TDevicePanel
{
    Q_OBJECT
public:
    explicit TFmeOtdJBM2400(QWidget* owner = nullptr);

    void ShowDeviceData(const TMainNode& node, const QStringList& modules,
                        const QString& temperature, const QStringList& power,
                        const QStringList& fans);
    void ShowParts();
    void ShowJobResult() override;

    TFmeOtdOptDevice* ModuleTable() const { return Modules; }
    TFmeOtdFans* Fans() const { return FanList; }
    TPowerStrip* Power() const { return PowerStrip; }
    TFmeOtdMachine* Machine() const { return MachineValues; }
    QFrame* Bottom() const { return BottomStrip; }

protected:
    void ShowPoll(const TPollSnapshot&) override {}

private:
    QPointer<TFmeOtdOptDevice> Modules;
    QPointer<TFmeOtdFans> FanList;
    QPointer<QFrame> BottomStrip;
    QPointer<TFmeOtdMachine> MachineValues;
    QPointer<TPowerStrip> PowerStrip;
};

} // namespace panels
