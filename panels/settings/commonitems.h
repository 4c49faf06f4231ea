// How the common parameter views show the values a device answered: which
// items appear and with what text, for class one and class two devices.
#pragma once

#include <QString>

#include <optional>

namespace settings {

// Positions in the admin list (16 values, the read's order).
enum TAdminValue {
    AdminLogicId = 0,
    AdminVendor = 1,
    AdminModel = 2,
    AdminSerial = 3,
    AdminVendorInfo = 4,
    AdminStatus = 5,
    AdminAlarmDetection = 6,
    AdminNetworkAddress = 7,
    AdminTrapCommunity = 8,
    AdminTamper = 9,
    AdminTemperature = 10,
    AdminVarBindings = 11,
    AdminResetCause = 12,
    AdminCraftStatus = 13,
    AdminDeviceType = 14,
    AdminDeviceId = 15,
    AdminValueCount = 16,
};

// The text an admin value shows in the form of deviceClass (1 or 2);
// nullopt when the item is hidden.
std::optional<QString> AdminItemText(int position, const QString& value, int deviceClass);
// The MAC item (the device's community): class two hides it when empty.
bool MacItemShown(const QString& community, int deviceClass);

// The grid place of shown item k (from 1): row (k - 1) / 3, column (k - 1) % 3.
struct TItemPlace
{
    int Row = 0, Column = 0;
};
TItemPlace ItemPlace(int k);
// Rows begun by count items.
int RowsOf(int count);

} // namespace settings
