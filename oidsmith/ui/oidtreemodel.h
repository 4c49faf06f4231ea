#pragma once

// The library as a three-level tree: agents, their groups, and the names
// (leaves) that refer to entries. Each level is sorted by text without case.

#include <QAbstractItemModel>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class toidfile;
class Toiddata;

class toidtreemodel : public QAbstractItemModel
{
    Q_OBJECT
public:
    struct tbuilt
    {
        int Oids = 0;
        int Groups = 0;
        QModelIndex Select; // the leaf of the path asked for, else invalid
    };
    // Called before every tenth entry with its index and the entry count.
    using tprogress = std::function<void(int index, int count)>;

    explicit toidtreemodel(QObject* parent = nullptr);
    ~toidtreemodel() override;

    tbuilt Build(const toidfile& library, const QString& selectPath, const tprogress& progress);
    void Clear();

    QModelIndex FirstNode() const;
    // The node after this one in tree order (each node, then its children).
    QModelIndex NextNode(const QModelIndex& index) const;
    bool IsLeaf(const QModelIndex& index) const;
    int LevelOf(const QModelIndex& index) const; // 0 agent, 1 group, 2 name
    QString TextOf(const QModelIndex& index) const;
    Toiddata* EntryOf(const QModelIndex& index) const; // leaves only
    // The node texts from the agent down, each followed by "|" except a leaf's.
    QString PathOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct tnode
    {
        QString Text;
        int Level = -1;
        Toiddata* Entry = nullptr;
        tnode* Parent = nullptr;
        int Row = 0;
        std::vector<std::unique_ptr<tnode>> Children;
        tnode* Child(const QString& text) const;
        tnode* Add(const QString& text);
    };
    tnode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const tnode* node) const;
    static void Sort(tnode& node);

    std::unique_ptr<tnode> FRoot;
};
