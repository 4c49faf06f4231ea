// The common parameter settings: one writable parameter of the common branch
// at a time, sent as a set job behind the wait window; class one also edits
// the device's multicast address table.
#pragma once

#include "core/ui/bform.h"
#include "panels/settings/commonvalues.h"
#include "panels/settings/formparts.h"
#include "panels/settings/mibcatalog.h"

#include <optional>

class QStackedWidget;
class QTableWidget;

class TFrmConfigCommonSet : public TbForm
{
    Q_OBJECT
public:
    TFrmConfigCommonSet(QWidget* owner, const TMainNode& node, int deviceClass);

    void FormShow();
    void CboParameterSetChange();
    void BtnModifyClick();
    void BtnSaveClick();
    void BtnCancelClick();

    bool Editing() const { return BtnSave->isEnabled(); }
    QString TargetOid() const { return Target; }
    int Class() const { return DeviceClass; }
    // Selects the parameter of that name (without case); false when not listed.
    bool SelectParameter(const QString& name);
    // The grid's lines as they stand.
    QList<settings::TMulticastLine> GridLines() const;
    bool AddressesEditable() const { return AddressEditable; }

    QFrame* pnlTop;
    settings::TDeviceGroup Device;
    TUComboBox* CboParameterSet;
    TUEdit* EdtParameterName;
    QStackedWidget* NBNewValue;
    TUGroupBox *grpAnalogParameter, *grpDiscreteParameter;
    TUEdit* EdtAnalogName;
    TUComboBox* CboDiscreteName;
    QTableWidget* dgMulticastAddress = nullptr; // class one
    TUMemo* MmoDescription;
    TUBitBtn *BtnModify, *BtnSave, *BtnCancel, *BtnExit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ViewState();
    void SetAddressEditable(bool editable);
    void AddressEdited(int row, int column);
    void SaveScalar();
    void SaveMulticast();
    void Done(bool ok, const QVariantList& args);
    bool IsMulticastColumn() const;

    TMainNode Node;
    int DeviceClass;
    settings::TEditButtons Buttons;
    QList<settings::TParam> Params;
    std::optional<settings::TParam> Param;
    QList<settings::TEnumItem> Items;
    QString Target;
    bool AddressEditable = false;
    bool Loading = false;
    bool Shown = false;
};

class TFrmConfigCommonOneSet : public TFrmConfigCommonSet
{
    Q_OBJECT
public:
    TFrmConfigCommonOneSet(QWidget* owner, const TMainNode& node);
};

class TFrmConfigCommonTwoSet : public TFrmConfigCommonSet
{
    Q_OBJECT
public:
    TFrmConfigCommonTwoSet(QWidget* owner, const TMainNode& node);
};

// Shows the settings form of the device's class modally; nothing when the
// device row is gone.
void OpenDeviceCommonSettings(const TMainNode& node, QWidget* parent);
