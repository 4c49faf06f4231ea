// The head-end rooms: the list form "机房列表", the add and modify forms and
// the room picker the device forms choose a room with.
#pragma once

#include "console/plant/plantmanform.h"
#include "core/base/globals.h"
#include "core/ui/bform.h"

#include <vector>

class IPlantTreeHost;
class TUBitBtn;
class TUComboBox;
class TUEdit;
class TUGroupBox;
class TULabel;
class TUListview;

// The columns of a room list (the network type column has width 0).
void SetRoomColumns(TUListview* list, const QString& first);
void FillRoomList(TUListview* list, const std::vector<TSubAreaNode>& rows);

class TFrmTownAdd;
class TFrmTownQuery;
class TFrmTownModify;
using TRoomManForm = TPlantManFormOf<TSubAreaNode, TFrmTownAdd, TFrmTownQuery, TFrmTownModify>;

class TFrmTownMan : public TRoomManForm
{
    Q_OBJECT
public:
    explicit TFrmTownMan(QWidget* parent = nullptr, IPlantTreeHost* trees = nullptr);

    TUListview* LvTownlist;

    void LvTownlistDblClick() { ListDblClick(); }
};

// The components of the add and modify forms.
class TFrmTownEdit : public TbForm
{
    Q_OBJECT
public:
    TUEdit* EdtTown;
    TUEdit* EdtCity;
    TUBitBtn* BtnAreaName;
    TUEdit* EdtScope;
    TULabel* LblNetType;
    TUComboBox* CboNetType;
    TUBitBtn* BtnOK;
    TUBitBtn* BtnCancel;
    TUBitBtn* BtnExit;

    virtual void BtnOKClick() = 0;
    // The area picker; a chosen area goes into EdtCity and the room's area.
    void BtnAreaNameClick();
    void BtnCancelClick();
    bool Done() const { return Changed; }

protected:
    TFrmTownEdit(QWidget* parent, const char* name, const QString& caption);
    bool Changed = false;
    int AreaId = 0;
};

class TFrmTownAdd : public TFrmTownEdit
{
    Q_OBJECT
public:
    explicit TFrmTownAdd(QWidget* parent = nullptr);
    void BtnOKClick() override;
};

class TFrmTownModify : public TFrmTownEdit
{
    Q_OBJECT
public:
    TFrmTownModify(QWidget* parent, const TSubAreaNode& room);
    void BtnOKClick() override;

private:
    TSubAreaNode Room;
};

class TFrmTownQuery : public TbForm
{
    Q_OBJECT
public:
    // Chosen rooms are appended to chosen, in list order; the last is the
    // room a device form takes.
    TFrmTownQuery(QWidget* parent, std::vector<TSubAreaNode>& chosen);

    TUGroupBox* GroupBox1;
    TUEdit* EdtTown;
    TUEdit* EdtCity;
    TUEdit* EdtScope;
    TUComboBox* CboNetType;
    TUBitBtn* BtnQuery;
    TUBitBtn* BtnAreaName;
    TUGroupBox* GroupBox2;
    TUListview* LvTownlist;
    TUBitBtn* BtnChoice;
    TUBitBtn* BtnExit;

    void BtnQueryClick();
    void BtnAreaNameClick();
    void BtnChoiceClick();
    bool Chosen() const { return WasChosen; }

protected:
private:
    std::vector<TSubAreaNode>& Result;
    bool WasChosen = false;
};
