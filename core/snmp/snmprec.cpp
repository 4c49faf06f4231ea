#include "core/snmp/snmprec.h"

#include "core/snmp/ber.h"

#include <mutex>

namespace {

std::mutex CommunityLock;
QString CommunitySetting = QStringLiteral("public");

// A decimal text as a 64-bit number; 0 when it is not a whole number.
qint64 NumberOfText(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

std::int32_t IntOfText(const QString& text)
{
    const qint64 v = NumberOfText(text);
    return (v < INT32_MIN || v > INT32_MAX) ? 0 : std::int32_t(v);
}

std::uint32_t UIntOfText(const QString& text)
{
    const qint64 v = NumberOfText(text);
    return (v < INT32_MIN || v > qint64(UINT32_MAX)) ? 0 : std::uint32_t(v);
}

QByteArray IpAddressBytes(const QString& text)
{
    const QStringList parts = text.split(u'.');
    QByteArray out(4, 0);
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        out[i] = char(NumberOfText(parts.at(i)) & 0xFF);
    return out;
}

QByteArray ValueItem(const TSNMPMib& mib)
{
    switch (mib.ValueType) {
    case 0x02:
        return BerWrap(BerEncodeInt(IntOfText(mib.Value)), 0x02);
    case 0x05:
        return BerWrap({}, 0x05);
    case 0x06:
        return BerWrap(OidToBer(mib.Value), 0x06);
    case 0x40:
        return BerWrap(IpAddressBytes(mib.Value), 0x40);
    case 0x41:
    case 0x42:
    case 0x43:
        return BerWrap(BerEncodeUInt(UIntOfText(mib.Value)), mib.ValueType);
    default:
        return BerWrap(SnmpTextToBytes(mib.Value), mib.ValueType);
    }
}

// Reads the next primitive item as text; int items as numbers.
QString ReadText(qsizetype& cursor, const QByteArray& buffer)
{
    int type = 0;
    return SnmpBytesToText(BerReadItem(cursor, buffer, type));
}

std::int32_t ReadInt(qsizetype& cursor, const QByteArray& buffer)
{
    int type = 0;
    bool ok = false;
    const qint64 v = BerReadItem(cursor, buffer, type).toLongLong(&ok);
    return (ok && v >= INT32_MIN && v <= INT32_MAX) ? std::int32_t(v) : 0;
}

QByteArray ReadRaw(qsizetype& cursor, const QByteArray& buffer)
{
    int type = 0;
    return BerReadItem(cursor, buffer, type);
}

// Steps over an item's header the way BerReadItem moves the cursor, without
// copying the content: into a constructed item, over a primitive one.
void SkipHeader(qsizetype& cursor, const QByteArray& buffer)
{
    if (cursor < 0 || buffer.size() - cursor < 2)
        return;
    const bool constructed = static_cast<quint8>(buffer.at(cursor++)) & 0x20;
    const qint64 length = BerDecodeLength(cursor, buffer);
    if (length < 0 || length > buffer.size() - cursor || constructed)
        return;
    cursor += qsizetype(length);
}

} // namespace

QString SnmpBytesToText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

QByteArray SnmpTextToBytes(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return text.toUtf8();
    }
    return text.toLatin1();
}

QString DefaultCommunity()
{
    std::lock_guard lock(CommunityLock);
    return CommunitySetting;
}

void SetDefaultCommunity(const QString& community)
{
    std::lock_guard lock(CommunityLock);
    CommunitySetting = community;
}

TSNMPRec::TSNMPRec()
{
    Clear();
}

void TSNMPRec::Clear()
{
    Version = 0;
    Community = DefaultCommunity();
    PduType = 0;
    ErrorStatus = 0;
    ErrorIndex = 0;
    Varbinds.clear();
    Enterprise.clear();
    AgentAddr.clear();
    GenericTrap = 0;
    SpecificTrap = 0;
    TimeStamp = 0;
    V3 = TSNMPv3Header();
}

void TSNMPRec::AddVarbind(const QString& oid, const QString& value, int valueType)
{
    Varbinds.append(TSNMPMib{oid, value, valueType});
}

const TSNMPMib* TSNMPRec::VarbindAt(int index) const
{
    return (index >= 0 && index < Varbinds.size()) ? &Varbinds[index] : nullptr;
}

TSNMPMib* TSNMPRec::VarbindAt(int index)
{
    return (index >= 0 && index < Varbinds.size()) ? &Varbinds[index] : nullptr;
}

QString TSNMPRec::ValueOf(const QString& oid) const
{
    for (const TSNMPMib& mib : Varbinds) {
        if (mib.Oid == oid)
            return mib.Value;
    }
    return {};
}

QByteArray TSNMPRec::Encode() const
{
    QByteArray list;
    list.reserve(Varbinds.size() * 32);
    for (const TSNMPMib& mib : Varbinds) {
        QByteArray varbind = BerWrap(OidToBer(mib.Oid), 0x06);
        varbind.append(ValueItem(mib));
        list.append(BerWrap(varbind, 0x30));
    }
    QByteArray pdu = BerWrap(BerEncodeInt(RequestId), 0x02);
    pdu.append(BerWrap(BerEncodeInt(ErrorStatus), 0x02));
    pdu.append(BerWrap(BerEncodeInt(ErrorIndex), 0x02));
    pdu.append(BerWrap(list, 0x30));
    QByteArray message = BerWrap(BerEncodeInt(Version), 0x02);
    message.append(BerWrap(SnmpTextToBytes(Community), 0x04));
    message.append(BerWrap(pdu, PduType));
    return BerWrap(message, 0x30);
}

bool TSNMPRec::Decode(const QByteArray& input)
{
    Clear();
    if (input.size() < 2 || !(static_cast<quint8>(input.at(0)) & 0x20))
        return false;
    qsizetype cursor = 1;
    const qint64 length = BerDecodeLength(cursor, input);
    if (length < 0 || length > input.size() - 2)
        return false;
    // Everything below reads inside the outer item only.
    const QByteArray buffer = input.left(qsizetype(qMin<qint64>(input.size(), cursor + length)));

    Version = ReadInt(cursor, buffer);
    if (Version == 3) {
        SkipHeader(cursor, buffer); // header SEQUENCE
        V3.MessageId = ReadInt(cursor, buffer);
        V3.MaxSize = ReadInt(cursor, buffer);
        const QByteArray flags = ReadRaw(cursor, buffer);
        V3.Flags = flags.isEmpty() ? 0 : static_cast<quint8>(flags.at(0));
        V3.Reportable = V3.Flags & 0x04;
        V3.AuthMode = (V3.Flags & 0x03) == 1 ? 1 : (V3.Flags & 0x03) == 3 ? 2 : 0;
        V3.SecurityModel = ReadInt(cursor, buffer);
        const QByteArray security = ReadRaw(cursor, buffer);
        if (V3.SecurityModel == 3 && !security.isEmpty()) {
            qsizetype inner = 0;
            SkipHeader(inner, security); // SEQUENCE
            V3.EngineId = ReadRaw(inner, security);
            V3.EngineBoots = ReadInt(inner, security);
            V3.EngineTime = ReadInt(inner, security);
            V3.UserName = SnmpBytesToText(ReadRaw(inner, security));
            V3.AuthParams = ReadRaw(inner, security);
            V3.PrivParams = ReadRaw(inner, security);
        }
        SkipHeader(cursor, buffer); // scoped PDU SEQUENCE
        V3.ContextEngineId = ReadRaw(cursor, buffer);
        V3.ContextName = ReadText(cursor, buffer);
    } else {
        Community = ReadText(cursor, buffer);
    }

    PduType = (buffer.size() - cursor >= 2) ? static_cast<quint8>(buffer.at(cursor)) : 0x05;
    SkipHeader(cursor, buffer);
    if (PduType == 0xA4) {
        Enterprise = ReadText(cursor, buffer);
        AgentAddr = ReadText(cursor, buffer);
        GenericTrap = ReadInt(cursor, buffer);
        SpecificTrap = ReadInt(cursor, buffer);
        bool ok = false;
        TimeStamp = ReadRaw(cursor, buffer).toUInt(&ok);
    } else {
        RequestId = ReadInt(cursor, buffer);
        ErrorStatus = ReadInt(cursor, buffer);
        ErrorIndex = ReadInt(cursor, buffer);
    }

    SkipHeader(cursor, buffer); // variable list SEQUENCE
    while (cursor < buffer.size()) {
        const qsizetype before = cursor;
        SkipHeader(cursor, buffer); // variable SEQUENCE
        const QString oid = ReadText(cursor, buffer);
        int valueType = 0;
        const QByteArray value = BerReadItem(cursor, buffer, valueType);
        if (cursor == before)
            break; // fewer than two bytes left
        AddVarbind(oid, SnmpBytesToText(value), valueType);
    }
    return true;
}
