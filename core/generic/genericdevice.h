// Registration of a generic device from its OID library file, and the
// lookup of its current values. Plain functions on the calling thread; the
// threads of genericthreads.h run them in the background.
#pragma once

#include "core/generic/oidlist.h"
#include "core/generic/oidwalk.h"

#include <QString>

#include <stop_token>

class TDbConnection;

struct TGenericRegistration
{
    QString DeviceName;
    QString LibraryFile; // full path, in the station's library folder
    QString Host;
    QString Community;
};

// The device's entries: the file's entries sorted, numbered by group (runs
// of equal group texts, 1 for the first run, 0 for an empty group text at
// the start) and by column inside the group, each table column followed by
// one copy per row found on the device. False, with error, when the file is
// refused or a walk fails; entries then holds nothing of use.
bool BuildGenericEntries(const TGenericRegistration& device, IOidAgent& agent, toidlist& entries,
                         QString& error, std::stop_token stop = {});

// All or nothing: the device's oidlist rows replaced and its othdevlist row
// written (a row of the same name replaced) in one transaction. False, with
// error and nothing written, on any failure.
bool RegisterGenericDevice(const TGenericRegistration& device, IOidAgent& agent,
                           TDbConnection& connection, QString& error, std::stop_token stop = {});

enum class TLookupResult {
    Done,     // values stored (empty for a device that did not answer)
    NoDevice, // no othdevlist row of that name: nothing asked, nothing stored
    DbFailed,
    Stopped,
};

// Reads the device's address and community from othdevlist, gets the value
// of every plain object and table row (a table column's own entry has none)
// and stores the values in oidlist. Anything but Done comes with error.
TLookupResult LookupGenericValues(const QString& deviceName, IOidAgent& agent,
                                  TDbConnection& connection, QString& host, QString& community,
                                  QString& error, std::stop_token stop = {});
