// The device query ("设备查询"): devices found by conditions, handed to the
// caller's rows on a choice.
#pragma once

#include "console/devices/devicewindows.h"
#include "core/base/globals.h"
#include "core/ui/bform.h"

#include <functional>
#include <vector>

class TUBitBtn;
class TUComboBox;
class TUEdit;
class TUListview;

class TFrmDeviceQuery : public TbForm
{
    Q_OBJECT
public:
    // chosen: the caller's rows; a choice appends to them.
    TFrmDeviceQuery(QWidget* parent, std::vector<TDeviceNode>& chosen);

    TUEdit* EdtDeviceIP;
    TUEdit* EdtDeviceName;
    TUEdit* EdtSubAreaName;
    TUBitBtn* BtnSubAreaName;
    TUComboBox* CboDeviceType;
    TUComboBox* CboDeviceModel;
    TUComboBox* CboMode;
    TUEdit* EdtAddress;
    TUBitBtn* BtnQuery;
    TUBitBtn* BtnChoice;
    TUBitBtn* BtnExit;
    TUListview* LvResult;

    // The room picker (PickRoom unless a test gives another).
    TRoomPicker RoomPicker;

    bool Chosen() const { return ChosenFlag; }

    void BtnQueryClick();
    void BtnChoiceClick();
    void BtnSubAreaNameClick();
    void BtnExitClick() { close(); }

private:
    std::vector<TDeviceNode>& Rows;
    bool ChosenFlag = false;
};
