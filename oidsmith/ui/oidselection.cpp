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
    QModelIndex target = SelectedNode();
    if (command & Select) {
        if (!selection.isEmpty())
            target = selection.indexes().first();
    } else if (command & Clear) {
        target = {};
    }
    if (!Allow(target))
        return;
    QItemSelectionModel::select(selection, command);
}
