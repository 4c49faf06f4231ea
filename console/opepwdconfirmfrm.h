// The password confirmation ("密码确认") that guards modifying and deleting
// operators: the logged-in operator types his password again.
#pragma once

#include "core/ui/bform.h"

class TUEdit;
class TUBitBtn;

class TFrmOpePwdComfirm : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmOpePwdComfirm(QWidget* parent = nullptr);

    TUEdit* edtPassword;
    TUBitBtn* btnConfirm;
    TUBitBtn* btnCancel;

    bool Confirmed() const { return Ok; }

    void FormShow();
    void btnConfirmClick();
    void btnCancelClick();

protected:
private:
    bool Ok = false;
};
