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
// No statement runs while it is held.
std::recursive_mutex& CurrentAlarmIdLock();

// A new currentAlarmTb ID: the largest ID that connection sees (read before
// the lock is taken) or that was handed out before in this process
// (uncommitted rows of another writer included), plus 1.
qint64 NewCurrentAlarmId(TDbConnection& connection);

// Inserts a currentAlarmTb row with a new ID: columns names the columns but
// ID ("StationID, ip, ..."), values holds theirs in order.
void InsertCurrentAlarmRow(TDbConnection& connection, const QString& columns, QVariantList values);
