// The alarm threshold form: for an analog parameter its four thresholds,
// deadband and alarm enables; for a discrete one the level of each alarm
// value. A save writes the device's property table in one request and, once
// the device accepted it, the station's copy.
#pragma once

#include "core/ui/bform.h"
#include "panels/settings/formparts.h"
#include "panels/settings/mibcatalog.h"
#include "panels/settings/parampick.h"
#include "panels/settings/propertywrite.h"

#include <optional>

class QStackedWidget;
class QTableWidget;
class QTreeWidgetItem;

class TFrmConfigDeviceAlarmParameterSet : public TbForm
{
    Q_OBJECT
public:
    TFrmConfigDeviceAlarmParameterSet(QWidget* owner, const TMainNode& node);

    void FormShow();
    void tvParameterChange(QTreeWidgetItem* item);
    void cboNodeChange();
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
    QString FullOid() const { return ParameterOid; }
    // The level pick list (first entry level 1).
    QStringList LevelTexts() const;
    // Picks the level of grid line row.
    void SetLineLevel(int row, int level);

    QFrame* pnlParmeter;
    settings::TDeviceGroup Device;
    TUGroupBox* grpNode;
    TUTreeView* tvParameter;
    TUComboBox* cboNode;
    QStackedWidget* NbClient;
    TUGroupBox *grpAnalogParameter, *grpDiscreteParameter, *grpModuleParameter;
    TUEdit *EdtParameterName, *EdtHIHIValue, *EdtLOLOValue, *EdtDeadValue, *EdtHIValue, *EdtLOValue,
        *EdtModuleName;
    TUCheckBox *ChkLOLOValue, *ChkLOValue, *ChkHIValue, *ChkHIHIValue;
    TUMemo *MmoAnalogDescribe, *MmoDiscreteDescribe;
    QTableWidget* grdDiscrete;
    TUBitBtn *BtnModify, *BtnSave, *BtnCancel, *BtnClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Choose(const settings::TParam& p, const QString& fullOid, int moduleId);
    void ShowProperty();
    void SaveAnalog();
    void SaveDiscrete();
    void ViewState();

    TMainNode Node;
    settings::TEditButtons Buttons;
    settings::TParamPick Pick;
    std::optional<settings::TParam> Param;
    QString ParameterOid;
    int ModuleId = -99;
    int Divisor = 1;
    settings::TAnalogProperty Analog;
    QList<settings::TDiscreteProperty> Discrete;
    bool Shown = false;
};

void OpenDeviceAlarmSettings(const TMainNode& node, QWidget* parent);
