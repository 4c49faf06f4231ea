// The alarm threshold form: for an analog parameter its four thresholds,
// deadband and alarm enables; for a discrete one the level of each alarm
// value. A save writes the device's property table in one request and, once
// the device accepted it, the station's copy.
#pragma once

#include "panels/settings/paramsetform.h"
#include "panels/settings/propertywrite.h"

class QStackedWidget;
class QTableWidget;
class QTreeWidgetItem;

class TFrmConfigDeviceAlarmParameterSet : public TParamSetForm
{
    Q_OBJECT
public:
    TFrmConfigDeviceAlarmParameterSet(QWidget* owner, const TMainNode& node);

    void FormShow() override;
    void tvParameterChange(QTreeWidgetItem* item);
    void cboNodeChange();
    void BtnSaveClick() override;

    QString FullOid() const { return ParameterOid; }
    // The level pick list (first entry level 1).
    QStringList LevelTexts() const;
    // Picks the level of grid line row.
    void SetLineLevel(int row, int level);

    QFrame* pnlParmeter;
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

private:
    void Choose(const settings::TParam& p, const QString& fullOid, int moduleId);
    void ShowProperty();
    void SaveAnalog();
    void SaveDiscrete();

    QString ParameterOid;
    int ModuleId = -99;
    int Divisor = 1;
    settings::TAnalogProperty Analog;
    QList<settings::TDiscreteProperty> Discrete;
};

void OpenDeviceAlarmSettings(const TMainNode& node, QWidget* parent);
