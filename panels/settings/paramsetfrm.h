// The device parameter form: one writable parameter of a device at a time,
// a device-level scalar from a list or a module column from a tree, written
// with an INTEGER set behind the wait window.
#pragma once

#include "core/ui/bform.h"
#include "panels/settings/formparts.h"
#include "panels/settings/mibcatalog.h"
#include "panels/settings/parampick.h"

#include <optional>

class QTreeWidgetItem;

class TFrmConfigDeviceParameterSet : public TbForm
{
    Q_OBJECT
public:
    TFrmConfigDeviceParameterSet(QWidget* owner, const TMainNode& node);

    void FormShow();
    void TvParameterChange(QTreeWidgetItem* item);
    void CboNodeParameterChange();
    void BtnModifyClick();
    // Picks the tree node of column oid of module index, or the list item of
    // scalar oid, as the operator would; false when it is not offered.
    bool SelectColumn(const QString& oid, int moduleIndex);
    bool SelectScalar(const QString& oid);
    // The tree's module labels and each module's column OIDs.
    QStringList ModuleLabels() const { return Pick.ModuleLabels(); }
    QStringList ColumnOids(int module) const { return Pick.ColumnOids(module); }
    QStringList ScalarOids() const { return Pick.ScalarOids(); }
    void BtnSaveClick();
    void BtnCancelClick();

    bool Editing() const { return BtnSave->isEnabled(); }
    QString TargetOid() const { return Target; }
    // The parameter selected, when one is.
    const settings::TParam* Current() const { return Param ? &*Param : nullptr; }

    QFrame* pnltop;
    settings::TDeviceGroup Device;
    TUGroupBox* grpParameter;
    TUTreeView* TvParameter;
    QFrame* pnlNodeParameter;
    TUComboBox* CboNodeParameter;
    TUGroupBox* grpParameterValue;
    TULabel *LblParameterName, *LblNewParameterValue;
    TUEdit *EdtParameterName, *EdtNewParameterValue;
    TUComboBox* CboNewParameterValue;
    TUMemo* MmoDescribe;
    TUBitBtn *BtnModify, *BtnSave, *BtnCancel, *BtnClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SelectParameter(const settings::TParam& p, const QString& instance);
    void ViewState();

    TMainNode Node;
    settings::TEditButtons Buttons;
    settings::TParamPick Pick;
    std::optional<settings::TParam> Param;
    QList<settings::TEnumItem> Items; // of the list shown
    QString Target;
    bool Shown = false;
};

// Opens the form modally for the device of node (its row read again).
void OpenDeviceParamSettings(const TMainNode& node, QWidget* parent);
