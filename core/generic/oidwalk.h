// How the generic-device code talks SNMP: one get or get-next at a time
// through a small interface (the station's client in the program, scripted
// agents in tests), and the walk of one table column.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <stop_token>

class IOidAgent
{
public:
    virtual ~IOidAgent() = default;
    // One get; a failed request leaves value empty.
    virtual bool Get(const QString& oid, const QString& community, const QString& host,
                     QString& value) = 0;
    // One get-next; on success oid is the OID returned ("1.10.17" at the end
    // of the agent's MIB).
    virtual bool GetNext(QString& oid, const QString& community, const QString& host,
                         QString& value) = 0;
};

// The station's SNMP client (no ping first).
class TSnmpOidAgent : public IOidAgent
{
public:
    bool Get(const QString& oid, const QString& community, const QString& host,
             QString& value) override;
    bool GetNext(QString& oid, const QString& community, const QString& host,
                 QString& value) override;
};

std::shared_ptr<IOidAgent> DefaultOidAgent();

// More rows than this in one table column fail the registration.
constexpr int MaxWalkRows = 2000;
// Attempts of one get-next step and of one get.
constexpr int OidAttempts = 3;

enum class TWalkResult {
    Done,     // the column ended (found holds its rows, maybe none)
    NoAnswer, // a request got no answer after every attempt
    Looped,   // the agent answered with the column itself
    TooLong,  // more than MaxWalkRows rows
    Stopped,  // stop was requested
};

// Collects the instance OIDs below the column, in the agent's order. Only
// OIDs below the column by whole arcs count (".2" does not take ".20.1"),
// and a step that does not move past the OID asked ends the walk.
TWalkResult WalkTableColumn(IOidAgent& agent, const QString& column, const QString& community,
                            const QString& host, QStringList& found, std::stop_token stop = {});
