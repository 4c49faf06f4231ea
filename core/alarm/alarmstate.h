// Alarm state codes as the current alarms, the history, the recipients and
// the alarm information octets carry them.
#pragma once

#include <QDateTime>
#include <QString>

enum TAlarmState : int {
    AlarmNormal = 1,
    AlarmHiHi = 2,
    AlarmHi = 3,
    AlarmLo = 4,
    AlarmLoLo = 5,
    AlarmMajor = 6, // discrete
    AlarmMinor = 7, // discrete
    AlarmConnected = 8,
    AlarmDisconnected = 9,
};

// True for the codes above: the first to the last.
constexpr bool IsAlarmStateCode(int state)
{
    return state >= AlarmNormal && state <= AlarmDisconnected;
}

// The label stored in currentAlarmTb.currentAlarmState; empty outside 1..9.
QString AlarmStateLabel(int state);

// The common alarm-information object a device's alarm is acknowledged on.
inline const QString AlarmAckOid = QStringLiteral("1.3.6.1.4.1.39652.1.3.3.1.6.0");

// How the alarm threads write a date-time into the alarm tables
// ("yyyy-MM-dd hh:mm:ss"; empty for an invalid one).
QString AlarmRowTime(const QDateTime& time);
// The same text of a civil date and a time of day in seconds.
QString AlarmStampText(int year, int month, int day, int secondOfDay);

// One alarm on its way to the notice: what the receiver, the presence
// poller and the input-level watch pass on, and what the delay queue holds.
struct TAlarmEvent
{
    int StationId = 0;
    int ModuleIndex = 0; // -1 for a connection alarm
    int AlarmState = 0;
    QString TableName;
    QString Oid; // full OID (module index included); empty for a connection alarm
    QString PhysAddress;
    QString AlarmText;
    QString ValueText;
    QString Unit;
    QString LabelCn;
    QString LabelEn;
    QDateTime Time;
};
