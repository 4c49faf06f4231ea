// Device modification ("设备修改"): a registered device's address, name, room,
// installation address and date, after checking over SNMP that it still has
// as many modules; its alarm property rows are refreshed from the device.
#pragma once

#include "console/devices/devicewindows.h"
#include "core/base/globals.h"
#include "core/ui/bform.h"

#include <functional>

class QDateTimeEdit;
class TUBitBtn;
class TUComboBox;
class TUEdit;

class TFrmDeviceModify : public TbForm
{
    Q_OBJECT
public:
    TFrmDeviceModify(QWidget* parent, const TDeviceNode& device);

    TUEdit* EdtMac;
    TUEdit* EdtDeviceIP;
    TUEdit* EdtDeviceName;
    TUEdit* EdtSubAreaName;
    TUBitBtn* BtnSubAreaName;
    TUEdit* EdtAddress;
    QDateTimeEdit* CboDateTime;
    TUComboBox* CboDeviceType;
    TUComboBox* CboDeviceModel;
    TUComboBox* CboMode;
    TUBitBtn* BtnTrap;
    TUBitBtn* BtnUpdate;
    TUBitBtn* BtnExit;

    TRoomPicker RoomPicker;
    // The trap receiver window (ShowTrapReceivers unless a test gives another).
    std::function<void(const QString&, const QString&, int)> OpenTrap;

    bool Modified() const { return ModifiedFlag; }
    const TDeviceNode& Device() const { return Record; }

    void FormShow();
    void BtnUpdateClick();
    void BtnSubAreaNameClick();
    void BtnTrapClick();
    void BtnExitClick() { close(); }

private:
    // The database part of an update, in one transaction; false after the
    // message of what went wrong.
    bool WriteUpdate();

    TDeviceNode Record;
    bool ModifiedFlag = false;
};
