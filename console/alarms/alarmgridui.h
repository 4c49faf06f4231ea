// Grid and date set-up shared by the alarm and log windows.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QDateEdit;
class QVariant;
class QWidget;
class TAlarmGridModel;
class TUDBGrid;

// Shows the first widths.size() columns of the grid's data set at these
// widths and hides the fields after them (the grid's model puts the shown
// fields first). Called again after each load: a reset shows every column.
void ShowGridColumns(TUDBGrid* grid, const QList<int>& widths);

// A read-only, whole-row grid with these design titles (the alarm windows:
// their shown columns' export headings).
void SetUpAlarmGrid(TUDBGrid* grid, const char* name, const QStringList& titles);

// A cell of an alarm list as the grid shows it: the unit as the interface
// language shows it (core/alarm/alarmunit.h), any other field as stored.
QVariant ShownAlarmCell(const TAlarmGridModel& model, int row, int column);

// The begin and end date boxes of a search, "dtpBeginDate" and
// "dtpEndDate": a calendar pop-up, shown as "yyyy-MM-dd".
void MakeDatePair(QWidget* parent, QDateEdit*& begin, QDateEdit*& end);
// Both boxes to today, as each showing of the window starts.
void SetDatePairToday(QDateEdit* begin, QDateEdit* end);

// "%s" of key filled with the logged-in operator's name, as a run-log line.
void WriteOperatorLine(const QString& key, const QString& def);
