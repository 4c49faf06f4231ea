// The list forms of the plant (cities, rooms): one list, the buttons
// 新增/查询/修改/删除/退出 below it, changes allowed by the device right.
#pragma once

#include "core/ui/bform.h"

class IPlantTreeHost;
class TUBitBtn;
class TUGroupBox;
class TUListview;

class TPlantManForm : public TbForm
{
    Q_OBJECT
public:
    TUGroupBox* GroupBox1;
    TUBitBtn* BtnAdd = nullptr;
    TUBitBtn* BtnQuery = nullptr;
    TUBitBtn* BtnModify = nullptr;
    TUBitBtn* BtnDelete = nullptr;
    TUBitBtn* BtnExit = nullptr;

    void FormShow();
    virtual void LoadList() = 0;
    virtual void BtnAddClick() = 0;
    virtual void BtnQueryClick() = 0;
    virtual void BtnModifyClick() = 0;
    virtual void BtnDeleteClick() = 0;
    // Double click modifies, but only where the right allows it.
    void ListDblClick();

protected:
    // Makes the form and its group box; the subclass makes its list in
    // GroupBox1 and then calls PlaceList.
    TPlantManForm(QWidget* parent, IPlantTreeHost* trees, const char* name, const QString& caption,
                  const QString& groupTitle);
    // Makes the buttons after the list (so the tab order runs list first),
    // lays the form out and wires the buttons and the list's double click.
    void PlaceList(TUListview* list);
    void showEvent(QShowEvent* event) override;
    // Runs an add or modify form; a change reloads the list and the trees.
    template <class Form> void RunEditForm(Form& form)
    {
        form.exec();
        if (form.Done())
            ListChanged();
    }
    void ListChanged();

    IPlantTreeHost* Trees;

private:
    bool ShownOnce = false;
};
