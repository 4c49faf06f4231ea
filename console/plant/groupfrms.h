// Device groups: the management form "分组管理" with the groups and their
// members, the add and modify forms (a name and the devices checked) and the
// group picker.
#pragma once

#include "console/plant/plantstore.h"
#include "core/ui/bform.h"

#include <vector>

class IPlantTreeHost;
class QSplitter;
class TUBitBtn;
class TUEdit;
class TUGroupBox;
class TUListview;

class TFrmSevDeviceManage : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmSevDeviceManage(QWidget* parent = nullptr, IPlantTreeHost* trees = nullptr);

    TUListview* LvManage;
    QSplitter* SpLeft;
    TUListview* LvDevice;
    TUBitBtn* BtnAdd;
    TUBitBtn* BtnQuery;
    TUBitBtn* BtnModify;
    TUBitBtn* BtnDelete;
    TUBitBtn* BtnExit;

    void FormShow();
    void LoadGroups();
    void LoadMembers(int netId);
    void LvManageClick();
    void BtnAddClick();
    void BtnQueryClick();
    void BtnModifyClick();
    void LvManageDblClick();
    void BtnDeleteClick();

protected:
private:
    void FillGroups(const std::vector<TRingNet>& rows);
    // Selects the group's item when it is listed.
    void SelectGroup(int netId);
    IPlantTreeHost* Trees;
};

// The components of the add and modify forms.
class TFrmSevDeviceEdit : public TbForm
{
    Q_OBJECT
public:
    TUEdit* edtName;
    TUBitBtn* BtnOK;
    TUBitBtn* BtnExit;
    TUListview* lvDevice;

    virtual void BtnOKClick() = 0;
    // The ids of the checked devices, in list order.
    std::vector<int> CheckedIds() const;

protected:
    TFrmSevDeviceEdit(QWidget* parent, const char* name, const QString& caption);
    void AddDevices(const std::vector<TPlantDevice>& rows, bool checked);
};

class TFrmSevDeviceAdd : public TFrmSevDeviceEdit
{
    Q_OBJECT
public:
    explicit TFrmSevDeviceAdd(QWidget* parent = nullptr);
    void FormShow();
    void BtnOKClick() override;
    // The new group's NetId, or -1.
    int Result() const { return NewNetId; }

protected:
private:
    int NewNetId = -1;
};

class TFrmSevDeviceModify : public TFrmSevDeviceEdit
{
    Q_OBJECT
public:
    TFrmSevDeviceModify(QWidget* parent, int netId);
    void FormShow();
    void BtnOKClick() override;
    bool Changed() const { return WasChanged; }

protected:
private:
    int NetId;
    bool WasChanged = false;
};

class TFrmSevDeviceQuery : public TbForm
{
    Q_OBJECT
public:
    TFrmSevDeviceQuery(QWidget* parent, std::vector<TRingNet>& chosen);

    TUGroupBox* GroupBox1;
    TUEdit* edtName;
    TUBitBtn* BtnQuery;
    TUBitBtn* BtnChoice;
    TUBitBtn* BtnExit;
    TUGroupBox* GroupBox2;
    TUListview* LvManage;

    void BtnQueryClick();
    void BtnChoiceClick();
    bool Chosen() const { return WasChosen; }

private:
    std::vector<TRingNet>& Result;
    bool WasChosen = false;
};
