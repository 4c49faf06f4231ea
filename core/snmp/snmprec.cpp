#include "core/snmp/snmprec.h"

#include "core/snmp/ber.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::mutex CommunityLock;
QString CommunitySetting = QStringLiteral("public");

// A decimal text (blanks around it, an optional sign) as a 64-bit number;
// 0 when it is not a whole number that fits.
qint64 NumberOfText(QStringView text)
{
    const QChar* p = text.data();
    const QChar* e = p + text.size();
    while (p < e && p->isSpace())
        ++p;
    while (e > p && (e - 1)->isSpace())
        --e;
    bool negative = false;
    if (p < e && (*p == u'+' || *p == u'-'))
        negative = *p++ == u'-';
    if (p == e)
        return 0;
    std::uint64_t v = 0;
    for (; p < e; ++p) {
        const char16_t c = p->unicode();
        if (c < u'0' || c > u'9')
            return 0;
        if (v > (std::uint64_t(1) << 63) / 10)
            return 0;
        v = v * 10 + (c - u'0');
    }
    if (negative)
        return v <= (std::uint64_t(1) << 63) ? qint64(0 - v) : 0;
    return v <= std::uint64_t(INT64_MAX) ? qint64(v) : 0;
}

// Plain decimal of at most nine digits, an optional minus before them (what
// the station writes); false for anything else.
inline bool PlainNumber(QStringView text, qint64& value)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    const bool negative = p < end && *p == u'-';
    p += negative;
    if (p == end || end - p > 9)
        return false;
    qint64 v = 0;
    for (; p < end; ++p) {
        const unsigned d = unsigned(*p) - u'0';
        if (d > 9)
            return false;
        v = v * 10 + d;
    }
    value = negative ? -v : v;
    return true;
}

std::int32_t IntOfText(QStringView text)
{
    qint64 v = 0;
    if (PlainNumber(text, v))
        return std::int32_t(v);
    v = NumberOfText(text);
    return (v < INT32_MIN || v > INT32_MAX) ? 0 : std::int32_t(v);
}

std::uint32_t UIntOfText(QStringView text)
{
    qint64 v = 0;
    if (PlainNumber(text, v))
        return std::uint32_t(v);
    v = NumberOfText(text);
    return (v < INT32_MIN || v > qint64(UINT32_MAX)) ? 0 : std::uint32_t(v);
}

// Messages are written back to front, so every length is known when its
// header is written: one buffer, no item copied twice. The writers below
// take the cursor and return it moved back; the caller has made room first
// (Room), so they never check bounds octet by octet.
class TBackBuffer
{
public:
    char* End() { return Begin + Capacity; }
    qsizetype Used(const char* cursor) const { return Begin + Capacity - cursor; }
    // A cursor with at least n free bytes before it; what has been written
    // moves along when the buffer grows.
    char* Room(char* cursor, qsizetype n) { return cursor - Begin >= n ? cursor : Grow(cursor, n); }
    QByteArray Take(const char* cursor) const { return QByteArray(cursor, Used(cursor)); }

private:
    char* Grow(char* cursor, qsizetype n)
    {
        const qsizetype used = Used(cursor);
        const qsizetype capacity = qMax(Capacity * 2, used + n + 256);
        auto grown = std::make_unique_for_overwrite<char[]>(size_t(capacity));
        std::memcpy(grown.get() + capacity - used, cursor, size_t(used));
        Heap = std::move(grown);
        Begin = Heap.get();
        Capacity = capacity;
        return Begin + capacity - used;
    }
    char Stack[2048];
    std::unique_ptr<char[]> Heap;
    char* Begin = Stack;
    qsizetype Capacity = sizeof Stack;
};

// Type and length of an item whose content ends at contentEnd.
inline char* PutHeader(char* p, const char* contentEnd, int type)
{
    const qsizetype length = contentEnd - p;
    if (length < 0x80) {
        p -= 2;
        p[0] = char(type);
        p[1] = char(length);
        return p;
    }
    int n = 0;
    for (std::uint64_t l = std::uint64_t(length); l; l >>= 8, ++n)
        *--p = char(l & 0xFF);
    *--p = char(0x80 + n);
    *--p = char(type);
    return p;
}

// Minimal content of a value read as unsigned, with a leading zero byte when
// the top bit is set.
inline char* PutUnsigned(char* p, std::uint32_t value)
{
    std::uint8_t last = 0;
    do {
        last = std::uint8_t(value & 0xFF);
        *--p = char(last);
        value >>= 8;
    } while (value != 0);
    if (last & 0x80)
        *--p = 0;
    return p;
}

// Negative values always take four bytes (as BerEncodeInt writes them).
inline char* PutSigned(char* p, std::int32_t value)
{
    if (value >= 0)
        return PutUnsigned(p, std::uint32_t(value));
    const std::uint32_t u = std::uint32_t(value);
    p -= 4;
    p[0] = char(u >> 24);
    p[1] = char(u >> 16);
    p[2] = char(u >> 8);
    p[3] = char(u);
    return p;
}

inline char* PutInt(char* p, std::int32_t value)
{
    char* const end = p;
    return PutHeader(PutSigned(p, value), end, Asn1::Integer);
}

// Characters up to U+00FF as one byte each, else the text as UTF-8.
// Room: three bytes per character.
char* PutText(char* p, const QString& text)
{
    const qsizetype n = text.size();
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    char* const out = p - n;
    char16_t all = 0;
    for (qsizetype i = 0; i < n; ++i) {
        all |= chars[i];
        out[i] = char(chars[i]);
    }
    if (all <= 0xFF)
        return out;
    const QByteArray utf8 = text.toUtf8();
    p -= utf8.size();
    std::memcpy(p, utf8.constData(), size_t(utf8.size()));
    return p;
}

// One sub-identifier, base 128, least significant group written first.
inline char* PutArc(char* p, std::uint64_t value)
{
    *--p = char(value & 0x7F);
    for (value >>= 7; value; value >>= 7)
        *--p = char(0x80 | (value & 0x7F));
    return p;
}

// A dotted part of plain digits ending at end (exclusive), read backwards;
// false when it is empty, longer than ten digits or above 32 bits.
inline bool ArcBefore(const char16_t* begin, const char16_t*& end, std::uint64_t& arc)
{
    const char16_t* const last = end;
    std::uint64_t value = 0;
    std::uint64_t scale = 1;
    while (end > begin) {
        const unsigned d = unsigned(end[-1]) - u'0';
        if (d > 9)
            break;
        value += d * scale;
        scale *= 10;
        --end;
    }
    arc = value;
    return end < last && last - end <= 10 && value <= 0xFFFFFFFFull;
}

// Content of an OBJECT IDENTIFIER from dotted text, as OidToBer makes it.
// Room: six bytes per character and two more. Texts of plain digits and
// dots (what the station sends) are read backwards straight into place;
// anything else goes through OidToBerInto.
char* PutOid(char* p, QStringView text)
{
    const char16_t* const begin = text.utf16();
    const char16_t* end = begin + text.size();
    char* const start = p;
    // The first two arcs make one sub-identifier: find where the second ends.
    const char16_t* second = begin;
    while (second < end && *second != u'.')
        ++second;
    if (second < end)
        ++second;
    while (second < end && *second != u'.')
        ++second;
    if (second < end) {
        // Arcs after the second, last first. Most are one digit.
        for (;;) {
            const unsigned digit = unsigned(end[-1]) - u'0';
            if (digit <= 9 && end[-2] == u'.') {
                *--p = char(digit);
                end -= 2;
            } else {
                std::uint64_t arc = 0;
                if (!ArcBefore(second + 1, end, arc) || end[-1] != u'.')
                    goto general;
                p = PutArc(p, arc);
                --end;
            }
            if (end == second)
                break;
        }
    }
    {
        std::uint64_t arc = 0;
        std::uint64_t first = 0;
        if (!ArcBefore(begin, end, arc) || end == begin || end[-1] != u'.')
            goto general;
        --end;
        if (!ArcBefore(begin, end, first) || end != begin)
            goto general;
        return PutArc(p, first * 40 + arc);
    }
general:
    char content[256];
    qsizetype n = OidToBerInto(text, content, sizeof content);
    if (n >= 0) {
        p = start - n;
        std::memcpy(p, content, size_t(n));
        return p;
    }
    const QByteArray long_ = OidToBer(text.toString());
    p = start - long_.size();
    std::memcpy(p, long_.constData(), size_t(long_.size()));
    return p;
}

// Room a variable needs at most: six bytes per character of either text
// (an OID sub-identifier from a ten-digit part, UTF-8), headers and numbers.
qsizetype VarbindRoom(const TSNMPMib& mib)
{
    return 6 * (mib.Oid.size() + mib.Value.size()) + 64;
}

char* PutValue(char* p, const TSNMPMib& mib)
{
    char* const end = p;
    switch (mib.ValueType) {
    case 0x02:
        p = PutSigned(p, IntOfText(mib.Value));
        break;
    case 0x05:
        break;
    case 0x06:
        p = PutOid(p, mib.Value);
        break;
    case 0x40: {
        // Four bytes from the first four dotted parts; missing parts are 0.
        std::uint8_t bytes[4] = {0, 0, 0, 0};
        const QStringView text(mib.Value);
        qsizetype start = 0;
        for (int i = 0; i < 4 && start <= text.size(); ++i) {
            qsizetype stop = text.indexOf(u'.', start);
            if (stop < 0)
                stop = text.size();
            bytes[i] = std::uint8_t(NumberOfText(text.mid(start, stop - start)) & 0xFF);
            start = stop + 1;
        }
        p -= 4;
        std::memcpy(p, bytes, 4);
        break;
    }
    case 0x41:
    case 0x42:
    case 0x43:
        p = PutUnsigned(p, UIntOfText(mib.Value));
        break;
    default:
        p = PutText(p, mib.Value);
        break;
    }
    return PutHeader(p, end, mib.ValueType);
}

// Reading: the items of a message in place, bounded by size. The cursor
// moves as BerReadItem moves it.
struct TItem
{
    int Type = Asn1::Null;
    const char* Content = nullptr;
    qsizetype Length = 0;
    bool Complete = false; // the content lies inside the buffer
};

qint64 LengthAt(qsizetype& cursor, const char* data, qsizetype size)
{
    if (cursor < 0 || cursor >= size)
        return 0;
    const std::uint8_t first = std::uint8_t(data[cursor++]);
    if (first < 0x80)
        return first;
    const int count = first & 0x7F;
    std::uint64_t length = 0;
    bool usable = true;
    for (int i = 0; i < count; ++i) {
        if (cursor >= size)
            return -1;
        if (length > (0x7FFFFFFFFFFFFFFFull >> 8))
            usable = false;
        length = (length << 8) | std::uint8_t(data[cursor++]);
    }
    return usable ? qint64(length) : -1;
}

inline TItem ItemAt(qsizetype& cursor, const char* data, qsizetype size)
{
    TItem item;
    if (cursor < 0 || size - cursor < 2)
        return item;
    item.Type = std::uint8_t(data[cursor]);
    qint64 length = std::uint8_t(data[cursor + 1]);
    if (length < 0x80) {
        cursor += 2;
    } else {
        ++cursor;
        length = LengthAt(cursor, data, size);
    }
    if (length < 0 || length > size - cursor)
        return item;
    item.Content = data + cursor;
    item.Length = qsizetype(length);
    item.Complete = true;
    if (!(item.Type & 0x20))
        cursor += item.Length;
    return item;
}

std::uint32_t BigEndian(const TItem& item, std::uint32_t start)
{
    std::uint32_t r = start;
    for (qsizetype i = 0; i < item.Length; ++i)
        r = (r << 8) | std::uint8_t(item.Content[i]);
    return r;
}

std::int32_t SignedOf(const TItem& item)
{
    const bool negative = item.Length > 0 && (std::uint8_t(item.Content[0]) & 0x80);
    return std::int32_t(BigEndian(item, negative ? 0xFFFFFFFFu : 0u));
}

QString DecimalText(std::uint32_t value, bool negative)
{
    char16_t digits[12];
    int n = 12;
    do {
        digits[--n] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (negative)
        digits[--n] = u'-';
    return QString(reinterpret_cast<const QChar*>(digits + n), 12 - n);
}

// The text form of an item, as BerReadItem gives it.
QString TextOf(const TItem& item)
{
    if (!item.Complete)
        return {};
    if (item.Type & 0x20)
        return QString::fromLatin1(item.Content, item.Length);
    switch (item.Type) {
    case 0x01:
    case 0x02:
    case 0x0A: {
        const std::int32_t v = SignedOf(item);
        return DecimalText(v < 0 ? 0u - std::uint32_t(v) : std::uint32_t(v), v < 0);
    }
    case 0x41:
    case 0x42:
    case 0x43:
        return DecimalText(BigEndian(item, 0), false);
    case 0x06:
        return BerToOid(QByteArray::fromRawData(item.Content, item.Length));
    case 0x40: {
        QString out;
        out.reserve(item.Length * 4);
        for (qsizetype i = 0; i < item.Length; ++i) {
            if (i)
                out += u'.';
            out += QString::number(std::uint8_t(item.Content[i]));
        }
        return out;
    }
    case 0x05:
        return {};
    default:
        return QString::fromLatin1(item.Content, item.Length);
    }
}

// An item read as a 32-bit integer: its text form as a number, 0 when that
// is not one.
std::int32_t IntOf(const TItem& item)
{
    if (!item.Complete)
        return 0;
    switch (item.Type) {
    case 0x01:
    case 0x02:
    case 0x0A:
        return SignedOf(item);
    case 0x41:
    case 0x42:
    case 0x43: {
        const std::uint32_t v = BigEndian(item, 0);
        return v > std::uint32_t(INT32_MAX) ? 0 : std::int32_t(v);
    }
    default:
        if (item.Type & 0x20)
            return IntOfText(QString::fromLatin1(item.Content, item.Length));
        return IntOfText(TextOf(item));
    }
}

// Reads the next primitive item as text; int items as numbers.
QString ReadText(qsizetype& cursor, const QByteArray& buffer)
{
    return TextOf(ItemAt(cursor, buffer.constData(), buffer.size()));
}

std::int32_t ReadInt(qsizetype& cursor, const QByteArray& buffer)
{
    return IntOf(ItemAt(cursor, buffer.constData(), buffer.size()));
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
    ItemAt(cursor, buffer.constData(), buffer.size());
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
    TBackBuffer buffer;
    char* p = buffer.End();
    for (qsizetype i = Varbinds.size() - 1; i >= 0; --i) {
        const TSNMPMib& mib = Varbinds.at(i);
        p = buffer.Room(p, VarbindRoom(mib));
        char* const varbind = p;
        p = PutValue(p, mib);
        char* const oid = p;
        p = PutOid(p, mib.Oid);
        p = PutHeader(p, oid, Asn1::ObjectId);
        p = PutHeader(p, varbind, Asn1::Sequence);
    }
    // Three integers, the community, four headers.
    p = buffer.Room(p, 3 * Community.size() + 128);
    p = PutHeader(p, buffer.End(), Asn1::Sequence);
    p = PutInt(p, ErrorIndex);
    p = PutInt(p, ErrorStatus);
    p = PutInt(p, RequestId);
    p = PutHeader(p, buffer.End(), PduType);
    char* const community = p;
    p = PutText(p, Community);
    p = PutHeader(p, community, Asn1::OctetString);
    p = PutInt(p, Version);
    p = PutHeader(p, buffer.End(), Asn1::Sequence);
    return buffer.Take(p);
}

bool TSNMPRec::Decode(const QByteArray& input)
{
    Clear();
    if (input.size() < 2 || !(static_cast<quint8>(input.at(0)) & 0x20))
        return false;
    qsizetype cursor = 1;
    const qint64 length = BerDecodeLength(cursor, input);
    // The header's own octets count: a long-form length takes more than one.
    if (length < 0 || length > input.size() - cursor)
        return false;
    // Everything below reads inside the outer item only (a view, no copy).
    const QByteArray buffer = QByteArray::fromRawData(
        input.constData(), qsizetype(qMin<qint64>(input.size(), cursor + length)));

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
    const char* data = buffer.constData();
    const qsizetype size = buffer.size();
    {
        // Room for every variable at once.
        qsizetype at = cursor;
        int count = 0;
        while (at < size && count < 4096) {
            const qsizetype before = at;
            const TItem sequence = ItemAt(at, data, size);
            if (!sequence.Complete || at == before)
                break;
            at = sequence.Content - data + sequence.Length;
            ++count;
        }
        Varbinds.reserve(count);
    }
    while (cursor < size) {
        const qsizetype before = cursor;
        ItemAt(cursor, data, size); // variable SEQUENCE
        const TItem oid = ItemAt(cursor, data, size);
        const TItem value = ItemAt(cursor, data, size);
        if (cursor == before)
            break; // fewer than two bytes left
        // Built in place: no variable moved or copied.
        TSNMPMib& mib = Varbinds.emplaceBack();
        mib.Oid = TextOf(oid);
        mib.Value = TextOf(value);
        mib.ValueType = value.Type;
    }
    return true;
}
