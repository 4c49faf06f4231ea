// The condition that keeps the rows after a key in a multi-column order, for
// reading a long list a page at a time by key instead of by position.
#pragma once

#include "core/db/sqlstatement.h"

#include <QString>
#include <QVariant>

#include <vector>

// One column of a sort key, with the value the key holds for it.
struct TKeyColumn
{
    QString Column; // the expression as the statement orders by it
    QVariant Value; // null: the key's row has none
    // The column may hold nulls (first in ascending order, last in descending).
    bool Nullable = false;
    // Also stated as a range of its own ("c >= ?"), so an index on the column
    // is read from the key on; the column's equality is then implied.
    bool Bounded = false;
    // Bounded, but the caller's own range on the column starts (ends, when
    // descending) at the key's value, so the condition leaves that range out:
    // a second range on one column can lead the planner to another index.
    // Only for the key's first column.
    bool RangeGiven = false;
};

// " AND <the row comes after the key>" (before it when descending) in the
// order of the columns, values bound in the order of the text; nothing for
// an empty key. A key that ends with a bounded column keeps that column's
// value (">=").
SqlStatement AfterKeyCondition(const std::vector<TKeyColumn>& key, bool descending);
