// What the alarm windows hand to the alarm-list jobs: the export statements
// of the alarm history and of the current alarms (nine columns under the
// workbook's headings, every value bound), the job titles and wait texts.
#pragma once

#include "core/db/sqlstatement.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The history window's filters as they stand on screen.
struct THistoryFilter
{
    QDate Begin;
    QDate End;
    std::optional<int> DevType;  // the chosen device kind's id; none for all kinds
    QString DeviceIp;            // used only when it is a dotted IPv4 address
    QString DeviceName;          // empty for all devices
    QList<int> ModuleStates;     // the ticked states among 7, 6, 5, 2, 4, 3, 1
    QList<int> ConnectionStates; // the ticked states among 9, 8
};

// The history window's list: the eighteen fields of HistoryListFields() over
// the same parts and conditions as the export, ordered by the field at
// orderField (0-based), then by time.
const QStringList& HistoryListFields();
SqlStatement HistoryListStatement(const THistoryFilter& filter, int orderField = 17,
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
