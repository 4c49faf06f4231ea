// The operator list ("操作员管理"): new, search, modify and delete operators.
// A manager manages everyone; any other operator only modifies himself.
#pragma once

#include "core/ui/bform.h"

class TUBitBtn;
class TUListview;

class TFrmOpeMan : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmOpeMan(QWidget* parent = nullptr);

    TUListview* lvOpe;
    TUBitBtn* btnNew;
    TUBitBtn* btnSearch;
    TUBitBtn* btnModify;
    TUBitBtn* btnDelete;
    TUBitBtn* btnClose;

    void FormShow();
    void LoadOperators();
    void btnNewClick();
    void btnSearchClick();
    void btnModifyClick();
    void btnDeleteClick();
    void btnCloseClick();
    void lvOpeDblClick() { btnModifyClick(); }

protected:
private:
    // The password confirmation, modal.
    bool ConfirmPassword();
};
