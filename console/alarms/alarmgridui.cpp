/*
 * Shared helpers for the alarm and log windows: grid and date-box setup, column sizing after each
 * load, operator log lines, and how an alarm cell is displayed.
 */
#include "console/alarms/alarmgridui.h"

#include "console/alarms/alarmgridmodel.h"
#include "core/alarm/alarmcolumns.h"
#include "core/alarm/alarmunit.h"
#include "core/base/globals.h"
#include "core/base/texts.h"
#include "core/ui/runlog.h"
#include "core/ui/udbgrid.h"

#include <QDateEdit>
#include <QHeaderView>

void ShowGridColumns(TUDBGrid* grid, const QList<int>& widths)
{
    // A grid without a model has no columns, so nothing is changed.
    const int columns = grid->model() ? grid->model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        grid->setColumnHidden(c, c >= widths.size());
        if (c < widths.size())
            grid->setColumnWidth(c, widths[c]);
    }
}

void SetUpAlarmGrid(TUDBGrid* grid, const char* name, const QStringList& titles)
{
    grid->setObjectName(QString::fromLatin1(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->SetColumns(titles);
}

void MakeDatePair(QWidget* parent, QDateEdit*& begin, QDateEdit*& end)
{
    begin = new QDateEdit(parent);
    begin->setObjectName(QStringLiteral("dtpBeginDate"));
    end = new QDateEdit(parent);
    end->setObjectName(QStringLiteral("dtpEndDate"));
    for (QDateEdit* d : {begin, end}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
}

void SetDatePairToday(QDateEdit* begin, QDateEdit* end)
{
    begin->setDate(QDate::currentDate());
    end->setDate(QDate::currentDate());
}

void WriteOperatorLine(const QString& key, const QString& def)
{
    WriteSystemLog(GetUserMessage(key, def, {CurrentOperator.OpeName}), false);
}

QVariant ShownAlarmCell(const TAlarmGridModel& model, int row, int column)
{
    // Reads EditRole so the model's display hook, which calls this function, is not called again.
    const QVariant raw = model.index(row, column).data(Qt::EditRole);
    // Both lists name their unit field alike (core/alarm/alarmcolumns.h).
    if (raw.isNull() || model.FieldOf(column).compare(HistoryFieldName(HistoryField::Unit),
                                                      Qt::CaseInsensitive) != 0)
        return raw;
    return ShownUnit(raw.toString());
}
