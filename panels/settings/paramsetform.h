// What the device parameter and alarm threshold forms share: both edit one
// parameter of a device at a time, picked from a tree of module columns or a
// list of device-level scalars, under the buttons 修改/保存/取消/关闭. The
// parts locked outside editing are given by the form.
#pragma once

#include "core/ui/bform.h"
#include "panels/settings/formparts.h"
#include "panels/settings/mibcatalog.h"
#include "panels/settings/parampick.h"

#include <QList>

#include <functional>
#include <optional>

class QBoxLayout;
class QTreeWidgetItem;

class TParamSetForm : public TbForm
{
    Q_OBJECT
public:
    virtual void FormShow() = 0;
    void BtnModifyClick();
    virtual void BtnSaveClick() = 0;
    void BtnCancelClick();

    // Picks the tree node of column oid of module index, or the list item of
    // scalar oid, as the operator would; false when it is not offered.
    bool SelectColumn(const QString& oid, int moduleIndex);
    bool SelectScalar(const QString& oid);
    // The tree's module labels and each module's column OIDs.
    QStringList ModuleLabels() const { return Pick.ModuleLabels(); }
    QStringList ColumnOids(int module) const { return Pick.ColumnOids(module); }
    QStringList ScalarOids() const { return Pick.ScalarOids(); }

    bool Editing() const { return BtnSave->isEnabled(); }

    settings::TDeviceGroup Device;
    TUBitBtn *BtnModify = nullptr, *BtnSave = nullptr, *BtnCancel = nullptr, *BtnClose = nullptr;

protected:
    TParamSetForm(QWidget* owner, const TMainNode& node);
    // Adds the button row to column and wires the buttons, the tree's
    // current row (treeChange) and the list's pick (listChange). locked: the
    // parts enabled only while editing.
    void PlaceButtons(QBoxLayout* column, TUTreeView* tree, TUComboBox* list,
                      const QList<QWidget*>& locked,
                      std::function<void(QTreeWidgetItem*)> treeChange,
                      std::function<void()> listChange);
    // The group of a tree row and its column (-1 on a module row); false when
    // the row is none of the pick's.
    bool PickedRow(const QTreeWidgetItem* item, int& group, int& column) const;
    // Locks the parts and leaves editing.
    void ViewState();
    void showEvent(QShowEvent* event) override;

    TMainNode Node;
    settings::TEditButtons Buttons;
    settings::TParamPick Pick;
    std::optional<settings::TParam> Param;
    bool Shown = false; // FormShow ran

private:
    TUTreeView* Tree = nullptr;
    TUComboBox* List = nullptr;
    QList<QWidget*> Locked;
    std::function<void()> ListChange;
};
