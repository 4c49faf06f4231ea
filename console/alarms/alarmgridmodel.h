// The rows of an alarm or log list for a grid: the fields the grid shows
// come first in its order, the statement's other fields follow (hidden by the
// window, read by the print job by name). Rows are either a whole data set or
// read by key a page at a time: the next page after the last row's key, the
// one before the first row's, the first or last of the whole result, or from
// a key on. At most a bound number of rows is kept, so a long history opens
// with its first screen, its end is one read away, and memory stays bounded
// wherever the reading goes. The pages may also be read elsewhere (on a
// thread of the window's reads): the model then asks for each page and is
// handed it when it has come. Each row is numbered by its place in the whole
// result where that place is known.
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
    // Reads up to count rows after key into page (before it when backward,
    // nearest first); an empty key reads from the start (the end when
    // backward). False after a failure.
    using Reader =
        std::function<bool(const QVariantList& key, bool backward, int count, DataSet& page)>;
    // The text shown for a field of a row (the raw value otherwise).
    using DisplayHook = std::function<QVariant(const TAlarmGridModel&, int row, int column)>;
    using ForegroundHook = std::function<QVariant(const TAlarmGridModel&, int row)>;

    // Where a page lies: the first or last of the result, after the last
    // kept row, before the first, or from a key on.
    enum class PageAt { First, Last, After, Before, From };
    // Asks for a page to be read and handed in with Take.
    using Asker = std::function<void(PageAt at, const QVariantList& key)>;

    explicit TAlarmGridModel(QObject* parent = nullptr);

    // The fields the grid shows, in its order (applied at the next load).
    void SetShownFields(const QStringList& fields) { Shown = fields; }
    void SetDisplayHook(DisplayHook hook) { Display = std::move(hook); }
    void SetForegroundHook(ForegroundHook hook) { Foreground = std::move(hook); }

    // No rows and no columns: a closed data set.
    void Close();
    // Every row of data.
    void Load(const DataSet& data);
    // The first page through reader, rows keyed by keyFields; at most
    // maxRows kept. False (closed) when it fails.
    bool StartKeyed(Reader reader, const QStringList& keyFields, int pageSize, int maxRows);
    // The same with a first page read elsewhere; later pages are asked for
    // through asker. A page that is not active closes the rows.
    void StartAsked(const DataSet& first, Asker asker, const QStringList& keyFields, int pageSize,
                    int maxRows);
    // A page asked for has come (not active: its read failed).
    void Take(PageAt at, const DataSet& page);
    // The first or last page of the result; rows from key on (a key with
    // only its first value bounds by that value, included).
    bool First();
    bool Last();
    bool Seek(const QVariantList& key);
    // The page before the first kept row.
    bool CanFetchBefore() const { return Reading && !AtStart; }
    bool FetchBefore();
    // The key of a kept row.
    QVariantList KeyOf(int row) const;
    // Where the first kept row stands in the whole result, -1 when not known.
    qint64 Origin() const { return Start; }
    void SetOrigin(qint64 origin);
    bool AtFirst() const { return !Reading || AtStart; }
    bool AtLast() const { return !Reading || AtEnd; }

    bool Open() const { return !Fields.isEmpty(); }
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
    static std::vector<QVariantList> RowsOf(const DataSet& page, bool reversed);
    void Append(const DataSet& page);
    // Replaces the kept rows, keeping the columns.
    void Replace(std::vector<QVariantList> rows);
    void DropFront(int count);
    void DropBack(int count);
    bool ReadPage(const QVariantList& key, bool backward, DataSet& page);
    // Reads the page at once, or asks for it; false when a read failed.
    bool Fetch(PageAt at, const QVariantList& key);
    void Keyed(const DataSet& first, const QStringList& keyFields, int pageSize, int maxRows);
    void Renumber();

    QStringList Shown;
    QStringList Fields;     // the statement's field names
    std::vector<int> Order; // grid column -> field index
    std::vector<QVariantList> Rows;
    Reader Read;
    Asker Ask;
    QStringList KeyNames;
    std::vector<int> KeyColumns; // field indexes of the key
    int PageSize = 0;
    int MaxRows = 0;
    bool Reading = false;
    bool AtStart = true;
    bool AtEnd = true;
    qint64 Start = 0;
    DisplayHook Display;
    ForegroundHook Foreground;
};
