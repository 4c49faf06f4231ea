// BER (Basic Encoding Rules) items as SNMPv1 uses them: lengths, integers,
// object identifiers and whole items, and their text forms.
//
// A buffer is a QByteArray of raw bytes. Every decoder is bounded by its
// buffer: nothing is read past the end, and a call with at least one byte
// left always moves the cursor forward, so loops over items end.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// ASN.1 / SNMPv1 type codes the station uses.
namespace Asn1 {
constexpr int Boolean = 0x01;
constexpr int Integer = 0x02;
constexpr int OctetString = 0x04;
constexpr int Null = 0x05;
constexpr int ObjectId = 0x06;
constexpr int Enumerated = 0x0A;
constexpr int Sequence = 0x30;
constexpr int IpAddress = 0x40;
constexpr int Counter = 0x41;
constexpr int Gauge = 0x42;
constexpr int TimeTicks = 0x43;
constexpr int Opaque = 0x44;
constexpr int GetRequest = 0xA0;
constexpr int GetNextRequest = 0xA1;
constexpr int GetResponse = 0xA2;
constexpr int SetRequest = 0xA3;
constexpr int Trap = 0xA4;
constexpr int Constructed = 0x20; // bit of a type byte
} // namespace Asn1

// One OID sub-identifier, base 128, most significant group first.
QByteArray BerEncodeArc(std::uint64_t value);
// Reads one sub-identifier at cursor (0-based). Stops at the end of the
// buffer when the last byte still has bit 0x80; values past 64 bits wrap.
std::uint64_t BerDecodeArc(qsizetype& cursor, const QByteArray& buffer);

QByteArray BerEncodeLength(qint64 length);
// Reads the length octets at cursor. -1 when they cannot be used (the
// buffer ends inside them, or the length does not fit 63 bits); the cursor
// then stands behind what was read. At the end of the buffer: 0, cursor kept.
qint64 BerDecodeLength(qsizetype& cursor, const QByteArray& buffer);

// Content of a 32-bit signed INTEGER: minimal for 0 and up, always four
// bytes for negative values.
QByteArray BerEncodeInt(std::int32_t value);
// Content of a 32-bit unsigned value (Counter, Gauge, TimeTicks).
QByteArray BerEncodeUInt(std::uint32_t value);

// Type byte, length, content.
QByteArray BerWrap(const QByteArray& content, int type);

// Decodes the item at cursor and returns its value in text form (see the
// type codes): numbers in decimal, OIDs and IpAddresses dotted, other
// primitive types their raw content, constructed types a copy of their
// content with the cursor left on the first content byte. type is the item's
// type byte, or 0x05 when fewer than two bytes remain (cursor kept). An item
// whose content runs past the buffer gives an empty value with the cursor
// behind its length octets.
QByteArray BerReadItem(qsizetype& cursor, const QByteArray& buffer, int& type);

// Content of an OBJECT IDENTIFIER from dotted text; parts that are not
// numbers count as 0.
QByteArray OidToBer(const QString& text);
// The same written into out; its length, or -1 when it needs more than
// capacity bytes.
qsizetype OidToBerInto(QStringView text, char* out, qsizetype capacity);
// Dotted text of an OBJECT IDENTIFIER content.
QString BerToOid(const QByteArray& content);
