// Registration by address ("手动添加"): the device's identity tells its kind,
// model and vendor; the registration reads and the write sequence add it.
#pragma once

#include "console/devices/devicewindows.h"
#include "core/ui/bform.h"

#include <functional>

class QRadioButton;
class TUBitBtn;
class TUComboBox;
class TUEdit;

// Naming methods of the device name box.
enum TNameBy { NameByHand = 0, NameBySerial = 1, NameByIP = 2, NameByMac = 3 };

class TFrmManualSearch : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmManualSearch(QWidget* parent = nullptr, const QString& ip = QString());

    TUEdit* EdtName;
    TUComboBox* EdtNameBy;
    TUEdit* EdtMac;
    TUEdit* EdtAddress;
    TUEdit* EdtIP;
    TUEdit* EdtTown;
    TUBitBtn* BtnSearch;
    QRadioButton* RdoType1;
    QRadioButton* RdoType2;
    TUBitBtn* ManualSearch;
    TUBitBtn* btnClose;

    // Called with the address after each successful registration.
    std::function<void(const QString&)> OnDeviceAdded;
    // The room picker (PickRoom unless a test gives another).
    TRoomPicker RoomPicker;

    bool Added() const { return AddedFlag; }
    QString SerialNumber() const { return Serial; }

    void FormShow();
    void EdtNameByChange();
    void BtnSearchClick();
    void ManualSearchClick();
    void btnCloseClick() { close(); }

protected:
private:
    void FillNameBy();

    QString Serial;
    bool AddedFlag = false;
};
