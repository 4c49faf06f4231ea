/*
 * Builds the plant and group trees and fills them from the database a level at a time. Each node
 * gets a TMainNode holding its kind, key and a Loaded flag, and each expandable node gets a
 * placeholder child. Expanding a node runs ExpandPlantNode or ExpandGroupNode, which choose a
 * loader by the node's kind. Each loader clears the placeholder, adds one node per row it reads
 * and sets Loaded, so later expansions read nothing. Rebuilds hand this object and an expand
 * filter to RefreshAreaTree or RefreshRingNetTree; the filter holds the kind-and-key paths of the
 * open nodes, so the same branches open again.
 */
#include "console/main/planttree.h"

#include "core/base/convert.h"
#include "core/base/globals.h"
#include "core/db/queries.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

#include <functional>

namespace {

// Gives the node's key as a number for the loaders' query parameters. A node without data gives
// -1, and StrToIntDefTrim is called with -1 as its default.
int KeyNumber(const QTreeWidgetItem* node)
{
    const TMainNode* data = NodeData(node);
    return data ? StrToIntDefTrim(data->Key, -1) : -1;
}

// Any non-blank language name selects the English captions (the labele column and "Other Type").
bool English()
{
    return !LanguageName.trimmed().isEmpty();
}

// Reads the statement's rows (connHFC unless a connection is given); a
// failing query has shown its box and gives false.
bool Read(DataSet& rows, const SqlStatement& statement, TDbConnection* connection = nullptr)
{
    return connection ? ReopenDataSet(*connection, rows, statement, false)
                      : ReopenDataSet(rows, statement, false);
}

} // namespace

// Each tree's expand signal is connected to its loader, so a node's placeholder is replaced the
// first time the node opens.
TPlantTrees::TPlantTrees(QTreeWidget* plant, QTreeWidget* groups, QObject* parent)
    : QObject(parent), Plant(plant), Groups(groups),
      // Made once: the style makes a new icon, its pictures read and
      // scaled, on every call, which for the thousand rooms of a large
      // plant cost a second and 130 MB at start.
      FolderImage(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      DeviceImage(QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon))
{
    connect(Plant, &QTreeWidget::itemExpanded, this, &TPlantTrees::ExpandPlantNode);
    connect(Groups, &QTreeWidget::itemExpanded, this, &TPlantTrees::ExpandGroupNode);
}

// Creates the item under parent, or at the top of tree when parent is null, and attaches a new
// TMainNode with Loaded 0. Any image value other than 2 gets the folder icon. Only an expandable
// node gets a placeholder child, which lets it be expanded before its children are read; leaves
// get none.
QTreeWidgetItem* TPlantTrees::AddNode(QTreeWidgetItem* parent, QTreeWidget* tree, int kind,
                                      const QString& key, const QString& caption, int image,
                                      bool expandable)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, caption);
    // Image 1 for a node that holds others, image 2 for a device.
    item->setIcon(0, image == 2 ? DeviceImage : FolderImage);
    auto data = std::make_unique<TMainNode>();
    data->NodeType = std::uint8_t(kind);
    data->Key = key;
    data->Loaded = 0;
    SetNodeData(item, std::move(data));
    if (expandable)
        AddPlaceholderNode(item, tree);
    return item;
}

// Walks from the node up to its root, putting each part in front, so the path reads from the root
// down. A node without data adds an empty part, which keeps the number of separators equal to the
// node's depth.
QString TPlantTrees::NodePath(const QTreeWidgetItem* node)
{
    QStringList parts;
    for (; node; node = node->parent()) {
        const TMainNode* data = NodeData(node);
        parts.prepend(data ? QString::number(data->NodeType) + u':' + data->Key : QString());
    }
    return parts.join(u'/');
}

// Records only expanded nodes, and stops at the first collapsed one. An open node under a closed
// parent is therefore not recorded and does not reopen after a rebuild.
QSet<QString> TPlantTrees::ExpandedPaths(QTreeWidget* tree) const
{
    QSet<QString> paths;
    std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
        if (!item->isExpanded())
            return;
        paths.insert(NodePath(item));
        for (int i = 0; i < item->childCount(); ++i)
            visit(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        visit(tree->topLevelItem(i));
    return paths;
}

void TPlantTrees::RebuildPlant()
{
    RefreshAreaTree(*this, AreaExpandFilter());
}

void TPlantTrees::RebuildGroups()
{
    RefreshRingNetTree(*this, GroupExpandFilter());
}

// Captures the open paths now, before the rebuild clears the tree, and the lambda holds them by
// value. The first call also sets PlantBuilt, so only that first build opens the areas by default.
TExpandFilter TPlantTrees::AreaExpandFilter()
{
    const bool first = !PlantBuilt;
    PlantBuilt = true;
    return [open = ExpandedPaths(Plant), first](const QTreeWidgetItem* item) {
        if (open.contains(NodePath(item)))
            return true;
        const TMainNode* data = NodeData(item);
        // The other devices are few and always shown open; the first build
        // opens the areas so their rooms show.
        return data && !item->parent() &&
               (data->NodeType == NodeOtherDevices || (first && data->NodeType == NodeArea));
    };
}

TExpandFilter TPlantTrees::GroupExpandFilter()
{
    return [open = ExpandedPaths(Groups)](const QTreeWidgetItem* item) {
        return open.contains(NodePath(item));
    };
}

// Collapses first because setExpanded(true) emits itemExpanded only for a collapsed item. With
// Loaded reset to 0, that signal makes ExpandPlantNode read the children again.
void TPlantTrees::RefreshNode(QTreeWidgetItem* node)
{
    TMainNode* data = NodeData(node);
    if (!data)
        return;
    node->setExpanded(false);
    data->Loaded = 0;
    FreeChildNodes(node);
    AddPlaceholderNode(node, node->treeWidget());
    node->setExpanded(true);
}

// Frees the node's data before deleting the item, then clears the pointer, so a second call does
// nothing.
void TPlantTrees::DeleteOtherDevicesRoot()
{
    if (!FOtherTypeNode)
        return;
    FreeNodeData(FOtherTypeNode);
    delete FOtherTypeNode;
    FOtherTypeNode = nullptr;
}

// If the area query fails or returns no rows, the roots shown before stay. Otherwise the tree is
// cleared and gets one expandable root per area, in AreaId order. The other-devices root is added
// only when DMConnect exists and its second connection lists at least one device.
void TPlantTrees::LoadAreaNodes(int nodeKind)
{
    DataSet areas;
    if (!Read(areas, SqlStatement("select AreaId, AreaName from nm_Area where Del = 0 "
                                  "order by AreaId")) ||
        areas.IsEmpty())
        return; // the roots shown before stay
    FAreaNodes.clear();
    // Plant->clear() below deletes the old other-devices item, so the pointer is dropped first.
    FOtherTypeNode = nullptr;
    Plant->clear();
    for (areas.First(); !areas.Eof(); areas.Next())
        FAreaNodes.append(AddNode(nullptr, Plant, nodeKind, areas.Text("AreaId"),
                                  areas.Text("AreaName"), 1, true));

    DataSet others;
    if (DMConnect &&
        Read(others, SqlStatement("select devname from othdevlist"), &DMConnect->connoth) &&
        !others.IsEmpty()) {
        FOtherTypeNode =
            AddNode(nullptr, Plant, NodeOtherDevices, QStringLiteral("oth"),
                    English() ? QStringLiteral("Other Type") : QStringLiteral("其他类型"), 1, true);
    }
}

// Does nothing for a node that is already loaded or whose kind has no loader, such as a device.
// Each loader sets Loaded, so this switch runs once per node until RefreshNode resets the flag.
void TPlantTrees::ExpandPlantNode(QTreeWidgetItem* node)
{
    const TMainNode* data = NodeData(node);
    if (!data || data->Loaded)
        return;
    switch (data->NodeType) {
    case NodeArea:
        LoadRoomNodes(node);
        break;
    case NodeSubArea:
        LoadKindNodes(node);
        break;
    case NodeDeviceKind:
        LoadDeviceNodes(node);
        break;
    case NodeOtherDevices:
        LoadOtherDeviceNodes(node);
        break;
    default:
        break;
    }
}

// Marks the area loaded even when the query fails, so the read is not tried again until
// RefreshNode resets the flag.
void TPlantTrees::LoadRoomNodes(QTreeWidgetItem* area)
{
    ClearNodeChildren(area);
    DataSet rows;
    if (Read(rows, SqlStatement("select subAreaid, subAreaName from nm_SubArea where del = 0 and "
                                "Areaid = ? order by subAreaid",
                                {KeyNumber(area)})))
        for (rows.First(); !rows.Eof(); rows.Next())
            AddNode(area, Plant, NodeSubArea, rows.Text("subAreaid"), rows.Text("subAreaName"), 1,
                    true);
    NodeData(area)->Loaded = 1;
}

// Lists only the device kinds that have at least one undeleted device in this room, in id order.
void TPlantTrees::LoadKindNodes(QTreeWidgetItem* room)
{
    ClearNodeChildren(room);
    DataSet rows;
    if (Read(rows, SqlStatement("select t.id, t.label, t.labele from DevType t where t.del = 0 "
                                "and exists (select 1 from Devicestation d where d.del = 0 and "
                                "d.parentid = ? and d.Devtype = t.id) order by t.id",
                                {KeyNumber(room)})))
        for (rows.First(); !rows.Eof(); rows.Next())
            AddNode(room, Plant, NodeDeviceKind, rows.Text("id"),
                    English() ? rows.Text("labele") : rows.Text("label"), 1, true);
    NodeData(room)->Loaded = 1;
}

// The query needs the room's key, taken from the parent node, as well as the kind's key. Screen
// updates are paused while the loop adds the devices and turned back on after it.
void TPlantTrees::LoadDeviceNodes(QTreeWidgetItem* kind)
{
    ClearNodeChildren(kind);
    DataSet rows;
    if (Read(rows, SqlStatement("select id, name from Devicestation where del = 0 and "
                                "parentid = ? and devtype = ? order by id",
                                {KeyNumber(kind->parent()), KeyNumber(kind)}))) {
        Plant->setUpdatesEnabled(false);
        for (rows.First(); !rows.Eof(); rows.Next())
            AddNode(kind, Plant, NodeDevice, rows.Text("id"), rows.Text("name"), 2, false);
        Plant->setUpdatesEnabled(true);
    }
    NodeData(kind)->Loaded = 1;
}

// Each row's device name is both key and caption. The child nodes also get the other-devices kind,
// so PopupFor and the double-click handler treat them the same way as the root.
void TPlantTrees::LoadOtherDeviceNodes(QTreeWidgetItem* root)
{
    ClearNodeChildren(root);
    DataSet rows;
    if (DMConnect &&
        Read(rows, SqlStatement("select devname from othdevlist"), &DMConnect->connoth))
        for (rows.First(); !rows.Eof(); rows.Next())
            AddNode(root, Plant, NodeOtherDevices, rows.Text("devname"), rows.Text("devname"), 2,
                    false);
    NodeData(root)->Loaded = 1;
}

// Works like LoadAreaNodes: if the query fails or returns no groups, the tree stays as it was.
void TPlantTrees::LoadGroupNodes(int nodeKind)
{
    DataSet groups;
    if (!Read(groups, SqlStatement("select NetId, Name from RingNetTb where Del = 0 "
                                   "order by NetId")) ||
        groups.IsEmpty())
        return;
    FGroupNodes.clear();
    Groups->clear();
    for (groups.First(); !groups.Eof(); groups.Next())
        FGroupNodes.append(
            AddNode(nullptr, Groups, nodeKind, groups.Text("NetId"), groups.Text("Name"), 1, true));
}

// Only group nodes load children. Members are added without a placeholder, so they cannot be
// expanded.
void TPlantTrees::ExpandGroupNode(QTreeWidgetItem* node)
{
    const TMainNode* data = NodeData(node);
    if (data && !data->Loaded && data->NodeType == NodeGroup)
        LoadGroupMembers(node);
}

void TPlantTrees::LoadGroupMembers(QTreeWidgetItem* group)
{
    ClearNodeChildren(group);
    DataSet rows;
    // Members are listed whatever the device's own del flag.
    if (Read(rows, SqlStatement("select d.id, d.name from ringnetdevicetb r join Devicestation d "
                                "on d.id = r.stationid where r.del = 0 and r.netid = ? "
                                "order by d.id",
                                {KeyNumber(group)})))
        for (rows.First(); !rows.Eof(); rows.Next())
            AddNode(group, Groups, NodeGroupMember, rows.Text("id"), rows.Text("name"), 2, false);
    NodeData(group)->Loaded = 1;
}
