// The entries the main window's menu calls: each opens its window modally
// over parent and frees it when it closes.
#pragma once

class QWidget;

// "当前告警信息": the list without print and export.
void OpenCurrentAlarmWindow(QWidget* parent);
// "当前告警报表": the list with print and export.
void OpenCurrentAlarmReport(QWidget* parent);
// "历史告警信息" / "历史告警报表".
void OpenAlarmHistoryWindow(QWidget* parent);
void OpenAlarmHistoryReport(QWidget* parent);
// "运行日志".
void OpenSystemRunLogWindow(QWidget* parent);
