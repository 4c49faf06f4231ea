// What the alarm windows hand to the alarm-list jobs: the export statements
// of the alarm history and of the current alarms (the columns of
// AlarmExportField under the workbook's headings, every value bound), the
// job titles and wait texts.
#pragma once

#include "core/alarm/alarmexportselect.h"
#include "core/alarm/historyquery.h"
#include "core/db/sqlstatement.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The history window's list, ordered by orderField, then by the row's key;
// the devices of the filter read first.
SqlStatement HistoryListStatement(const THistoryFilter& filter,
                                  HistoryField orderField = HistoryField::Time,
                                  bool descending = false);

// The history export: module rows, device-level rows (module index 0) and
// connection rows, ordered by time. English headings and texts when english.
SqlStatement HistoryExportStatement(const THistoryFilter& filter, bool english);
// The current-alarm export: module, device-level and connection rows of live
// devices, ordered by time.
SqlStatement CurrentExportStatement(bool english);

// "2026-12-01至2026-12-02告警" / "2026-12-01 to 2026-12-02 Alarm".
QString HistoryJobTitle(const QDate& begin, const QDate& end, bool english);
// "2026-12-14  09:30:00当前的告警" / "2026-12-14  09:30:00 Current Alarm".
QString CurrentExportTitle(const QDateTime& now, bool english);

// The wait texts of the history window's print and export.
QString HistoryPrintWaitText(bool english);
QString HistoryExportWaitText(bool english, bool sqlServer);
// The wait text of the current-alarm window's export.
QString CurrentExportWaitText(bool english, bool sqlServer);
