// The columns of the alarm lists: the history, the current alarms and their
// export. Each row shape is an enum in the order of its select list; the
// windows, the print and the export find a column by its name, and where
// the history and the current-alarm list show the same thing the name is
// one (written once, in alarmcolumns.cpp).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The fields of a history row in the order of its select list: eighteen
// shown or used by the window, then the row's own key.
enum class HistoryField {
    DeviceId,  // Devicestation.id
    Oid,       // the alarm's object (empty for connection rows)
    ObjectOid, // the note's object
    Address,
    Name,
    Ip,
    Module, // the module's name (empty but for module rows)
    ModuleEnglish,
    State,     // the state code
    StateText, // the state as shown
    StateTextEnglish,
    ModuleIndex,
    Content, // the note's label
    ContentEnglish,
    Value, // the alarm value as stored
    Unit,
    Divisor, // what the value is divided by to be shown
    Time,    // "yyyy-mm-dd hh:mm:ss"
    RowKey   // the row's own id: not a column to sort by
};
inline constexpr int HistoryFieldCount = int(HistoryField::RowKey) + 1;

// The field's name in a history row.
QString HistoryFieldName(HistoryField field);
// The field a history row names so; none for a name it does not have.
std::optional<HistoryField> HistoryFieldNamed(const QString& name);
// Every field's name, in the order of HistoryField.
const QStringList& HistoryListFields();

// The fields of a current-alarm row in the order of its select list.
enum class CurrentAlarmField {
    DeviceId,
    Oid, // the alarm's object (empty for connection rows)
    Address,
    Name,
    Ip,
    Module, // the module's name (empty but for module rows)
    ModuleEnglish,
    StateText, // the alarm kind as shown
    StateTextEnglish,
    ModuleIndex,
    Content, // the note's label
    ContentEnglish,
    Value,
    Unit,
    Time,
    RowId // the current-alarm row's own id
};
inline constexpr int CurrentAlarmFieldCount = int(CurrentAlarmField::RowId) + 1;

// The field's name in a current-alarm row.
QString CurrentAlarmFieldName(CurrentAlarmField field);
// Every field's name, in the order of CurrentAlarmField.
const QStringList& CurrentAlarmFields();

// The nine columns an alarm window shows, prints and exports, in that order
// (the order of AlarmExportField): their names in the history's or the
// current-alarm list's rows, in the interface language.
enum class AlarmList { History, Current };
QStringList AlarmShownFields(AlarmList list, bool english);

// The columns of an alarm export, in the order of the workbook.
enum class AlarmExportField { Address, Name, Ip, Module, State, Content, Value, Unit, Time };
inline constexpr int AlarmExportFieldCount = int(AlarmExportField::Time) + 1;
// The headings of the alarm exports' columns, in that order.
QStringList AlarmExportHeadings(bool english);
