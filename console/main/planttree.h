// The plant tree (areas, head-end rooms, device kinds, devices and the
// generic "other" devices) and the group tree (device groups and their
// members). Every node carries a TMainNode; a node's children are read from
// the database when it is first expanded, so a plant of any size opens at
// once and only the branches the operator opens are read.
#pragma once

#include "core/ui/treehelpers.h"

#include <QIcon>
#include <QObject>
#include <QSet>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

class TPlantTrees : public QObject, public IPlantTreeHost
{
    Q_OBJECT
public:
    TPlantTrees(QTreeWidget* plant, QTreeWidget* groups, QObject* parent = nullptr);

    QTreeWidget* PlantTree() const { return Plant; }
    QTreeWidget* GroupTree() const { return Groups; }

    // Rebuild the trees (after administrative changes). The branches the
    // operator had open are read again and stay open; on the first build
    // the areas and the other devices are open.
    void RebuildPlant();
    void RebuildGroups();

    // Reloads one plant node: its children are read again when it is
    // expanded again (at once).
    void RefreshNode(QTreeWidgetItem* node);

    // The lazy loaders (also run by expanding the node).
    void ExpandPlantNode(QTreeWidgetItem* node);
    void ExpandGroupNode(QTreeWidgetItem* node);
    void LoadRoomNodes(QTreeWidgetItem* area);
    void LoadKindNodes(QTreeWidgetItem* room);
    void LoadDeviceNodes(QTreeWidgetItem* kind);
    void LoadOtherDeviceNodes(QTreeWidgetItem* root);
    void LoadGroupMembers(QTreeWidgetItem* group);

    // IPlantTreeHost
    QList<QTreeWidgetItem*> AreaRoots() override { return FAreaNodes; }
    QTreeWidgetItem* OtherDevicesRoot() override { return FOtherTypeNode; }
    void DeleteOtherDevicesRoot() override;
    void LoadAreaNodes(int nodeKind) override;
    QList<QTreeWidgetItem*> GroupRoots() override { return FGroupNodes; }
    void LoadGroupNodes(int nodeKind) override;
    // The branches open now, plus (plant) the other devices always and the
    // areas on the first build.
    TExpandFilter AreaExpandFilter() override;
    TExpandFilter GroupExpandFilter() override;

    // The node's path of kinds and keys ("0:3/2:7"), which survives a
    // rebuild.
    static QString NodePath(const QTreeWidgetItem* node);

private:
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, QTreeWidget* tree, int kind,
                             const QString& key, const QString& caption, int image,
                             bool expandable);
    QSet<QString> ExpandedPaths(QTreeWidget* tree) const;

    QTreeWidget* Plant;
    QTreeWidget* Groups;
    QList<QTreeWidgetItem*> FAreaNodes;
    QTreeWidgetItem* FOtherTypeNode = nullptr;
    QList<QTreeWidgetItem*> FGroupNodes;
    bool PlantBuilt = false;
    const QIcon FolderImage;
    const QIcon DeviceImage;
};
