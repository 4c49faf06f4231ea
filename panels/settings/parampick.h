// The parameters a settings form offers: device-level scalars in a pick
// list and module columns in a tree, each tree row keeping its group and
// column index (column -1 on a module row).
#pragma once

#include "panels/settings/mibcatalog.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace settings {

struct TParamPick
{
    QList<TParam> Scalars;
    QList<TModuleColumns> Modules;

    // Fills the list and the tree, nothing picked in the list.
    void Fill(QComboBox* list, QTreeWidget* tree) const;
    // The group and column a tree row stands for.
    static int GroupOf(const QTreeWidgetItem* item);
    static int ColumnOf(const QTreeWidgetItem* item);
    // Makes the row of column oid at moduleIndex current; false when none.
    bool SelectColumn(QTreeWidget* tree, const QString& oid, int moduleIndex) const;
    // The list index of scalar oid, -1 when none.
    int ScalarIndex(const QString& oid) const;

    QStringList ModuleLabels() const;
    QStringList ColumnOids(int module) const;
    QStringList ScalarOids() const;
};

} // namespace settings
