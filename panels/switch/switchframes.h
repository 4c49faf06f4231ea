// The optical and RF protection switches: five frames that differ only in
// the table below (model code, SNMP branch, button captions and the mode
// each button sends, which reading goes to which edit), and the rules they
// share as plain functions.
#pragma once

#include "core/base/globals.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace panels {

// Where a reading of the ten-value switch read is shown.
struct TSwitchPowerEdit
{
    const char* Edit;    // component name: Edit5 .. Edit8
    const char* Label;   // its caption's component name
    const char* Caption; // Chinese caption
    int Index;           // index in the read (4 main input .. 7 output 2)
    bool Input;          // drawn on the left of the diagram
};

// A connection of the diagram: input (0 main, 1 auxiliary) to output (0, 1).
struct TSwitchPath
{
    int Input;
    int Output;
};

struct TSwitchFrameSpec
{
    const char* Name;      // frame name and language section ("bkuvmfrm2x1")
    const char* ModelCode; // kind 15: the model contains it; empty for the RF switch
    int Branch;            // 15 optical, 16 RF
    int JobStep;           // StepOsw / StepRFsw
    const char* Sw1Caption;
    int Sw1Value;
    const char* Sw2Caption;
    int Sw2Value;
    std::vector<TSwitchPowerEdit> Powers;
    int Inputs, Outputs; // drawn ports
    std::vector<TSwitchPath> Sw1Paths, Sw2Paths;
    bool SupplyInDiagram;   // the supply row at the top of the diagram
    bool WritesRefreshTime; // the refresh time to the status pane
    bool Rf;                // RF: switch point 50 dBuV, no range; picture by identity

    QString Oid(const QString& tail) const;
    // The mode shown by Img_state1 (the value sw_1 sends) and Img_state2.
    int Mode1() const { return Sw1Value; }
    int Mode2() const { return Sw2Value; }
};

// The five frames, in the order the optical models are tried.
const std::vector<TSwitchFrameSpec>& SwitchFrames();
// The frame of a device: kind 15 by the first model code its upper-cased
// model contains, kind 16 the RF frame; nullptr for none.
const TSwitchFrameSpec* SwitchFrameOf(const TMainNode& node);

// The mode display of a read's first value.
enum class TSwitchView { Manual1, Manual2, Automatic, Unchanged };
TSwitchView SwitchViewOf(const TSwitchFrameSpec& spec, const QString& mode);

// The mode the toggle button sends: automatic (3) from a manual mode, else 1.
int ToggleMode(bool manualShown);

// A reading in tenths as shown: the text as an integer (0 when it is not
// one), divided by 10 ("123" -> "12.3", "50" -> "5", "-35" -> "-3.5").
QString TenthsText(const QString& value);
// A whole reading (the case temperature): the integer, 0 when not one.
QString WholeText(const QString& value);

// The typed switch point in tenths; an error key when refused: not a number
// or more than one decimal ("switchpoint_inputnumberic"), outside 0-30.0 on
// an optical switch ("switchpoint_range").
struct TSwitchPoint
{
    std::optional<qint64> Tenths;
    QString ErrorKey;
};
TSwitchPoint ParseSwitchPoint(const TSwitchFrameSpec& spec, const QString& typed);

// The switch read holds exactly ten values.
constexpr int SwitchReadCount = 10;

} // namespace panels
