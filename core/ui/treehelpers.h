// The plant tree and the group tree: nodes carry a TMainNode (owned by the
// item), children are loaded when a node is expanded, and a placeholder child
// keeps a node expandable until then.
#pragma once

#include "core/base/globals.h"

#include <QList>
#include <QTreeWidget>

#include <functional>
#include <memory>

// The node's data; nullptr when it has none.
TMainNode* NodeData(const QTreeWidgetItem* item);
// Attaches data to the node, freeing what it carried before.
void SetNodeData(QTreeWidgetItem* item, std::unique_ptr<TMainNode> data);
// Frees the node's data and detaches it.
void FreeNodeData(QTreeWidgetItem* item);

// Adds to parent a child without text carrying a placeholder node (kind 5,
// empty key, not loaded). A null parent adds a top-level item to tree.
QTreeWidgetItem* AddPlaceholderNode(QTreeWidgetItem* parent, QTreeWidget* tree);
// Frees the data of the node's first child, then deletes all its children.
void ClearNodeChildren(QTreeWidgetItem* node);
// From the last child to the first: the child's own children the same way,
// then the child's data, then the child.
void FreeChildNodes(QTreeWidgetItem* node);

using TExpandFilter = std::function<bool(const QTreeWidgetItem*)>;

// What the two refreshes need of the main window.
class IPlantTreeHost
{
public:
    virtual ~IPlantTreeHost() = default;
    virtual QList<QTreeWidgetItem*> AreaRoots() = 0;
    // The root of the other devices, or nullptr.
    virtual QTreeWidgetItem* OtherDevicesRoot() = 0;
    // Deletes that root (its children are already freed) and forgets it.
    virtual void DeleteOtherDevicesRoot() = 0;
    // Reloads the area roots with node kind 0 (and the other-devices root).
    virtual void LoadAreaNodes(int nodeKind) = 0;
    virtual QList<QTreeWidgetItem*> GroupRoots() = 0;
    // Reloads the group roots with node kind 6.
    virtual void LoadGroupNodes(int nodeKind) = 0;
    // The nodes a refresh without its own filter opens again, taken before
    // the old nodes go; an empty filter opens everything.
    virtual TExpandFilter AreaExpandFilter() { return {}; }
    virtual TExpandFilter GroupExpandFilter() { return {}; }
};

// Rebuilds the plant tree and expands it down to the devices (only the
// nodes of the host's filter when it has one).
void RefreshAreaTree(IPlantTreeHost& host);
// Rebuilds the group tree and expands it (as above).
void RefreshRingNetTree(IPlantTreeHost& host);

// The same rebuilds, expanding only the nodes expand accepts (and going
// below a node only when it was expanded), so a large plant is read one
// opened branch at a time.
void RefreshAreaTree(IPlantTreeHost& host, const TExpandFilter& expand);
void RefreshRingNetTree(IPlantTreeHost& host, const TExpandFilter& expand);
