// The select list of an alarm export: the columns of AlarmExportField under
// the workbook's headings, filled alike by the history and the current-alarm
// exports. It sits below both, so the history query builds its export from it
// without depending on the export statements above it.
#pragma once

#include <QString>

// The part of an alarm list a row comes from: a module's object, a device's
// own object (module index 0) or the device's connection.
enum class AlarmPart { Module, Device, Connection };
// The export columns a list fills from its own table: the others come from
// the device (d), module (m) and note (n) joined alike in every list.
struct TAlarmExportOwn
{
    QString Ip, State, Value, Time;
};
// An export part's select list, each column under its heading.
QString AlarmExportSelect(AlarmPart part, const TAlarmExportOwn& own, bool english);
// " ORDER BY" an export's time.
QString AlarmExportOrder();
