// The modify-operator form ("修改操作员") for one operator record.
#pragma once

#include "core/base/globals.h"
#include "core/ui/bform.h"

class TUEdit;
class TUBitBtn;
class QRadioButton;

class TFrmOpeModify : public TbForm
{
    Q_OBJECT
public:
    TFrmOpeModify(QWidget* parent, const TFRecNode& record);

    TUEdit* edtOpeName; // read-only
    TUEdit* edtOpeTrueName;
    TUEdit* edtOpePwd;
    TUEdit* edtOpePwd2;
    TUEdit* edtOpeLink;
    QRadioButton* rbManager;
    QRadioButton* rbOperator;
    TUBitBtn* btnModify;
    TUBitBtn* btnCancel;

    bool Saved() const { return SavedOnce; }

    void FormShow();
    void btnModifyClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFRecNode Record;
    bool SavedOnce = false;
    bool ShownOnce = false;
};
