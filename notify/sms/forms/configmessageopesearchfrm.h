// The search of the new-recipient form: finds people already notified
// elsewhere, one per distinct number, and hands the one chosen back.
#pragma once

#include "core/ui/bform.h"
#include "notify/sms/forms/recipientstore.h"

class TUBitBtn;
class TUCheckBox;
class TUEdit;
class TUGroupBox;
class TUListview;

class TFrmConfigMessageOpeSearch : public TbForm
{
    Q_OBJECT
public:
    // chosen receives the person selected.
    TFrmConfigMessageOpeSearch(QWidget* parent, QList<TObjAlarmOpe>& chosen);

    TUCheckBox* chkOpeTrueName;
    TUCheckBox* chkOpePhone;
    TUCheckBox* chkOpeLink;
    TUEdit* edtOpeTrueName;
    TUEdit* edtOpePhone;
    TUEdit* edtOpeLink;
    TUBitBtn* btnSearch;
    TUBitBtn* btnSelect;
    TUBitBtn* btnCancel;
    TUListview* lvOpe;

    bool Selected() const { return SelectedFlag; }

    void btnSearchClick();
    void btnSelectClick();

private:
    QList<TObjAlarmOpe>& Chosen;
    bool SelectAllowed = true;
    bool SelectedFlag = false;
};
