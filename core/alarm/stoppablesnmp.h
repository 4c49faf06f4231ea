// A get-next whose waits end at once when its thread is asked to stop, so the
// presence poller never holds the window's close for a silent device's
// time-outs. On the wire it is the station's get-next: up to three requests
// back to back, each waiting the client's time-out for its own reply.
#pragma once

#include <QString>

#include <stop_token>

// As GetNextOidValue: true when a reply came; oid and value are then the
// reply's (oid EndOfWalkOid at the end of the agent's MIB). False when no
// reply came or stop was requested.
bool StoppableGetNext(QString& oid, const QString& community, const QString& host, QString& value,
                      std::stop_token stop);
