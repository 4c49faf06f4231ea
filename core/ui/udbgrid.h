// The in-house data grid: a table view over a data set (any item model) with
// the focus chain and sorting by a click on a column title. The grid keeps
// the design columns: a title (what the header shows, translated by the base
// form) and a field name (what a title click sorts by).
#pragma once

#include "core/ui/focuslink.h"

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTableView>

// What a title click makes of the data set's sort text for a field: the field
// ascending when it is not the field sorted now, else the other direction.
struct TSortStep
{
    QString Text;
    bool Descending = false;
};
TSortStep NextSortText(const QString& current, const QString& field);

class TUDBGrid : public QTableView
{
    Q_OBJECT
public:
    static inline const QString AscendingMark = QStringLiteral("▲");
    static inline const QString DescendingMark = QStringLiteral("▼");

    explicit TUDBGrid(QWidget* parent = nullptr);

    QWidget* aLink() const { return Chain->Link(); }
    void setALink(QWidget* target) { Chain->SetLink(target); }
    bool aCanSort() const { return CanSort; }
    void setACanSort(bool on) { CanSort = on; }

    // The data set; not owned. nullptr (or a model without columns) is a
    // closed data set.
    void SetDataSet(QAbstractItemModel* source);
    QAbstractItemModel* DataSet() const;

    // Design columns: titles and, by position, field names (a missing field
    // name is read from the data set's header).
    void SetColumns(const QStringList& titles, const QStringList& fields = {});
    int ColumnCount() const { return int(Titles.size()); }
    QString ColumnTitle(int column) const { return Titles.value(column); }
    void SetColumnTitle(int column, const QString& title);
    QString ColumnField(int column) const;

    int SortedColumn() const { return LastSorted; }
    QString SortText() const { return Sort; }

    // What a click on the title of column does.
    void TitleClick(int column);

signals:
    void aOnEnterPress(QObject* sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class GridModel;
    bool DataSetOpen() const;

    FocusLink* Chain = new FocusLink(this);
    GridModel* Proxy;
    QStringList Titles;
    QStringList Fields;
    bool CanSort = true;
    int LastSorted = -1;
    QString Sort;
};
