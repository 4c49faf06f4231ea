// The areas (cities): the list form "城市管理", the add and modify forms and
// the area picker the room forms choose an area with.
#pragma once

#include "console/plant/plantmanform.h"
#include "core/base/globals.h"
#include "core/ui/bform.h"

#include <vector>

class IPlantTreeHost;
class TUBitBtn;
class TUEdit;
class TUGroupBox;
class TULabel;
class TUListview;

// The columns "城市编号", "城市名称", "所属地区", "管辖范围".
void FillAreaList(TUListview* list, const std::vector<TAreaNode>& rows);

class TFrmAreaNew;
class TFrmAreaQuery;
class TFrmAreaModify;
using TAreaManForm = TPlantManFormOf<TAreaNode, TFrmAreaNew, TFrmAreaQuery, TFrmAreaModify>;

class TFrmAreaMan : public TAreaManForm
{
    Q_OBJECT
public:
    // trees: the main window's trees, rebuilt after a change (may be null).
    explicit TFrmAreaMan(QWidget* parent = nullptr, IPlantTreeHost* trees = nullptr);

    TUListview* LvCitylist;

    void LvCitylistDblClick() { ListDblClick(); }
};

// The boxes and buttons of the add and modify forms.
class TFrmAreaEdit : public TbForm
{
    Q_OBJECT
public:
    TUEdit* EdtCity;
    TUEdit* EdtArea;
    TUEdit* EdtScope;
    TUBitBtn* BtnOK;
    TUBitBtn* BtnCancel;
    TUBitBtn* BtnExit;

    virtual void BtnOKClick() = 0;
    void BtnCancelClick();
    // The area was added or changed.
    bool Done() const { return Changed; }

protected:
    TFrmAreaEdit(QWidget* parent, const char* name, const QString& caption);
    // The two required boxes ("" fails, blanks pass).
    bool InputPasses();
    bool Changed = false;
};

class TFrmAreaNew : public TFrmAreaEdit
{
    Q_OBJECT
public:
    explicit TFrmAreaNew(QWidget* parent = nullptr);
    void BtnOKClick() override;
};

class TFrmAreaModify : public TFrmAreaEdit
{
    Q_OBJECT
public:
    TFrmAreaModify(QWidget* parent, const TAreaNode& area);
    void BtnOKClick() override;

private:
    TAreaNode Area;
};

class TFrmAreaQuery : public TbForm
{
    Q_OBJECT
public:
    // Chosen areas are appended to chosen, in list order.
    TFrmAreaQuery(QWidget* parent, std::vector<TAreaNode>& chosen);

    TUGroupBox* GroupBox1;
    TUEdit* EdtCity;
    TUEdit* EdtArea;
    TUEdit* EdtScope;
    TUBitBtn* BtnQuery;
    TUGroupBox* GroupBox2;
    TUListview* LvCitylist;
    TUBitBtn* BtnChoice;
    TUBitBtn* BtnExit;

    void BtnQueryClick();
    void BtnChoiceClick();
    bool Chosen() const { return WasChosen; }

protected:
private:
    std::vector<TAreaNode>& Result;
    bool WasChosen = false;
};
