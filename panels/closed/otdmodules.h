// The transmitter platform's module table: one row per occupied slot with
// its readings and to-send note. Filling it rewrites each module's
// output-power alarm thresholds around its set power, on the device and in
// the station's copy, before the readings are coloured.
#pragma once

#include "core/base/globals.h"
#include "core/ui/bframe.h"
#include "panels/closed/closedhelpers.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QStringList>

#include <optional>
#include <vector>

namespace panels {

// slot,input,temperature,current,output,tec,setpower. A field is kept when a
// comma follows it and it is an integer; nullopt when the set power is not
// an integer (the line shows no row).
struct TOtdModuleLine
{
    QString Slot, Input, Temperature, Current, Output, Tec;
    qint64 SetPower = 0;
};
std::optional<TOtdModuleLine> ParseOtdModuleLine(const QString& line);

// The four thresholds (HIHI, HI, LO, LOLO) of a set power: P x 10 + 30, +20,
// -20, -30.
std::array<qint64, 4> ModuleThresholds(qint64 setPower);

// The rewrite of one fill: each module's four sets in order, stopping at the
// module's first failure; the station's copy updated only for modules whose
// four sets all succeeded. Returns the slots whose sets failed.
QList<int> RewriteModuleThresholds(const TMainNode& node,
                                   const std::vector<TOtdModuleLine>& modules);

class TFmeOtdOptDeviceModule : public TbFrame
{
    Q_OBJECT
public:
    explicit TFmeOtdOptDeviceModule(QWidget* owner);

    void SetIndex(const QString& text);
    int Index() const { return Slot; }
    void SetNode(const TMainNode& node) { Device = node; }
    void BtnSendClick();

    QLabel* LblIndex;
    QLineEdit *EdtSetPower, *EdtInputRFLevel, *EdtLaserTemp, *EdtLaserCurrent,
        *EdtOpicalOutputPower, *EdtTecCurrent, *EdtSend;
    QPushButton* BtnSend;

protected:
    bool event(QEvent* e) override;

private:
    int Slot = -1;
    TMainNode Device;
};

class TFmeOtdOptDevice : public TbFrame
{
    Q_OBJECT
public:
    TFmeOtdOptDevice(QWidget* owner, int height = 274, int width = 610);

    // Rewrites the thresholds, then shows lines up to the first empty one;
    // records each module with threshold rows in the chassis slots.
    void ShowModules(const TMainNode& node, const QStringList& lines);

    int Count() const { return Shown; }
    TFmeOtdOptDeviceModule* Row(int i) const { return Rows[std::size_t(i)]; }

    QGroupBox* grpOtdOptDevice;

private:
    void ShowModule(const TMainNode& node, int position, const TOtdModuleLine& line);

    std::vector<TFmeOtdOptDeviceModule*> Rows;
    int Shown = 0;
    int RunningTop = 55;
    TTableHeads Heads;
};

} // namespace panels
