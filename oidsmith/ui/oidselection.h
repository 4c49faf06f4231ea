#pragma once

// The tree's selection, guarded: before the selected node changes, MayLeave
// is asked (the editor may hold edits), and a refusal leaves selection and
// current node where they were. A view's click arrives as a current-node
// change followed by one or more selects; once refused, the selects of the
// same gesture are refused too, until the next current-node change.

#include <QItemSelectionModel>

#include <functional>

class toidselectionmodel : public QItemSelectionModel
{
    Q_OBJECT
public:
    explicit toidselectionmodel(QAbstractItemModel* model, QObject* parent = nullptr);

    std::function<bool(const QModelIndex& target)> MayLeave;

    QModelIndex SelectedNode() const;
    // Selects (or, invalid, clears) without asking and without the
    // selection-change handlers of the owner (Quiet() tells them).
    void SelectQuietly(const QModelIndex& index);
    bool Quiet() const { return FQuiet; }

    void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override;
    void select(const QItemSelection& selection, SelectionFlags command) override;
    using QItemSelectionModel::select;

private:
    bool Allow(const QModelIndex& target);

    bool FQuiet = false;
    bool FRefusing = false;
};
