/*
 * Fills a picker's scalar list and module tree from Scalars and Modules, and maps selections back
 * to them. Each tree item stores its module and column positions in item data, so GroupOf and
 * ColumnOf index straight into Modules.
 */
#include "panels/settings/parampick.h"

#include <QComboBox>
#include <QTreeWidget>

namespace settings {

namespace {
// Module rows carry ColumnRole -1, while column rows carry their position in that module's
// Columns.
constexpr int GroupRole = Qt::UserRole;
constexpr int ColumnRole = Qt::UserRole + 1;
} // namespace

void TParamPick::Fill(QComboBox* list, QTreeWidget* tree) const
{
    list->clear();
    for (const TParam& p : Scalars)
        list->addItem(p.Label);
    // Nothing is selected after a fill.
    list->setCurrentIndex(-1);

    tree->clear();
    for (int g = 0; g < Modules.size(); ++g) {
        auto* root = new QTreeWidgetItem(tree, {Modules[g].Module.Label});
        root->setData(0, GroupRole, g);
        root->setData(0, ColumnRole, -1);
        for (int c = 0; c < Modules[g].Columns.size(); ++c) {
            auto* child = new QTreeWidgetItem(root, {Modules[g].Columns[c].Label});
            child->setData(0, GroupRole, g);
            child->setData(0, ColumnRole, c);
        }
    }
    tree->expandAll();
}

int TParamPick::GroupOf(const QTreeWidgetItem* item)
{
    return item->data(0, GroupRole).toInt();
}

int TParamPick::ColumnOf(const QTreeWidgetItem* item)
{
    return item->data(0, ColumnRole).toInt();
}

bool TParamPick::SelectColumn(QTreeWidget* tree, const QString& oid, int moduleIndex) const
{
    // Tree positions index Modules directly, so the tree must have been filled from this same
    // pick.
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* root = tree->topLevelItem(g);
        for (int c = 0; c < root->childCount(); ++c) {
            const TParam& p = Modules[g].Columns[c];
            if (p.Oid == oid && p.ModuleIndex == moduleIndex) {
                tree->setCurrentItem(root->child(c));
                return true;
            }
        }
    }
    return false;
}

int TParamPick::ScalarIndex(const QString& oid) const
{
    for (int i = 0; i < Scalars.size(); ++i)
        if (Scalars[i].Oid == oid)
            return i;
    // Returns -1 when no scalar has that oid; otherwise the first match wins.
    return -1;
}

QStringList TParamPick::ModuleLabels() const
{
    QStringList out;
    for (const TModuleColumns& m : Modules)
        out << m.Module.Label;
    return out;
}

QStringList TParamPick::ColumnOids(int module) const
{
    QStringList out;
    // An out-of-range module gives an empty list, since value() returns a default group.
    for (const TParam& p : Modules.value(module).Columns)
        out << p.Oid;
    return out;
}

QStringList TParamPick::ScalarOids() const
{
    QStringList out;
    for (const TParam& p : Scalars)
        out << p.Oid;
    return out;
}

} // namespace settings
