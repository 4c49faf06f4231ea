// The device administration windows the head-end form opens, each through
// one function here; without them (DeviceWindowsAvailable() false) the
// form's device entries stay disabled.
#pragma once

#include "console/plant/plantstore.h"

#include <vector>

class QWidget;

bool DeviceWindowsAvailable();
// The forced registration with its class-one choice; true when a device was
// registered.
bool OpenClassOneRegistration(QWidget* parent);
// The device modify form on device; true (device rewritten) when changed.
bool OpenDeviceModify(QWidget* parent, TDeviceNode& device);
// The device picker; true with the chosen devices.
bool OpenDevicePicker(QWidget* parent, std::vector<TPlantDevice>& chosen);
