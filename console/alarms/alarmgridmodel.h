// The rows of an alarm or log list for a grid: the fields the grid shows
// come first in its order, the statement's other fields follow (hidden by the
// window, read by the print job by name). Rows are either a whole data set or
// fetched page by page while the grid scrolls, so a long history opens with
// its first screen only.
#pragma once

#include "core/db/dataset.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <vector>

class TAlarmGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Reads count rows from offset into page; false after a failure.
    using Pager = std::function<bool(int offset, int count, DataSet& page)>;
    // The text shown for a field of a row (the raw value otherwise).
    using DisplayHook = std::function<QVariant(const TAlarmGridModel&, int row, int column)>;
    using ForegroundHook = std::function<QVariant(const TAlarmGridModel&, int row)>;

    explicit TAlarmGridModel(QObject* parent = nullptr);

    // The fields the grid shows, in its order (applied at the next load).
    void SetShownFields(const QStringList& fields) { Shown = fields; }
    void SetDisplayHook(DisplayHook hook) { Display = std::move(hook); }
    void SetForegroundHook(ForegroundHook hook) { Foreground = std::move(hook); }

    // No rows and no columns: a closed data set.
    void Close();
    // Every row of data.
    void Load(const DataSet& data);
    // The first page through pager; false (closed) when it fails.
    bool StartPaged(Pager pager, int pageSize);
    // Reads the remaining pages.
    void FetchAll();

    bool Open() const { return !Fields.isEmpty(); }
    bool Complete() const { return !Paging; }
    // The field name of a column (the statement's), and a row's value.
    QString FieldOf(int column) const;
    int ColumnOf(const QString& field) const;
    QVariant Value(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void TakeFields(const DataSet& data);
    void Append(const DataSet& page);

    QStringList Shown;
    QStringList Fields;     // the statement's field names
    std::vector<int> Order; // grid column -> field index
    std::vector<QVariantList> Rows;
    Pager Fetch;
    int PageSize = 0;
    bool Paging = false;
    DisplayHook Display;
    ForegroundHook Foreground;
};
