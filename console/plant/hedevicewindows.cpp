/*
 * Thin adapters that open the device windows for the head-end form: registration, modify and
 * picker. The picker's TDeviceNode results are turned into TPlantDevice rows.
 */
#include "console/plant/hedevicewindows.h"

#include "console/devices/devicewindows.h"
#include "core/base/convert.h"

bool DeviceWindowsAvailable()
{
    return true;
}

bool OpenClassOneRegistration(QWidget* parent)
{
    return ShowForcedRegistration(parent, QString(), 1);
}

bool OpenDeviceModify(QWidget* parent, TDeviceNode& device)
{
    return ShowDeviceModify(parent, device);
}

bool OpenDevicePicker(QWidget* parent, std::vector<TPlantDevice>& chosen)
{
    std::vector<TDeviceNode> nodes;
    if (!ShowDeviceQuery(parent, nodes))
        return false;
    for (TDeviceNode& node : nodes) {
        TPlantDevice device;
        // Mode is read from ModeText before the node is moved into the device, because the move
        // leaves node's strings unusable for that read.
        device.Mode = StrToIntDefTrim(node.ModeText, 0);
        device.Node = std::move(node);
        chosen.push_back(std::move(device));
    }
    return true;
}
