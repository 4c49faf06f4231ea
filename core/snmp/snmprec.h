// One SNMP message (request, reply or trap) and its variable bindings.
//
// Values travel as text: numbers in decimal, OIDs and IP addresses dotted,
// octet strings (and the other raw types) as their bytes, one character per
// byte (U+0000..U+00FF). SnmpBytesToText/SnmpTextToBytes convert between the
// two; a text holding a character above U+00FF cannot be a byte string and is
// sent as UTF-8.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

QString SnmpBytesToText(const QByteArray& bytes);
QByteArray SnmpTextToBytes(const QString& text);

// The community a cleared record carries ("public" until the installation
// sets its own). Safe to call from any thread.
QString DefaultCommunity();
void SetDefaultCommunity(const QString& community);

// One variable binding.
struct TSNMPMib
{
    QString Oid;   // dotted decimal
    QString Value; // text form, see above
    int ValueType = 0x05;
};

// Header values of a version 3 message; kept when decoded, never used.
struct TSNMPv3Header
{
    int MessageId = 0;
    int MaxSize = 0;
    int Flags = 0;
    bool Reportable = false;
    int AuthMode = 0; // 0 none, 1 authentication, 2 authentication and privacy
    int SecurityModel = 0;
    QByteArray EngineId;
    int EngineBoots = 0;
    int EngineTime = 0;
    QString UserName;
    QByteArray AuthParams;
    QByteArray PrivParams;
    QByteArray ContextEngineId;
    QString ContextName;
};

class TSNMPRec
{
public:
    // A new record: RequestId 1, cleared.
    TSNMPRec();

    int Version = 0;
    QString Community;
    int PduType = 0;
    std::int32_t RequestId = 1;
    std::int32_t ErrorStatus = 0;
    std::int32_t ErrorIndex = 0;
    QList<TSNMPMib> Varbinds;

    // Trap-PDU fields.
    QString Enterprise;
    QString AgentAddr;
    std::int32_t GenericTrap = 0;
    std::int32_t SpecificTrap = 0;
    std::uint32_t TimeStamp = 0;

    TSNMPv3Header V3;

    QByteArray Encode() const;
    // Clears the record and fills it from a message; false when the buffer
    // is not a message. Safe for any input.
    bool Decode(const QByteArray& buffer);

    // Version 0, Community DefaultCommunity(), PDU type and error fields 0,
    // no variables, trap and version 3 fields empty. RequestId is kept.
    void Clear();
    void AddVarbind(const QString& oid, const QString& value, int valueType);
    int VarbindCount() const { return int(Varbinds.size()); }
    // nullptr when index is outside the list.
    const TSNMPMib* VarbindAt(int index) const;
    TSNMPMib* VarbindAt(int index);
    // Value of the first variable whose OID equals oid exactly; else empty.
    QString ValueOf(const QString& oid) const;
};
