// One alarm trap on its way from the datagram to the history row: what it
// carries, read without the database (the decoding thread reads each trap
// ahead of the storing thread), and what the storing thread's look-ups add
// to it step by step. The handler takes it whole and keeps nothing of it.
#pragma once

#include "core/alarm/alarminfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <string>

class TSNMPRec;

struct TAlarmRead
{
    enum class TKind {
        NotAlarm,      // not an alarm trap (nothing below is read)
        Alarm,         // read whole
        NoInformation, // its alarm information is empty
        Unreadable,    // too few variables or unreadable alarm information
    };
    TKind Kind = TKind::NotAlarm;
    std::string Failure; // Unreadable: why, as the handler reports it
    // The physical address, logical id, the alarm information's fields and
    // the OID split at its last arc (object and module index), as far as
    // they were read; the look-ups add the labels and the unit.
    TAlarmRecord Alarm;
    QByteArray Info;           // the alarm information, acknowledged as it came
    QString IndexText;         // the module index as the OID carries it
    bool IndexNumeric = false; // and whether it is a number
    bool Device = false;       // the device's own object (module index "0")
    QString ValueText;         // the value as a number; the look-ups make it the shown text

    // Added by the storing thread.
    QString Source; // the address it came from
    int Station = 0;
    QString StateLabel;
    QString TableName; // the module's table, from the object's labels
    QDateTime Now;
    QString NowText;
    QString RowKey;       // station, module index and object of the current row
    bool Written = false; // the current row holds this trap's values
};

// A version-1 trap.
bool IsTrap(const TSNMPRec& message);
// The value of a trap's variable by its position; throws std::runtime_error
// when the trap carries too few variables.
const QString& TrapValue(const TSNMPRec& message, TrapVar var);

// Reads message when it is an alarm trap (generic trap 1); never throws.
void ReadAlarmTrap(const TSNMPRec& message, TAlarmRead& read);
