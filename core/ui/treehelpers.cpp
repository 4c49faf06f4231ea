/*
 * Keeps a TMainNode under ItemObjectRole in column 0 of tree items, and rebuilds the plant and
 * group trees through IPlantTreeHost. A refresh first strips the children and data below the
 * current roots. It then asks the host to reload the roots, reads them again, and expands those of
 * the expected node kind through an optional filter.
 */
#include "core/ui/treehelpers.h"

#include "core/ui/itemobject.h"

// A null item gives nullptr, and so does an item whose slot holds no TMainNode.
TMainNode* NodeData(const QTreeWidgetItem* item)
{
    return item ? ItemObjectAs<TMainNode>(item->data(0, ItemObjectRole)) : nullptr;
}

void SetNodeData(QTreeWidgetItem* item, std::unique_ptr<TMainNode> data)
{
    // The item must not be null; whatever the slot held is replaced.
    item->setData(0, ItemObjectRole, MakeItemObject(std::move(data)));
}

void FreeNodeData(QTreeWidgetItem* item)
{
    if (item && HasItemObject(item->data(0, ItemObjectRole)))
        item->setData(0, ItemObjectRole, QVariant());
}

QTreeWidgetItem* AddPlaceholderNode(QTreeWidgetItem* parent, QTreeWidget* tree)
{
    auto* child = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    auto data = std::make_unique<TMainNode>();
    // Loaded stays 0, so the parent shows an expand arrow while its real children are still to be
    // loaded.
    data->NodeType = NodePlaceholder;
    data->Loaded = 0;
    SetNodeData(child, std::move(data));
    return child;
}

void ClearNodeChildren(QTreeWidgetItem* node)
{
    if (!node)
        return;
    if (node->childCount() > 0)
        FreeNodeData(node->child(0));
    // Deleting an item frees the data of the deeper ones with it.
    qDeleteAll(node->takeChildren());
}

void FreeChildNodes(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Goes backwards because deleting a child removes it from node and shifts the indexes after
    // it; starting at the end keeps the unvisited children where they were.
    for (int i = node->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = node->child(i);
        FreeChildNodes(child);
        FreeNodeData(child);
        delete child;
    }
}

namespace {
void ExpandAll(QTreeWidgetItem* item, const TExpandFilter& expand)
{
    // A rejected item is neither expanded nor descended into, so its whole branch stays closed; an
    // empty filter accepts every item.
    if (expand && !expand(item))
        return;
    item->setExpanded(true); // loads the children behind a placeholder
    // childCount is read after the expansion, so the children it loaded are walked as well.
    for (int i = 0; i < item->childCount(); ++i)
        ExpandAll(item->child(i), expand);
}

// Frees what hangs below every root, the last root first.
void FreeBelowRoots(const QList<QTreeWidgetItem*>& roots)
{
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        FreeChildNodes(*it);
}

// Expands, with all they hold, the roots that are nodes of the given type.
void ExpandRootsOfType(const QList<QTreeWidgetItem*>& roots, int nodeType,
                       const TExpandFilter& expand)
{
    for (QTreeWidgetItem* root : roots) {
        const TMainNode* data = NodeData(root);
        if (data && data->NodeType == nodeType)
            ExpandAll(root, expand);
    }
}
} // namespace

void RefreshAreaTree(IPlantTreeHost& host)
{
    RefreshAreaTree(host, host.AreaExpandFilter());
}

void RefreshRingNetTree(IPlantTreeHost& host)
{
    RefreshRingNetTree(host, host.GroupExpandFilter());
}

void RefreshAreaTree(IPlantTreeHost& host, const TExpandFilter& expand)
{
    FreeBelowRoots(host.AreaRoots());
    if (QTreeWidgetItem* other = host.OtherDevicesRoot()) {
        FreeChildNodes(other);
        host.DeleteOtherDevicesRoot();
    }
    host.LoadAreaNodes(NodeArea);
    // The roots are read again because the reload replaced the items the earlier list pointed to.
    const auto loaded = host.AreaRoots();
    if (loaded.isEmpty())
        return; // with no area at all nothing is expanded
    ExpandRootsOfType(loaded, NodeArea, expand);
    if (QTreeWidgetItem* other = host.OtherDevicesRoot())
        ExpandAll(other, expand);
}

void RefreshRingNetTree(IPlantTreeHost& host, const TExpandFilter& expand)
{
    FreeBelowRoots(host.GroupRoots());
    host.LoadGroupNodes(NodeGroup);
    ExpandRootsOfType(host.GroupRoots(), NodeGroup, expand);
}
