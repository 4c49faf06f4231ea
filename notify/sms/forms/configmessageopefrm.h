// The recipient forms: TFrmConfigMessageOpeNew adds a person to a module's
// alarm messages, TFrmConfigMessageOpeModify changes one; both share the
// boxes, the checks and the save of TFrmConfigMessageOpeEntry. Open them with
// OpenConfigMessageOpeNew / OpenConfigMessageOpeModify, which say whether a
// save was made.
#pragma once

#include "core/ui/bform.h"
#include "notify/sms/forms/phonerules.h"
#include "notify/sms/forms/recipientstore.h"

class QRadioButton;
class TUBitBtn;
class TUCheckListBox;
class TUEdit;
class TUGroupBox;
class TULabel;
class QToolButton;

class TFrmConfigMessageOpeEntry : public TbForm
{
    Q_OBJECT
public:
    TUEdit* edtOpeTrueName;
    QRadioButton* rbtnPhone1;
    TUEdit* edtOpePhone1;
    QRadioButton* rbtnPhone2;
    TUEdit* edtOpePhone2_01;
    TUEdit* edtOpePhone2_02;
    TUEdit* edtOpePhone2_03;
    TUEdit* edtOpeLink;
    TUGroupBox* grpAlarm;
    TUCheckListBox* chklstAlarm;
    TUBitBtn* btnModify;
    TUBitBtn* btnCancel;

    bool Saved() const { return SavedFlag; }
    const TObjAlarmModule& Module() const { return ModuleOf; }

    // Checks and saves; the form closes after a save.
    void btnModifyClick();

protected:
    TFrmConfigMessageOpeEntry(QWidget* parent, const TObjAlarmModule& module, bool modify);
    // Fills chklstAlarm from the alarm states.
    void FillAlarmStates();
    // Shows a person's name, phone and contact: the mobile number for type
    // "0" or none, else the three parts of the other number.
    void ShowPerson(const TObjAlarmOpe& person);

    TObjAlarmModule ModuleOf;
    bool Modify;
    bool SavedFlag = false;
    // The person the rows were found by (the modify form's person).
    QString OldName, OldPhone;
    int OldPhoneType = 0;
    QToolButton* SearchButton = nullptr;
};

class TFrmConfigMessageOpeNew : public TFrmConfigMessageOpeEntry
{
    Q_OBJECT
public:
    TFrmConfigMessageOpeNew(QWidget* parent, const TObjAlarmModule& module);
    QToolButton* sBtnSearch;
    // Opens the search and fills the form with the person chosen.
    void sBtnSearchClick();
    // What the search gives back (tests call it directly).
    void TakePerson(const TObjAlarmOpe& person);
};

class TFrmConfigMessageOpeModify : public TFrmConfigMessageOpeEntry
{
    Q_OBJECT
public:
    TFrmConfigMessageOpeModify(QWidget* parent, const TObjAlarmOpe& person,
                               const TObjAlarmModule& module);
};

// Modal; true when a save was made.
bool OpenConfigMessageOpeNew(QWidget* owner, const TObjAlarmModule& module);
bool OpenConfigMessageOpeModify(QWidget* owner, const TObjAlarmOpe& person,
                                const TObjAlarmModule& module);
