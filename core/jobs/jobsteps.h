// The one-shot SNMP jobs: registration reads, device collections and set
// lists. A job is described in ThreadInfo (its step flags say which steps to
// run) and, for sets, SetJobList; it fills the shared result lists and leaves
// its outcome in JobResult. The dispatchers run on a worker thread (see
// jobthreads.h for the starters that show the wait window around them).
//
// Every dispatcher sets JobResult to false, runs its steps in its fixed
// order, clearing each flag before its step runs, and stops at the first
// step that fails. Whatever the ending (an exception included) every flag of
// its group is clear afterwards; JobResult is true only when every step asked
// for succeeded, so a job with no flag set succeeds.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The six identity values of the device (logical id, vendor, model, serial
// number, device type OID, device id) into list.
bool ReadCommonIdent(const QString& community, const QString& host, QStringList& list);

// Flags 32 to 39, in that order.
void RunRegisterJob();
// Flags 40, 43, 44, 45, 47, 48, 49, 50, 57, 51, 52, 58, 53, 59, 54, 55, 56.
void RunGetJob();
// Flags 41 and 42.
void RunSetJob();

// The flags of each dispatcher, in the order it runs them.
const QList<int>& RegisterJobSteps();
const QList<int>& GetJobSteps();
const QList<int>& SetJobSteps();
