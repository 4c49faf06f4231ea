// The alarm notice: an alarm that still holds in the current alarms becomes
// a TTrapData with its texts and recipients on the trap list; the trap-check
// thread's pass turns each notice into an alarm line and short messages.
#pragma once

#include "core/alarm/alarmline.h"
#include "core/alarm/alarmstate.h"
#include "core/alarm/traplist.h"

#include <QString>

class ISmsSender;

struct TAlarmTexts
{
    QString Sms;
    QString Chinese;
    QString English;
};

// The short message, the Chinese and the English alarm line of an alarm
// (look-ups on connTrap; one that fails or finds nothing adds nothing).
TAlarmTexts ComposeAlarmText(const TAlarmEvent& alarm);

// Appends a notice to list when the alarm still holds in currentAlarmTb
// (same device, module index and state; the object's row or the device's
// connection row). True when a notice was appended. Database failures are
// logged (source "BuildAlarmNotice") and give no notice. holds: the caller
// knows the alarm holds (it has just written the row), so the check is not
// asked of the database.
bool BuildAlarmNotice(const TAlarmEvent& alarm, TTrapList& list = TrapList, bool holds = false);

// Sends the notice's short message to each of its recipients while SMS
// alarms are on; SMSIdle is false meanwhile. A failed send does not stop
// the others.
void SendAlarmSMS(const TTrapData& notice, ISmsSender* sender);

// One pass over the new notices of list, in append order: their alarm lines
// (spoken) in one hand-over, then each one's short messages, after which it
// is marked handled; the handled ones are dropped. A failed hand-over
// leaves every notice of the pass to the next one.
void ProcessTrapList(IAlarmLineSink& lines, ISmsSender* sender, TTrapList& list = TrapList);
