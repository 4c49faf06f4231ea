// Reads a history search a page at a time in its order, on the calling
// thread's connection. In time order or by a device column a page is one
// statement over an index. Sorted by a column of few values (module,
// state, content, unit) or by the alarm value, a page is read value by value
// in the column's order, each value's rows in time order through an index,
// so a screen reads about the rows it shows wherever it lies in a long
// history. A small result (the count, or a count stopped at the bound) is
// sorted by the database instead, a page at a time after its key: there a
// walk through the values would look at many index entries for few rows.
// Both give the same order.
#pragma once

#include "core/alarm/historyquery.h"
#include "core/db/dataset.h"

#include <atomic>
#include <optional>
#include <vector>

class TDbConnection;

class THistoryPager
{
public:
    explicit THistoryPager(THistoryQuery query);

    const THistoryQuery& Query() const { return Q; }
    // The result's size, when counted; else a bounded count decides.
    void SetTotal(qint64 rows) { Total = rows; }
    // Results up to this size are sorted by the database for each page.
    static constexpr int SmallResult = 20000;
    // True once decided: the result is read value by value.
    std::optional<bool> Walks() const { return Walk; }

    // Up to count rows after key (before it when backward, nearest first);
    // no key: from the start (the end when backward). Throws DbError; false
    // when stop was set before the page was complete (page then partial).
    bool Read(TDbConnection& connection, const QVariantList& key, bool backward, int count,
              DataSet& page, const std::atomic<bool>* stop = nullptr);

    // The rows of each sort value, in ascending order (a list by a column of
    // few values or the alarm value); false when stop was set first.
    // Throws DbError.
    struct TValueRows
    {
        QVariant Value;
        qint64 Rows = 0;
    };
    bool CountValues(TDbConnection& connection, std::vector<TValueRows>& counts,
                     const std::atomic<bool>* stop = nullptr);

private:
    // Asks once which parts and states the devices searched hold (see
    // THistoryQuery::HeldProbe), so pages leave the empty ones out.
    void Probe(TDbConnection& connection);
    bool Decide(TDbConnection& connection);
    void ReadValues(TDbConnection& connection);
    // The value after (before when descending) the one at index, or the
    // first: for the alarm value a value read from its index.
    std::optional<THistorySortValue> FirstValue(TDbConnection& connection, bool descending);
    std::optional<THistorySortValue> NextValue(TDbConnection& connection,
                                               const THistorySortValue& value, bool descending);
    std::optional<THistorySortValue> ValueOf(TDbConnection& connection, const QVariant& value);

    THistoryQuery Q;
    qint64 Total = -1;
    std::optional<bool> Walk;
    std::optional<std::vector<THistorySortValue>> Values; // in order; none for the alarm value
};
