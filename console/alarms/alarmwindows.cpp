/*
 * Each entry builds its window on the stack, shows it modally with exec and destroys it on return;
 * the bool chooses the report mode, which adds print and export.
 */
#include "console/alarms/alarmwindows.h"

#include "console/alarms/alarmcurrentfrm.h"
#include "console/alarms/alarmhistoryfrm.h"
#include "console/alarms/systemrunlogfrm.h"

void OpenCurrentAlarmWindow(QWidget* parent)
{
    TFrmAlarmCurrent form(parent, false);
    form.exec();
}

void OpenCurrentAlarmReport(QWidget* parent)
{
    TFrmAlarmCurrent form(parent, true);
    form.exec();
}

void OpenAlarmHistoryWindow(QWidget* parent)
{
    TFrmAlarmHistory form(parent, false);
    form.exec();
}

void OpenAlarmHistoryReport(QWidget* parent)
{
    TFrmAlarmHistory form(parent, true);
    form.exec();
}

void OpenSystemRunLogWindow(QWidget* parent)
{
    TFrmSystemRunLog form(parent);
    form.exec();
}
