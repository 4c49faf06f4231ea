// Runs a prepared statement that gives no rows (an insert, an update) on the
// SQLite engine's own statement under the driver's, binding the values as the
// driver does: a null text as NULL, a text as UTF-16, whole numbers as
// integers. The driver's binding keeps a variant per value and copies it
// twice per run, which costs a trap flood a good part of its storing time;
// the statement stays the driver's (prepared, kept and finalized by it).
#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

enum class TDirectRun {
    NotDirect, // not an SQLite statement, or a value it does not bind: run it through the driver
    Done,
    Failed, // error holds what the driver would have said
};

// rows: the rows the statement changed (Done).
TDirectRun RunOnSqlite(QSqlQuery& prepared, const QVariantList& values, int& rows,
                       QSqlError& error);
