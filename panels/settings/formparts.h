// Pieces the settings forms share: the read-only device group, the bottom
// row of edit buttons, the device row a form is opened for, and the boxes
// and run-log lines of a save.
#pragma once

#include "core/base/globals.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QString>
#include <QVariantList>

class QDateTimeEdit;
class QHBoxLayout;

namespace settings {

struct TDeviceGroup
{
    TUGroupBox* Group = nullptr;
    TUEdit *EdtDeviceName = nullptr, *EdtAddress = nullptr, *EdtMAC = nullptr, *EdtTown = nullptr;
    QDateTimeEdit* calTime = nullptr;
    // Name, installation address, community, head-end room, installation date.
    void Show(const TMainNode& node) const;
};
// Captions of the MAC, room and date lines differ between the forms.
TDeviceGroup MakeDeviceGroup(QWidget* parent, const QString& title, const QString& macCaption,
                             const QString& townCaption, const QString& timeCaption,
                             int columns = 1);

struct TEditButtons
{
    TUBitBtn *BtnModify = nullptr, *BtnSave = nullptr, *BtnCancel = nullptr, *BtnClose = nullptr;
    QHBoxLayout* Row = nullptr;
    // View: modify on, save and cancel off; edit: the other way round.
    void SetEditing(bool editing) const;
};
TEditButtons MakeEditButtons(QWidget* parent, const char* closeName = "BtnClose");

// A labelled read-only or writable edit.
TUEdit* MakeEdit(QWidget* parent, const char* name, bool readOnly = false);
TULabel* MakeLabel(QWidget* parent, const char* name, const QString& text);

// The device row of id with its head-end room and kind label; false when
// the device is gone (node unchanged).
bool LoadDeviceNode(int id, TMainNode& node);

// Opens Form modally for the device of node, its row read again; nothing
// when the device is gone.
template <class Form>
void ExecForDevice(const TMainNode& node, QWidget* parent)
{
    TMainNode full = node;
    if (!LoadDeviceNode(node.Id, full))
        return;
    Form form(parent, full);
    form.exec();
}

// A box with the text of key (program title, OK).
void Say(const QString& key, const QString& defaultText, const QVariantList& args = {});
// A run-log line of key, formatted with args, without speech.
void LogLine(const QString& key, const QString& defaultText, const QVariantList& args);

// The logged-in operator's name.
QString OperatorName();

} // namespace settings

namespace settings {
// Lets the combo box take only the Enter key, so its text can only be picked.
void AcceptOnlyEnter(QWidget* combo);
} // namespace settings
