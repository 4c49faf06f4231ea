// The new-operator form ("新增操作员"): stays open for the next operator after
// each one added.
#pragma once

#include "core/ui/bform.h"

class TUEdit;
class TUBitBtn;
class QRadioButton;

class TFrmOpeNew : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmOpeNew(QWidget* parent = nullptr);

    TUEdit* edtOpeName;
    TUEdit* edtOpeTrueName;
    TUEdit* edtOpePwd;
    TUEdit* edtOpePwd2; // repeated password
    TUEdit* edtOpeLink;
    QRadioButton* rbManager;
    QRadioButton* rbOperator;
    TUBitBtn* btnAdd;
    TUBitBtn* btnClose;

    // At least one operator was added.
    bool Saved() const { return SavedAny; }

    void FormShow();
    void btnAddClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ClearBoxes();
    bool SavedAny = false;
};
