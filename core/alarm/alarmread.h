// What an alarm trap carries, read without the database: the storing thread
// looks up and writes, the decoding thread reads each trap ahead of it.
#pragma once

#include "core/alarm/alarminfo.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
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
    // The physical address, logical id and the alarm information's fields,
    // as far as they were read.
    TAlarmRecord Alarm;
    QByteArray Info; // the alarm information, acknowledged as it came
    // The OID split at its last arc: the object, the module index as the
    // OID carries it, whether it is a number, and the number.
    QString ObjectOid;
    QString IndexText;
    bool IndexNumeric = false;
    std::int32_t ModuleIndex = 0;
    QString ValueText; // the value as a number
};

// Reads message when it is an alarm trap (generic trap 1); never throws. The
// handler takes what it needs out of read.
void ReadAlarmTrap(const TSNMPRec& message, TAlarmRead& read);
