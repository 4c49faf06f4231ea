// Statements of the alarm threads. Every failure (the connection too) comes
// back as DbError, so a worker thread logs it and never posts a box.
#pragma once

#include "core/db/dataset.h"
#include "core/db/dmconnect.h"
#include "core/db/sqlstatement.h"

#include <mutex>

// The thread's connection of a role of the station's data module; throws
// DbError when there is no data module.
TDbConnection& AlarmConnection(TDbConnection TDMConnect::*role);

// Opens the statement's rows.
DataSet AlarmRows(TDbConnection& connection, const SqlStatement& statement);
// Executes one statement; the rows it changed.
int AlarmExec(TDbConnection& connection, const SqlStatement& statement);

// The station-wide lock under which a new currentAlarmTb row takes the
// largest ID plus 1 (the trap receiver and the presence poller write them).
// Taken before the database's write lock: the receiver holds it across a
// batch transaction, so another writer never reads a largest ID that an
// uncommitted batch has already used, and the two locks are always taken in
// the same order. Recursive, as the batch's own inserts take it again.
std::recursive_mutex& CurrentAlarmIdLock();

// Inserts a currentAlarmTb row with a new ID under that lock: columns names
// the columns but ID ("StationID, ip, ..."), values holds theirs in order.
void InsertCurrentAlarmRow(TDbConnection& connection, const QString& columns, QVariantList values);
