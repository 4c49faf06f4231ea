/*
 * Builds a three-level tree of tnode objects from the library's entries, splitting each entry's
 * path into agent, group and name, then sorts the tree and swaps it in under a model reset. Each
 * index carries a raw tnode pointer, and NodeOf and IndexOf convert between the two. Each node's
 * Row must match its position in its parent's Children, or index, parent and NextNode go wrong.
 * The invisible root has Level -1, so agents are level 0, groups 1 and leaves 2.
 */
#include "oidsmith/ui/oidtreemodel.h"

#include "oidsmith/oidfile.h"
#include "oidsmith/ui/entryfields.h"

#include <algorithm>

toidtreemodel::tnode* toidtreemodel::tnode::Child(const QString& text) const
{
    for (const auto& c : Children)
        if (c->Text == text)
            return c.get();
    return nullptr;
}

// Appends a child one level deeper. Its Row stays 0 until Sort renumbers every child, so a tree
// must be sorted before it is shown.
toidtreemodel::tnode* toidtreemodel::tnode::Add(const QString& text)
{
    auto node = std::make_unique<tnode>();
    node->Text = text;
    node->Level = Level + 1;
    node->Parent = this;
    Children.push_back(std::move(node));
    return Children.back().get();
}

toidtreemodel::toidtreemodel(QObject* parent)
    : QAbstractItemModel(parent), FRoot(std::make_unique<tnode>())
{
}

toidtreemodel::~toidtreemodel() = default;

void toidtreemodel::Clear()
{
    beginResetModel();
    FRoot = std::make_unique<tnode>();
    endResetModel();
}

void toidtreemodel::Sort(tnode& node)
{
    std::stable_sort(node.Children.begin(), node.Children.end(), [](const auto& a, const auto& b) {
        // Orders without case first, then breaks ties by exact comparison, which gives
        // equal-looking texts a fixed order: "ABC" sorts before "abc" because uppercase letters
        // have the lower code.
        const int ci = QString::compare(a->Text, b->Text, Qt::CaseInsensitive);
        return ci != 0 ? ci < 0 : a->Text < b->Text;
    });
    for (int i = 0; i < int(node.Children.size()); ++i) {
        node.Children[i]->Row = i;
        Sort(*node.Children[i]);
    }
}

toidtreemodel::tbuilt toidtreemodel::Build(const toidfile& library, const QString& selectPath,
                                           const tprogress& progress)
{
    // The new tree is built aside: the progress lets the window paint, and
    // the view must keep reading the old tree until the reset swaps them.
    auto root = std::make_unique<tnode>();
    tbuilt built;
    const tnode* selectLeaf = nullptr;
    const std::string select = selectPath.toStdString();
    const std::string* previousPath = nullptr;
    for (int i = 0; i < library.Count(); ++i) {
        if (i % 10 == 0 && progress)
            progress(i, library.Count());
        Toiddata* entry = library.Items(i);
        const auto parts = SplitEntryPath(QString::fromStdString(entry->name));
        tnode* agent = root->Child(parts[0]);
        if (!agent)
            agent = root->Add(parts[0]);
        tnode* group = agent->Child(parts[1]);
        if (!group) {
            group = agent->Add(parts[1]);
            ++built.Groups;
        }
        // Entries that share a path share one leaf, and that leaf is counted only once in Oids.
        tnode* leaf = group->Child(parts[2]);
        if (!leaf) {
            leaf = group->Add(parts[2]);
            leaf->Entry = entry;
            ++built.Oids;
        } else if (!previousPath || entry->name != *previousPath) {
            // A later entry of a path seen before takes its leaf, except
            // right after an entry of the same path.
            leaf->Entry = entry;
        }
        if (!select.empty() && entry->name == select)
            selectLeaf = leaf;
        previousPath = &entry->name;
    }
    Sort(*root);
    beginResetModel();
    FRoot.swap(root);
    endResetModel();
    root.reset(); // the old tree goes once no index of the view points into it
    // The index is made only after the swap, because IndexOf compares against the new FRoot and
    // the index must belong to the new tree.
    if (selectLeaf)
        built.Select = IndexOf(selectLeaf);
    return built;
}

toidtreemodel::tnode* toidtreemodel::NodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the invisible root, so index and rowCount at the top level read
    // the agents.
    return index.isValid() ? static_cast<tnode*>(index.internalPointer()) : FRoot.get();
}

QModelIndex toidtreemodel::IndexOf(const tnode* node) const
{
    if (!node || node == FRoot.get())
        return {};
    return createIndex(node->Row, 0, const_cast<tnode*>(node));
}

QModelIndex toidtreemodel::FirstNode() const
{
    return index(0, 0);
}

QModelIndex toidtreemodel::NextNode(const QModelIndex& index) const
{
    const tnode* node = NodeOf(index);
    // Walks the tree pre-order: a node's first child comes next; otherwise the walk climbs until
    // some ancestor has a following sibling. For example, from the last leaf of an agent's last
    // group the next node is the following agent, or an invalid index at the end of the tree.
    if (!node->Children.empty())
        return IndexOf(node->Children.front().get());
    while (node && node != FRoot.get()) {
        const tnode* parent = node->Parent;
        if (node->Row + 1 < int(parent->Children.size()))
            return IndexOf(parent->Children[node->Row + 1].get());
        node = parent;
    }
    return {};
}

bool toidtreemodel::IsLeaf(const QModelIndex& index) const
{
    return index.isValid() && NodeOf(index)->Level == 2;
}

int toidtreemodel::LevelOf(const QModelIndex& index) const
{
    return NodeOf(index)->Level;
}

QString toidtreemodel::TextOf(const QModelIndex& index) const
{
    return index.isValid() ? NodeOf(index)->Text : QString();
}

Toiddata* toidtreemodel::EntryOf(const QModelIndex& index) const
{
    return index.isValid() ? NodeOf(index)->Entry : nullptr;
}

QString toidtreemodel::PathOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const tnode* node = NodeOf(index);
    // For example, a group "Net" under agent "Sys" gives "Sys|Net|", and a leaf "Load" beneath
    // that group gives "Sys|Net|Load".
    QString path = node->Level < 2 ? node->Text + QLatin1Char('|') : node->Text;
    for (const tnode* p = node->Parent; p && p != FRoot.get(); p = p->Parent)
        path = p->Text + QLatin1Char('|') + path;
    return path;
}

QModelIndex toidtreemodel::index(int row, int column, const QModelIndex& parent) const
{
    const tnode* p = NodeOf(parent);
    if (column != 0 || row < 0 || row >= int(p->Children.size()))
        return {};
    return IndexOf(p->Children[row].get());
}

QModelIndex toidtreemodel::parent(const QModelIndex& child) const
{
    return child.isValid() ? IndexOf(NodeOf(child)->Parent) : QModelIndex();
}

int toidtreemodel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, as the item model rules expect.
    if (parent.column() > 0)
        return 0;
    return int(NodeOf(parent)->Children.size());
}

int toidtreemodel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant toidtreemodel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
        return NodeOf(index)->Text;
    return {};
}
