/*
 * Keeps each row as a QVariantList in the statement's field order and maps grid columns to fields
 * through Order, which TakeFields builds with the shown fields first. Load fills the model from a
 * whole data set. Keyed starts paged reading, through StartKeyed with a Reader or StartAsked with
 * an Asker. Fetch then either reads a page at once and passes it to Take, or asks for it and waits
 * for Take to be called later. Take merges the page at its place, trims the far side to MaxRows,
 * and keeps Start, AtStart and AtEnd consistent. Renumber refreshes the row numbers, and Qt's
 * fetchMore reads the page after the last kept row.
 */
#include "console/alarms/alarmgridmodel.h"

#include <algorithm>

TAlarmGridModel::TAlarmGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TAlarmGridModel::Close()
{
    // A reset, so views drop the columns as well as the rows; the cleared Fields make Open()
    // false.
    beginResetModel();
    Fields.clear();
    Order.clear();
    Rows.clear();
    Read = nullptr;
    Ask = nullptr;
    Reading = false;
    endResetModel();
}

// Example: Fields a,b,c,d with Shown c,x,a,c. The name x is not in the data set and the second c
// is a duplicate, so both are skipped, and Order becomes 2,0,1,3.
void TAlarmGridModel::TakeFields(const DataSet& data)
{
    Fields = data.FieldNames();
    Order.clear();
    std::vector<bool> used(std::size_t(Fields.size()), false);
    for (const QString& name : Shown) {
        const int i = data.FieldIndex(name);
        if (i >= 0 && !used[std::size_t(i)]) {
            Order.push_back(i);
            used[std::size_t(i)] = true;
        }
    }
    for (int i = 0; i < Fields.size(); ++i)
        if (!used[std::size_t(i)])
            Order.push_back(i);
}

// Iterates a copy, because page is const. Backward reads come nearest first, so reversing them
// puts the rows back in ascending order.
std::vector<QVariantList> TAlarmGridModel::RowsOf(const DataSet& page, bool reversed)
{
    std::vector<QVariantList> out;
    out.reserve(std::size_t(page.RecordCount()));
    DataSet walk = page;
    for (walk.First(); !walk.Eof(); walk.Next()) {
        QVariantList row;
        row.reserve(walk.FieldCount());
        for (int i = 0; i < walk.FieldCount(); ++i)
            row << walk.Value(i);
        out.push_back(std::move(row));
    }
    if (reversed)
        std::reverse(out.begin(), out.end());
    return out;
}

// Sends no model signals; each caller wraps it in a reset or an insert.
void TAlarmGridModel::Append(const DataSet& page)
{
    for (QVariantList& row : RowsOf(page, false))
        Rows.push_back(std::move(row));
}

void TAlarmGridModel::Load(const DataSet& data)
{
    beginResetModel();
    Rows.clear();
    // Clearing the paging state turns off fetchMore and the vertical row numbering for a whole
    // load.
    Read = nullptr;
    Ask = nullptr;
    Reading = false;
    if (data.Active()) {
        TakeFields(data);
        Append(data);
    } else {
        Fields.clear();
        Order.clear();
    }
    endResetModel();
}

// The first page is read with an empty key, which means the start of the result. Read is stored
// only after Keyed, because Keyed clears it. A failed read leaves the model closed.
bool TAlarmGridModel::StartKeyed(Reader reader, const QStringList& keyFields, int pageSize,
                                 int maxRows)
{
    DataSet first;
    const bool ok = reader({}, false, pageSize, first) && first.Active();
    Keyed(ok ? first : DataSet{}, keyFields, pageSize, maxRows);
    if (ok)
        Read = std::move(reader);
    return ok;
}

void TAlarmGridModel::StartAsked(const DataSet& first, Asker asker, const QStringList& keyFields,
                                 int pageSize, int maxRows)
{
    Keyed(first, keyFields, pageSize, maxRows);
    // Stored after Keyed, which clears Ask; an inactive first page leaves the model closed with no
    // asker.
    if (first.Active())
        Ask = std::move(asker);
}

void TAlarmGridModel::Keyed(const DataSet& first, const QStringList& keyFields, int pageSize,
                            int maxRows)
{
    beginResetModel();
    Rows.clear();
    Fields.clear();
    Order.clear();
    Read = nullptr;
    Ask = nullptr;
    Reading = false;
    KeyColumns.clear();
    if (first.Active()) {
        TakeFields(first);
        Append(first);
        for (const QString& k : keyFields)
            KeyColumns.push_back(first.FieldIndex(k));
        KeyNames = keyFields;
        PageSize = pageSize;
        // At least two pages are kept. Example: a pageSize of 100 with a maxRows of 50 keeps 200
        // rows, so trimming after a read never removes the page just added.
        MaxRows = std::max(maxRows, 2 * pageSize);
        Reading = true;
        AtStart = true;
        // A first page shorter than pageSize means the whole result has been read.
        AtEnd = first.RecordCount() < pageSize;
        Start = 0;
    }
    endResetModel();
}

QVariantList TAlarmGridModel::KeyOf(int row) const
{
    QVariantList key;
    // An out-of-range row gives an empty key, which a Reader treats as the start (or the end when
    // reading backward).
    if (row < 0 || row >= int(Rows.size()))
        return key;
    for (int c : KeyColumns)
        key << Rows[std::size_t(row)].value(c);
    return key;
}

bool TAlarmGridModel::ReadPage(const QVariantList& key, bool backward, DataSet& page)
{
    // A failed later read keeps the rows read so far; the failure was logged.
    return Reading && Read && Read(key, backward, PageSize, page) && page.Active();
}

bool TAlarmGridModel::Fetch(PageAt at, const QVariantList& key)
{
    if (!Reading)
        return false;
    // With an asker this returns true at once; the page arrives later through Take.
    if (Ask) {
        Ask(at, key);
        return true;
    }
    DataSet page;
    const bool ok = ReadPage(key, at == PageAt::Last || at == PageAt::Before, page);
    // A failed read is passed on as an inactive page, so that Take can stop further reading after
    // the last row.
    Take(at, ok ? page : DataSet{});
    return ok;
}

void TAlarmGridModel::Take(PageAt at, const DataSet& page)
{
    if (!Reading)
        return;
    // Only a failed After changes state. Setting AtEnd stops canFetchMore from asking again, and
    // the kept rows stay as they are.
    if (!page.Active()) {
        if (at == PageAt::After)
            AtEnd = true; // the rows read so far stay; the failure was logged
        return;
    }
    const int n = page.RecordCount();
    switch (at) {
    case PageAt::First:
        Replace(RowsOf(page, false));
        AtStart = true;
        AtEnd = n < PageSize;
        Start = 0;
        break;
    case PageAt::Last:
        // A backward read from the end, put into ascending order. A short page holds the whole
        // result, so its numbering is known. Example: 40 rows with a PageSize of 100 gives Start
        // 0; a full page gives -1.
        Replace(RowsOf(page, true));
        AtEnd = true;
        AtStart = n < PageSize;
        Start = AtStart ? 0 : -1;
        break;
    case PageAt::From:
        // Rows from the key on; when none are left, the last page.
        if (n == 0) {
            // Return skips Renumber here, because the nested Fetch passes its page to Take, which
            // renumbers.
            Fetch(PageAt::Last, {});
            return;
        }
        Replace(RowsOf(page, false));
        AtStart = false;
        AtEnd = n < PageSize;
        Start = -1;
        break;
    case PageAt::Before: {
        std::vector<QVariantList> rows = RowsOf(page, true);
        AtStart = n < PageSize;
        if (n > 0) {
            beginInsertRows({}, 0, n - 1);
            Rows.insert(Rows.begin(), std::make_move_iterator(rows.begin()),
                        std::make_move_iterator(rows.end()));
            endInsertRows();
            // A known Start moves back by the rows added, but not below 0. Example: Start 250 with
            // 100 rows added gives 150.
            if (Start >= 0)
                Start = std::max<qint64>(0, Start - n);
            DropBack(int(Rows.size()) - MaxRows);
        }
        // A short page reaches the start of the result, so numbering from 0 becomes known even if
        // Start was -1.
        if (AtStart)
            Start = 0;
        break;
    }
    case PageAt::After:
        if (n > 0) {
            beginInsertRows({}, int(Rows.size()), int(Rows.size()) + n - 1);
            Append(page);
            endInsertRows();
        }
        AtEnd = n < PageSize;
        // Example: with MaxRows 200 and 200 rows kept, a page of 100 makes 300 rows. DropFront
        // then removes 100, and Start moves from 0 to 100.
        DropFront(int(Rows.size()) - MaxRows);
        break;
    }
    Renumber();
}

void TAlarmGridModel::SetOrigin(qint64 origin)
{
    Start = origin;
    Renumber();
}

void TAlarmGridModel::Renumber()
{
    // Only the vertical header numbers change; the cells stay as they are.
    if (!Rows.empty())
        emit headerDataChanged(Qt::Vertical, 0, int(Rows.size()) - 1);
}

void TAlarmGridModel::Replace(std::vector<QVariantList> rows)
{
    // Uses remove and insert signals instead of a reset, so the columns and their hidden state are
    // kept.
    if (!Rows.empty()) {
        beginRemoveRows({}, 0, int(Rows.size()) - 1);
        Rows.clear();
        endRemoveRows();
    }
    if (!rows.empty()) {
        beginInsertRows({}, 0, int(rows.size()) - 1);
        Rows = std::move(rows);
        endInsertRows();
    }
}

void TAlarmGridModel::DropFront(int count)
{
    if (count <= 0)
        return;
    beginRemoveRows({}, 0, count - 1);
    Rows.erase(Rows.begin(), Rows.begin() + count);
    endRemoveRows();
    // An unknown Start (-1) stays unknown.
    if (Start >= 0)
        Start += count;
    AtStart = false;
}

void TAlarmGridModel::DropBack(int count)
{
    if (count <= 0)
        return;
    beginRemoveRows({}, int(Rows.size()) - count, int(Rows.size()) - 1);
    Rows.erase(Rows.end() - count, Rows.end());
    endRemoveRows();
    AtEnd = false;
}

bool TAlarmGridModel::First()
{
    return Fetch(PageAt::First, {});
}

bool TAlarmGridModel::Last()
{
    return Fetch(PageAt::Last, {});
}

bool TAlarmGridModel::Seek(const QVariantList& key)
{
    return Fetch(PageAt::From, key);
}

bool TAlarmGridModel::FetchBefore()
{
    if (!CanFetchBefore() || Rows.empty())
        return false;
    return Fetch(PageAt::Before, KeyOf(0));
}

QString TAlarmGridModel::FieldOf(int column) const
{
    if (column < 0 || column >= int(Order.size()))
        return {};
    return Fields[Order[std::size_t(column)]];
}

int TAlarmGridModel::ColumnOf(const QString& field) const
{
    // Case-insensitive, and the first match wins. Every field of the statement has a column, so -1
    // means the name is not in it; Value then returns a null variant.
    for (int c = 0; c < int(Order.size()); ++c)
        if (Fields[Order[std::size_t(c)]].compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant TAlarmGridModel::Value(int row, const QString& field) const
{
    const int c = ColumnOf(field);
    if (row < 0 || row >= int(Rows.size()) || c < 0)
        return {};
    return Rows[std::size_t(row)].value(Order[std::size_t(c)]);
}

int TAlarmGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(Rows.size());
}

int TAlarmGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(Order.size());
}

QVariant TAlarmGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(Rows.size()) || index.column() >= int(Order.size()))
        return {};
    const QVariant raw = Rows[std::size_t(index.row())].value(Order[std::size_t(index.column())]);
    switch (role) {
    case Qt::DisplayRole:
        if (Display)
            return Display(*this, index.row(), index.column());
        return raw;
    case Qt::EditRole:
        return raw;
    case Qt::ForegroundRole:
        return Foreground ? Foreground(*this, index.row()) : QVariant();
    default:
        return {};
    }
}

QVariant TAlarmGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return FieldOf(section);
    // A row's place in the whole result; blank where it is not known yet.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && Reading)
        return Start >= 0 ? QVariant(QString::number(Start + section + 1)) : QVariant(QString());
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TAlarmGridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && Reading && !AtEnd;
}

void TAlarmGridModel::fetchMore(const QModelIndex& parent)
{
    // Reads the page after the last kept row's key; an empty model has no key, so it reads
    // nothing.
    if (parent.isValid() || !canFetchMore(parent) || Rows.empty())
        return;
    Fetch(PageAt::After, KeyOf(int(Rows.size()) - 1));
}
