/*
 * Implements the data grid. A proxy model between the view and the data set shows the grid's own
 * titles in the header and bolds the column sorted last. A title click goes to TitleClick, which
 * clears the arrow marks and gets the next sort text from NextSortText. It then fetches every row,
 * sorts the proxy and marks the clicked title. Enter emits aOnEnterPress before the view handles
 * the key.
 */
#include "core/ui/udbgrid.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>

// Shows the grid's titles (and the bold title of the column sorted last) over
// the data set's own header.
class TUDBGrid::GridModel : public QSortFilterProxyModel
{
public:
    explicit GridModel(TUDBGrid* grid) : QSortFilterProxyModel(grid), Grid(grid) {}

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal) {
            // Sections past the titles fall back to the data set's header; LastSorted -1 bolds
            // none.
            if (role == Qt::DisplayRole && section < Grid->Titles.size())
                return Grid->Titles[section];
            if (role == Qt::FontRole && section == Grid->LastSorted) {
                QFont f = Grid->font();
                f.setBold(true);
                return f;
            }
        }
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }

    void TitlesChanged()
    {
        // With no columns the range 0..-1 would be invalid, so nothing is signalled.
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

private:
    TUDBGrid* Grid;
};

TSortStep NextSortText(const QString& current, const QString& field)
{
    const QStringList words = current.split(u' ', Qt::SkipEmptyParts);
    // Only the first word is compared with the field, case-insensitively. Example: current "Name"
    // with field "name" gives "name DESC", descending; "Name DESC" gives "name", ascending; "Id"
    // or empty gives "name", ascending.
    const bool sameField = !words.isEmpty() && words[0].compare(field, Qt::CaseInsensitive) == 0;
    if (!sameField)
        return {field, false};
    const bool descending =
        words.size() > 1 && words[1].compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0;
    if (descending)
        return {field, false};
    return {field + QStringLiteral(" DESC"), true};
}

TUDBGrid::TUDBGrid(QWidget* parent) : QTableView(parent), Proxy(new GridModel(this))
{
    setModel(Proxy);
    // The view's own header sort stays off so it does not run alongside TitleClick.
    setSortingEnabled(false); // the title click sorts, below
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TUDBGrid::TitleClick);
}

void TUDBGrid::SetDataSet(QAbstractItemModel* source)
{
    Proxy->setSourceModel(source);
    Sort.clear();
    LastSorted = -1;
}

QAbstractItemModel* TUDBGrid::DataSet() const
{
    return Proxy->sourceModel();
}

void TUDBGrid::SetColumns(const QStringList& titles, const QStringList& fields)
{
    Titles = titles;
    Fields = fields;
    Proxy->TitlesChanged();
}

void TUDBGrid::SetColumnTitle(int column, const QString& title)
{
    if (column < 0)
        return;
    // Pads with empty titles: with two titles, column 4 appends three, and the padded sections
    // show an empty header, not the data set's.
    while (Titles.size() <= column)
        Titles.append(QString());
    Titles[column] = title;
    Proxy->TitlesChanged();
}

QString TUDBGrid::ColumnField(int column) const
{
    // Fields.value gives an empty string past the list, so such columns fall back to the data
    // set's header text.
    if (!Fields.value(column).isEmpty())
        return Fields[column];
    auto* source = Proxy->sourceModel();
    if (!source || column < 0 || column >= source->columnCount())
        return {};
    return source->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool TUDBGrid::DataSetOpen() const
{
    return Proxy->sourceModel() && Proxy->sourceModel()->columnCount() > 0;
}

void TUDBGrid::TitleClick(int column)
{
    if (!CanSort)
        return;
    // Marks leave every title before any check, so even a click on a closed data set clears the
    // arrows.
    for (QString& t : Titles)
        if (t.startsWith(AscendingMark) || t.startsWith(DescendingMark))
            t.remove(0, 1);
    Proxy->TitlesChanged();
    if (!DataSetOpen() || column < 0 || column >= Proxy->columnCount())
        return;
    // Set before the field check, so a column without a field name still gets a bold title though
    // nothing is sorted.
    LastSorted = column;
    const QString field = ColumnField(column);
    if (field.isEmpty()) {
        Proxy->TitlesChanged();
        return;
    }
    const TSortStep step = NextSortText(Sort, field);
    Sort = step.Text;
    // Sorting covers every row, not only those fetched so far.
    auto* source = Proxy->sourceModel();
    while (source->canFetchMore(QModelIndex()))
        source->fetchMore(QModelIndex());
    Proxy->sort(column, step.Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // A column without a design title first gets the data set's header text, so the arrow goes in
    // front of real text.
    if (column >= Titles.size())
        SetColumnTitle(column, source->headerData(column, Qt::Horizontal).toString());
    Titles[column].prepend(step.Descending ? DescendingMark : AscendingMark);
    Proxy->TitlesChanged();
}

void TUDBGrid::keyPressEvent(QKeyEvent* event)
{
    bool linked = false;
    if (IsEnterKey(event->key())) {
        // The signal goes out before the view handles Enter, whether or not a link is set.
        emit aOnEnterPress(this);
        linked = Chain->FocusTarget();
    }
    QTableView::keyPressEvent(event);
    if (linked)
        event->accept(); // the Enter ends here, never at the default button
}
