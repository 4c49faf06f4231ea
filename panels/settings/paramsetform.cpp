/*
 * Shared base of the parameter forms. PlaceButtons stores the tree, the list, the locked parts and
 * the list callback, and wires the buttons. The first show runs the derived FormShow. Modify
 * unlocks the parts, while Cancel or ViewState locks them again. SelectColumn and SelectScalar
 * drive the pick the way an operator's click would.
 */
#include "panels/settings/paramsetform.h"

#include <QBoxLayout>
#include <QComboBox>

using namespace settings;

TParamSetForm::TParamSetForm(QWidget* owner, const TMainNode& node) : TbForm(owner), Node(node) {}

void TParamSetForm::PlaceButtons(QBoxLayout* column, TUTreeView* tree, TUComboBox* list,
                                 const QList<QWidget*>& locked,
                                 std::function<void(QTreeWidgetItem*)> treeChange,
                                 std::function<void()> listChange)
{
    Tree = tree;
    List = list;
    Locked = locked;
    // Kept as a member, not only inside the signal lambda, because SelectScalar calls it directly.
    ListChange = std::move(listChange);
    Buttons = MakeEditButtons(this);
    BtnModify = Buttons.BtnModify;
    BtnSave = Buttons.BtnSave;
    BtnCancel = Buttons.BtnCancel;
    BtnClose = Buttons.BtnClose;
    column->addLayout(Buttons.Row);

    connect(tree, &QTreeWidget::currentItemChanged, this,
            [change = std::move(treeChange)](QTreeWidgetItem* item) { change(item); });
    connect(list, &QComboBox::activated, this, [this] { ListChange(); });
    connect(BtnModify, &QPushButton::clicked, this, [this] { BtnModifyClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
}

void TParamSetForm::showEvent(QShowEvent* event)
{
    // Shown is set by the derived FormShow, so later shows keep the loaded pick and any edit in
    // progress.
    if (!Shown)
        FormShow();
    TbForm::showEvent(event);
}

void TParamSetForm::ViewState()
{
    for (QWidget* w : Locked)
        w->setEnabled(false);
    Buttons.SetEditing(false);
    BtnModify->setFocus();
}

void TParamSetForm::BtnModifyClick()
{
    for (QWidget* w : Locked)
        w->setEnabled(true);
    Buttons.SetEditing(true);
    Tree->setFocus();
}

void TParamSetForm::BtnCancelClick()
{
    ViewState();
}

bool TParamSetForm::PickedRow(const QTreeWidgetItem* item, int& group, int& column) const
{
    if (!item)
        return false;
    group = TParamPick::GroupOf(item);
    column = TParamPick::ColumnOf(item);
    // Only the group is range-checked here; callers test column < 0 to tell a module row.
    return group >= 0 && group < Pick.Modules.size();
}

bool TParamSetForm::SelectColumn(const QString& oid, int moduleIndex)
{
    return Pick.SelectColumn(Tree, oid, moduleIndex);
}

bool TParamSetForm::SelectScalar(const QString& oid)
{
    const int i = Pick.ScalarIndex(oid);
    if (i < 0)
        return false;
    // setCurrentIndex does not emit activated, so the list callback is called by hand to act as
    // the operator's pick.
    List->setCurrentIndex(i);
    ListChange();
    return true;
}
