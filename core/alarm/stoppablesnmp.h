// A get, a get-next and a set whose waits end at once when their thread is asked to
// stop, so the presence poller and the input-level watch never hold the
// window's close for a silent device's time-outs. On the wire they are the
// station's: up to three requests back to back, each waiting the client's
// time-out for its own reply.
#pragma once

#include <QString>

#include <stop_token>

// As GetNextOidValue: true when a reply came; oid and value are then the
// reply's (oid EndOfWalkOid at the end of the agent's MIB). False when no
// reply came or stop was requested.
bool StoppableGetNext(QString& oid, const QString& community, const QString& host, QString& value,
                      std::stop_token stop);

// As GetOidValue: the host is pinged first (no echo: false, no request);
// value is the reply's value of oid.
bool StoppableGetOidValue(const QString& oid, const QString& community, const QString& host,
                          QString& value, std::stop_token stop);

// As SetOidValue: an answer with a non-zero error status makes the next
// attempt; true when the device took the value.
bool StoppableSetOidValue(const QString& oid, const QString& community, const QString& host,
                          const QString& value, int valueType, std::stop_token stop);
