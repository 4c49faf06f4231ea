#include "console/alarms/alarmgridmodel.h"

TAlarmGridModel::TAlarmGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TAlarmGridModel::Close()
{
    beginResetModel();
    Fields.clear();
    Order.clear();
    Rows.clear();
    Fetch = nullptr;
    Paging = false;
    endResetModel();
}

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

void TAlarmGridModel::Append(const DataSet& page)
{
    DataSet walk = page;
    for (walk.First(); !walk.Eof(); walk.Next()) {
        QVariantList row;
        row.reserve(walk.FieldCount());
        for (int i = 0; i < walk.FieldCount(); ++i)
            row << walk.Value(i);
        Rows.push_back(std::move(row));
    }
}

void TAlarmGridModel::Load(const DataSet& data)
{
    beginResetModel();
    Rows.clear();
    Fetch = nullptr;
    Paging = false;
    if (data.Active()) {
        TakeFields(data);
        Append(data);
    } else {
        Fields.clear();
        Order.clear();
    }
    endResetModel();
}

bool TAlarmGridModel::StartPaged(Pager pager, int pageSize)
{
    DataSet first;
    const bool ok = pager(0, pageSize, first) && first.Active();
    beginResetModel();
    Rows.clear();
    Fields.clear();
    Order.clear();
    Fetch = nullptr;
    Paging = false;
    if (ok) {
        TakeFields(first);
        Append(first);
        Paging = first.RecordCount() >= pageSize;
        if (Paging) {
            Fetch = std::move(pager);
            PageSize = pageSize;
        }
    }
    endResetModel();
    return ok;
}

void TAlarmGridModel::FetchAll()
{
    while (canFetchMore({}))
        fetchMore({});
}

QString TAlarmGridModel::FieldOf(int column) const
{
    if (column < 0 || column >= int(Order.size()))
        return {};
    return Fields[Order[std::size_t(column)]];
}

int TAlarmGridModel::ColumnOf(const QString& field) const
{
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
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TAlarmGridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && Paging;
}

void TAlarmGridModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !Paging)
        return;
    DataSet page;
    if (!Fetch(int(Rows.size()), PageSize, page) || !page.Active()) {
        Paging = false; // the rows read so far stay; the failure was logged
        return;
    }
    if (page.RecordCount() > 0) {
        beginInsertRows({}, int(Rows.size()), int(Rows.size()) + page.RecordCount() - 1);
        Append(page);
        endInsertRows();
    }
    Paging = page.RecordCount() >= PageSize;
}
