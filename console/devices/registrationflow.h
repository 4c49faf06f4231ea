// The steps the two registration forms share: the registration reads behind
// the wait window and the write sequence with each form's texts.
#pragma once

#include "core/jobs/registration.h"

#include <QList>
#include <QString>

// Runs the registration reads of ThreadInfo (community, host, kind, model,
// class set by the caller) behind the wait window: steps in order, stopping
// at the first that fails. The result lists hold only what was read
// completely: the list of a failed step and of every step after it is empty.
// Sets JobResult and returns it.
bool RunRegistrationReads(const QString& waitText, const QList<int>& steps);

// The registration reads of a device of that class (multicast for class one).
QList<int> RegistrationSteps(int mode);

// The message keys and defaults of one registration form.
struct TRegistrationTexts
{
    const char* TrapKey;
    const char* MulticastKey;
    const char* AnalogKey;
    const char* DiscreteKey;
    const char* FailedLogKey;
    const char* FailedKey;
    const char* FailedDefault;
    const char* OkLogKey;
    const char* OkKey;
    const char* OkDefault;
};
extern const TRegistrationTexts ManualRegistrationTexts;
extern const TRegistrationTexts ForcedRegistrationTexts;

// The write sequence: the rows in one transaction, then the run-log line and
// the message of the outcome. On success the presence poller and the input
// level watch are asked to reload their device lists.
bool WriteDeviceRegistration(const TRegistrationRows& rows, const TRegistrationTexts& texts,
                             const QString& deviceName);

// The rows of the job's lists for the write sequence.
TRegistrationRows RegistrationRowsFromJob(const QString& address, int roomId, int mode);
