// The new-operator form ("新增操作员"): stays open for the next operator after
// each one added.
#pragma once

#include "console/operatorentryfrm.h"

class TUBitBtn;

class TFrmOpeNew : public TFrmOperatorEntry
{
    Q_OBJECT
public:
    explicit TFrmOpeNew(QWidget* parent = nullptr);

    TUBitBtn* btnAdd;
    TUBitBtn* btnClose;

    // At least one operator was added.
    bool Saved() const { return SavedAny; }

    void FormShow();
    void btnAddClick();
    void btnCloseClick();

protected:
private:
    void ClearBoxes();
    bool SavedAny = false;
};
