// The one-item editor of the language manager ("语言编辑").
#pragma once

#include "core/ui/bform.h"

class QLineEdit;
class TUBitBtn;
class TULabel;

class Tlngedit : public TbForm
{
    Q_OBJECT
public:
    Tlngedit(QWidget* parent, const QString& key, const QString& reference, const QString& current);

    TULabel* lngid; // tag 99: the key is never translated
    QLineEdit* lngold;
    QLineEdit* lngcur;
    TUBitBtn* btnOk;
    TUBitBtn* btnCancel;

    QString EditedText() const;
};
