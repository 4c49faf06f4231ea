// What the alarm and run-log windows ask of the database: the current-alarm
// list, clearing current alarms, and the run-log search.
#pragma once

#include "core/alarm/alarmcolumns.h"
#include "core/db/sqlstatement.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The current alarms of live devices: module, device-level (module index 0)
// and connection rows with the fields of CurrentAlarmField, ordered by time.
SqlStatement CurrentAlarmStatement();

// Sets the current-alarm rows back to normal (state 1, "正常") in one
// transaction on connHFC. False when any update or the commit failed: then
// nothing was changed and the failure is in the daily log.
bool ClearCurrentAlarms(const QList<int>& ids);

// The run-log window's conditions.
struct TRunLogFilter
{
    QDate Begin;
    QDate End;
    bool ByOperator = false;
    QString Operator; // matched as a part of LogOpeName ("%" and "_" keep their meaning)
    bool ByContent = false;
    QString Content; // matched as a part of LogInfo
};
// Every column of SystemLogInfo for the days of the filter (both included,
// also the rows stored with a two-digit year), ordered by time.
SqlStatement RunLogStatement(const TRunLogFilter& filter);
