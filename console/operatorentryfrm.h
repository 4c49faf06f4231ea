// What the new- and modify-operator forms share: the operator's boxes (name,
// true name, password twice, contact, role) above an ok and a close button.
#pragma once

#include "console/consoleui.h"
#include "core/ui/bform.h"

class QRadioButton;

class TFrmOperatorEntry : public TbForm
{
    Q_OBJECT
public:
    TUEdit* edtOpeName;
    TUEdit* edtOpeTrueName;
    TUEdit* edtOpePwd;
    TUEdit* edtOpePwd2; // repeated password
    TUEdit* edtOpeLink;
    QRadioButton* rbManager;
    QRadioButton* rbOperator;

protected:
    // Enter moves on from the true name through to the ok button; the
    // derived form links the name box when it is editable.
    TFrmOperatorEntry(QWidget* parent, const TButtonCaption& ok, const TButtonCaption& close);

    TUBitBtn* OkButton;
    TUBitBtn* CloseButton;
};
