/*
 * Guards the tree's selection by sending every current-node change and every select through Allow,
 * which asks MayLeave only when the selected node would change. FRefusing carries one refusal
 * across the selects of the same gesture and is reset by each non-quiet setCurrentIndex. FQuiet
 * lets SelectQuietly skip the check entirely.
 */
#include "oidsmith/ui/oidselection.h"

toidselectionmodel::toidselectionmodel(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent)
{
}

QModelIndex toidselectionmodel::SelectedNode() const
{
    const QModelIndexList rows = selectedIndexes();
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

void toidselectionmodel::SelectQuietly(const QModelIndex& index)
{
    FQuiet = true;
    if (index.isValid()) {
        QItemSelectionModel::setCurrentIndex(index, ClearAndSelect | Rows);
    } else {
        QItemSelectionModel::clearSelection();
        QItemSelectionModel::clearCurrentIndex();
    }
    FQuiet = false;
}

bool toidselectionmodel::Allow(const QModelIndex& target)
{
    // Moving to the node that is already selected needs no question, so a second click on it never
    // prompts.
    if (FQuiet || target == SelectedNode())
        return true;
    if (FRefusing)
        return false;
    if (!MayLeave || MayLeave(target))
        return true;
    FRefusing = true;
    return false;
}

void toidselectionmodel::setCurrentIndex(const QModelIndex& index, SelectionFlags command)
{
    if (!FQuiet)
        FRefusing = false;
    // A current-node move without a selection change still starts leaving the
    // node when it is the first half of a click.
    if (!Allow(index))
        return;
    QItemSelectionModel::setCurrentIndex(index, command);
}

void toidselectionmodel::select(const QItemSelection& selection, SelectionFlags command)
{
    // The node selected afterwards (one node at most is ever selected).
    QModelIndex target = SelectedNode();
    // Works out which node would be selected afterwards: Clear empties it, Select takes the
    // selection's first index, Deselect empties it when it covers the selected node, and Toggle
    // flips it. For example, Toggle on a selection that contains the selected node leaves no node
    // selected.
    const QModelIndex first = selection.isEmpty() ? QModelIndex() : selection.indexes().first();
    const bool covers = target.isValid() && selection.contains(target);
    if (command & Clear)
        target = {};
    if (command & Select) {
        if (first.isValid())
            target = first;
    } else if ((command & Deselect) && covers) {
        target = {};
    } else if (command & Toggle) {
        target = covers ? QModelIndex() : first;
    }
    if (!Allow(target))
        return;
    QItemSelectionModel::select(selection, command);
}
