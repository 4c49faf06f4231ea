// The device list ("设备管理"): the live devices of the plant, with adding
// (through the address-range search), modification and deletion.
#pragma once

#include "core/ui/bform.h"

class TUBitBtn;
class TUListview;

class TFrmDeviceMan : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmDeviceMan(QWidget* parent = nullptr);

    TUListview* LvDeviceList;
    TUBitBtn* BtnAdd;
    TUBitBtn* BtnQuery;
    TUBitBtn* BtnModify;
    TUBitBtn* BtnDelete;
    TUBitBtn* BtnExit;

    void FormShow();
    void LoadDeviceList();
    void BtnAddClick();
    void BtnQueryClick();
    void BtnModifyClick();
    void BtnDeleteClick();
    void BtnExitClick() { close(); }

protected:
};
