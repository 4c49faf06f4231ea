// SNMPv1 trap datagrams and alarm information octets as the devices send
// them, for the trap tests and the receiver benchmark.
#pragma once

#include "core/snmp/ber.h"
#include "core/snmp/snmprec.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// Octets 0-3 time, 4 state, 5-6 spare, 7 OID length, the OID contents, two
// spare octets, then the value octets as given.
inline QByteArray AlarmInformation(std::uint32_t time, int state, const QString& oid,
                                   const QByteArray& value)
{
    QByteArray o;
    o.append(char(time >> 24)).append(char(time >> 16)).append(char(time >> 8)).append(char(time));
    o.append(char(state)).append('\0').append('\0');
    const QByteArray oidBytes = OidToBer(oid);
    o.append(char(oidBytes.size())).append(oidBytes);
    o.append('\0').append('\0');
    o.append(value);
    return o;
}

// Big-endian two's complement in four octets.
inline QByteArray ValueOctets(std::int32_t v)
{
    QByteArray o;
    o.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    return o;
}

struct TTrapVar
{
    QString Oid;
    QByteArray Octets;
};

inline QByteArray TrapDatagram(int genericTrap, const QList<TTrapVar>& vars,
                               const QString& community = QStringLiteral("public"),
                               int pduType = Asn1::Trap)
{
    QByteArray list;
    for (const TTrapVar& v : vars) {
        QByteArray vb = BerWrap(OidToBer(v.Oid), Asn1::ObjectId);
        vb.append(BerWrap(v.Octets, Asn1::OctetString));
        list.append(BerWrap(vb, Asn1::Sequence));
    }
    QByteArray pdu = BerWrap(OidToBer(QStringLiteral("1.3.6.1.4.1.39652")), Asn1::ObjectId);
    pdu.append(BerWrap(QByteArray::fromHex("7F000001"), Asn1::IpAddress));
    pdu.append(BerWrap(BerEncodeInt(genericTrap), Asn1::Integer));
    pdu.append(BerWrap(BerEncodeInt(0), Asn1::Integer));
    pdu.append(BerWrap(BerEncodeUInt(100), Asn1::TimeTicks));
    pdu.append(BerWrap(list, Asn1::Sequence));
    QByteArray message = BerWrap(BerEncodeInt(0), Asn1::Integer);
    message.append(BerWrap(community.toLatin1(), Asn1::OctetString));
    message.append(BerWrap(pdu, pduType));
    return BerWrap(message, Asn1::Sequence);
}

// The three variables of an alarm trap.
inline QByteArray AlarmTrap(const QByteArray& phys, const QString& logicalId,
                            const QByteArray& information)
{
    return TrapDatagram(1, {{QStringLiteral("1.3.6.1.4.1.39652.1.3.3.1.1.0"), phys},
                            {QStringLiteral("1.3.6.1.4.1.39652.1.3.1.1.0"), logicalId.toUtf8()},
                            {QStringLiteral("1.3.6.1.4.1.39652.1.3.3.1.6.0"), information}});
}
