// What the device actions of the main window read: the device of a tree
// node as the panels and settings forms get it, its record for the
// device-modify form, and the one-shot read of its common parameters.
#pragma once

#include "core/base/globals.h"

#include <QString>

// The device whose Devicestation id is key (a key that is not a number
// finds none), with its room name and kind label. False when there is no
// such row (or the read failed; its box is shown).
bool ReadDeviceNode(const QString& key, TMainNode& node, TDeviceBaseInfo* info = nullptr);

// The device's record as the device-modify form takes it; empty (id 0)
// when there is no such row.
TDeviceNode ReadDeviceRecord(const QString& key);

// The one-shot read of the common parameters behind the wait window: the
// identity group for a class-two device (mode 2), the three groups of a
// class-one device otherwise. A failed read shows "FrmMain_getcommon_err"
// and gives false; the results are in IdentList, CommonGroup2List and
// CommonGroup3List.
bool ReadCommonParameters(const TMainNode& node);

namespace panels {
class TDevicePanel;
}

// The picture a closed family's panel has above it: the chassis of the two
// platforms, drawn from their slot states, or the fixed picture of the
// optical node and the bidirectional amplifier. The other panels have none.
enum class TPlatformPicture {
    None,
    TransmitterChassis,
    ReceiverChassis,
    NodePicture,
    AmplifierPicture
};
TPlatformPicture PlatformPictureOf(const panels::TDevicePanel& panel);

// Empties the slot states of a platform panel before it shows a read (the
// panel records its slots while it fills); nothing for other panels.
void ResetPlatformSlots(const panels::TDevicePanel& panel);

// The panel's picture into the picture panel, in place of what it held: the
// chassis (607 x 170, "FChassisDraw") or the device picture stretched over
// the panel ("FDeviceImage"). False, leaving the picture panel as it was,
// when the panel has no picture or its file is missing.
bool ShowPlatformPicture(QWidget* picturePanel, const panels::TDevicePanel& panel);

// The hidden test item: sample slot states of the transmitter platform and
// its chassis drawn from them.
void ShowSampleChassis(QWidget* picturePanel);
