// The power-supply cells, fan rows and power strips of the chassis families
// (transmitter platform, receiver platform, optical node, bidirectional
// amplifier). The line parser and the group-label plan are plain functions;
// the strip places one cell per supply line under its group caption.
#pragma once

#include "core/ui/bframe.h"
#include "panels/common/thresholds.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace panels {

// One supply line: [index,]voltage,current,name. A field counts only when a
// comma follows it and it is not empty; from the first missing comma on, the
// remainder is the name.
struct TPowerLine
{
    QString Index, Voltage, Current, Name;
};
TPowerLine ParsePowerLine(const QString& line, bool leadingIndex);

// The group captions of a strip of `lines` supplies in groups of `group`:
// {line, k}, k 0 for the main supply before line 0, k >= 1 the standby
// supply before line k x group.
struct TPowerLabel
{
    int Line = 0;
    int Number = 0;
};
std::vector<TPowerLabel> PlanPowerLabels(int lines, int group);
// "主电源" / "备电源k"; english: "Main" / "Mothball k".
QString PowerLabelText(int number, bool english);

// The fan words of a state and switch value.
QString FanStateWord(int state);
QString FanControlWord(int control);

// One supply: a name, a voltage and (mode 2) a current.
class TFmePowerModule : public TbFrame
{
    Q_OBJECT
public:
    TFmePowerModule(QWidget* owner, int mode, const QString& name = QString());

    void SetIndex(const QString& text);
    int GetIndex() const { return Index; }
    int Mode() const { return CellMode; }
    void SetVoltage(const QString& text) { EdtPowerVoltage->setText(text); }
    void SetCurrent(const QString& text) { EdtPowerCurrent->setText(text); }
    void SetVoltageClass(int alarmClass);
    void SetCurrentClass(int alarmClass);

    QLabel* LblPowerName;
    QLineEdit* EdtPowerVoltage;
    QLineEdit* EdtPowerCurrent;

private:
    static constexpr int DesignedEditWidth = 32;
    int Index = -1;
    int CellMode;
};

// One fan: index, state word, speed, switch word, name.
class TFmeFansModule : public TbFrame
{
    Q_OBJECT
public:
    explicit TFmeFansModule(QWidget* owner, const QString& name = QString());

    void SetIndexText(const QString& text) { LblIndex->setText(text); }
    void SetState(int value) { EdtFansState->setText(FanStateWord(value)); }
    void SetControl(int value) { EdtFansControl->setText(FanControlWord(value)); }
    void SetStateClass(int alarmClass);
    void SetSpeed(const QString& text) { EdtFansSpeed->setText(text); }
    void SetSpeedClass(int alarmClass);
    void SetFanName(const QString& text) { EdtFansName->setText(text); }

    QLabel* LblIndex;
    QLineEdit *EdtFansState, *EdtFansSpeed, *EdtFansControl, *EdtFansName;
};

// What distinguishes the four power strips.
struct TPowerStripKind
{
    const char* FrameName; // "TFmeOtdPower" ...
    bool LeadingIndex;     // the line starts with the supply's own index
    int Group;             // lines per group caption
    int CellHeight;        // voltage only
    int CellHeightCurrent; // with a current
    bool LabelsOnce;       // group captions found by name and made once
    bool TenthsFirst;      // the voltage first shown divided by 10
    const char* Table;
    const char* VoltageObject;
    const char* CurrentObject;
};
extern const TPowerStripKind OtdPowerKind, AddPowerKind, UporPowerKind, FnPowerKind;

// What one shown supply line gave: the classes of its values (-1 when the
// value had no threshold row), and whether it carried a current.
struct TPowerCellResult
{
    int Line = 0;
    bool HasCurrent = false;
    int VoltageClass = -1;
    int CurrentClass = -1;
};

class TPowerStrip : public TbFrame
{
    Q_OBJECT
public:
    TPowerStrip(QWidget* owner, const TPowerStripKind& kind);

    // Rows of threshold table row n (from 1).
    using RowsOf = std::function<TThresholdSet(int row)>;
    using CellShown = std::function<void(const TPowerCellResult&)>;
    // Restarts the strip (count 0, running left 92) and shows lines up to the
    // first empty one.
    void ShowRows(const QStringList& lines, const RowsOf& rowsOf, const CellShown& shown = {});

    int Count() const { return int(Cells.size()); }
    TFmePowerModule* Cell(int i) const { return Cells[std::size_t(i)]; }
    QList<QLabel*> GroupLabels() const;

    QGroupBox* grpPower;
    QLabel* LblPowerVoltage;
    QLabel* LblPowerCurrent;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddRow(int line, const QString& text, const RowsOf& rowsOf, const CellShown& shown);
    QLabel* GroupLabel(int number);

    const TPowerStripKind& Kind;
    std::vector<TFmePowerModule*> Cells;
    int RunningLeft = 92;
    int DesignedHeight;
    // The captions over the cells lie on their own row below the group's
    // title; the cells and the row captions below them.
    int CaptionTop = 16;
    int CellTop = 10;
};

} // namespace panels
