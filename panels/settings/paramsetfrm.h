// The device parameter form: one writable parameter of a device at a time,
// a device-level scalar from a list or a module column from a tree, written
// with an INTEGER set behind the wait window.
#pragma once

#include "panels/settings/paramsetform.h"

class QTreeWidgetItem;

class TFrmConfigDeviceParameterSet : public TParamSetForm
{
    Q_OBJECT
public:
    TFrmConfigDeviceParameterSet(QWidget* owner, const TMainNode& node);

    void FormShow() override;
    void TvParameterChange(QTreeWidgetItem* item);
    void CboNodeParameterChange();
    void BtnSaveClick() override;

    QString TargetOid() const { return Target; }
    // The parameter selected, when one is.
    const settings::TParam* Current() const { return Param ? &*Param : nullptr; }

    QFrame* pnltop;
    TUGroupBox* grpParameter;
    TUTreeView* TvParameter;
    QFrame* pnlNodeParameter;
    TUComboBox* CboNodeParameter;
    TUGroupBox* grpParameterValue;
    TULabel *LblParameterName, *LblNewParameterValue;
    TUEdit *EdtParameterName, *EdtNewParameterValue;
    TUComboBox* CboNewParameterValue;
    TUMemo* MmoDescribe;

private:
    void SelectParameter(const settings::TParam& p, const QString& instance);

    QList<settings::TEnumItem> Items; // of the list shown
    QString Target;
};

// Opens the form modally for the device of node (its row read again).
void OpenDeviceParamSettings(const TMainNode& node, QWidget* parent);
