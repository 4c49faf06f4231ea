// The operator's rights string (sp_Pow.PowString): "0"/"1" characters, ten
// basic functions followed by six rights for each of five device pages.
#pragma once

#include <QString>

#include <array>

// Length the rights editor writes.
constexpr int RightsBoxCount = 40;
constexpr int BasicRightCount = 10;
constexpr int DeviceRightCount = 6;
constexpr int DevicePageCount = 5;

// Flag positions of OperatorRights (0-based) as the screens consult them.
enum OperatorRight : int {
    RightSmsSettings = 0,
    RightCurrentAlarms = 1,
    RightAlarmHistory = 2,
    RightPolling = 3,
    RightVoiceAlarm = 4,
    RightSmsAlarm = 5,
    RightClearAlarms = 6,
    RightHeadEnds = 7,
    RightDevices = 8,
    RightReports = 9,
    RightOtdPlatformFirst = 10, // six device rights of the transmitter platform
    RightDorFirst = 16,         // six device rights of the downstream receiver
};

// Defaults of the basic page and of each device page.
inline constexpr std::array<bool, BasicRightCount> DefaultBasicRights{
    false, true, true, true, true, true, true, false, false, true};
inline constexpr std::array<bool, DeviceRightCount> DefaultDeviceRights{true,  true,  false,
                                                                        false, false, false};

// Fills the global OperatorRights: a manager (flag not 0) gets every right;
// otherwise each group comes from the string, or takes its defaults when
// the string is too short for it. A character counts as a right when it is
// a digit other than "0"; any other character (blank, letter) does not.
void ParseRightsString(int isManager, const QString& rights);

// The six device rights of the logged-in operator for a device of this kind
// and model as "0"/"1" characters; empty for families without rights.
QString GetDeviceRights(int kind, const QString& model);

// The rights editor's boxes in string order.
using RightsBoxes = std::array<bool, RightsBoxCount>;

// Every box at its default (the editor's "默认").
RightsBoxes DefaultRightsBoxes();

// Sets the boxes from a stored string (trimmed): empty unticks all; shorter
// than ten characters gives the defaults; otherwise the basic page and each
// complete device page come from the string ("1" ticks, "0" unticks, any
// other character leaves the box as it was) and the pages it does not
// reach take their defaults.
void FillRightsBoxes(RightsBoxes& boxes, const QString& rights);

// The 40-character string of the boxes.
QString RightsStringFromBoxes(const RightsBoxes& boxes);
