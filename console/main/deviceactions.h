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

// The platform picture of a closed family (chassis or fixed picture) into
// the picture panel; false when the device's family has none, which leaves
// the panel hidden.
bool ShowPlatformPicture(QWidget* picturePanel, const TMainNode& node);
