#include "console/plant/hedevicewindows.h"

bool DeviceWindowsAvailable()
{
    return false;
}

bool OpenClassOneRegistration(QWidget*)
{
    return false;
}

bool OpenDeviceModify(QWidget*, TDeviceNode&)
{
    return false;
}

bool OpenDevicePicker(QWidget*, std::vector<TPlantDevice>&)
{
    return false;
}
