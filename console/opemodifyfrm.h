// The modify-operator form ("修改操作员") for one operator record.
#pragma once

#include "console/operatorentryfrm.h"
#include "core/base/globals.h"

class TUBitBtn;

class TFrmOpeModify : public TFrmOperatorEntry
{
    Q_OBJECT
public:
    TFrmOpeModify(QWidget* parent, const TFRecNode& record);

    TUBitBtn* btnModify;
    TUBitBtn* btnCancel;

    // True once a modify has succeeded; the operator list reloads only then.
    bool Saved() const { return SavedOnce; }

    void FormShow();
    void btnModifyClick();
    void btnCancelClick();

protected:
private:
    TFRecNode Record;
    bool SavedOnce = false;
};
