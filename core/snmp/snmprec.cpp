#include "core/snmp/snmprec.h"

#include "core/snmp/ber.h"

#include <cstdio>
#include <cstring>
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

std::int32_t IntOfText(QStringView text)
{
    const qint64 v = NumberOfText(text);
    return (v < INT32_MIN || v > INT32_MAX) ? 0 : std::int32_t(v);
}

std::uint32_t UIntOfText(QStringView text)
{
    const qint64 v = NumberOfText(text);
    return (v < INT32_MIN || v > qint64(UINT32_MAX)) ? 0 : std::uint32_t(v);
}

// Writes a message back to front, so every length is known when its
// header is written: one buffer, no item copied twice.
class TBackWriter
{
public:
    TBackWriter() : Data(Stack), Capacity(sizeof Stack), Pos(sizeof Stack) {}
    qsizetype Size() const { return Capacity - Pos; }
    void Byte(std::uint8_t b)
    {
        Reserve(1);
        Data[--Pos] = char(b);
    }
    void Bytes(const char* bytes, qsizetype n)
    {
        Reserve(n);
        Pos -= n;
        if (n)
            std::memcpy(Data + Pos, bytes, size_t(n));
    }
    // The header of an item whose content is what was written since mark.
    void Header(qsizetype mark, int type)
    {
        const qsizetype length = Size() - mark;
        if (length < 0x80) {
            Byte(std::uint8_t(length));
        } else {
            int n = 0;
            for (std::uint64_t l = std::uint64_t(length); l; l >>= 8, ++n)
                Byte(std::uint8_t(l & 0xFF));
            Byte(std::uint8_t(0x80 + n));
        }
        Byte(std::uint8_t(type));
    }
    void Int(std::int32_t value)
    {
        const qsizetype mark = Size();
        if (value < 0) {
            const std::uint32_t u = std::uint32_t(value);
            for (int i = 0; i < 4; ++i)
                Byte(std::uint8_t(u >> (8 * i)));
        } else {
            UnsignedContent(std::uint32_t(value));
        }
        Header(mark, Asn1::Integer);
    }
    void UnsignedContent(std::uint32_t value)
    {
        std::uint8_t last = 0;
        do {
            last = std::uint8_t(value & 0xFF);
            Byte(last);
            value >>= 8;
        } while (value != 0);
        if (last & 0x80)
            Byte(0);
    }
    // Characters up to U+00FF as one byte each, else the text as UTF-8.
    void Text(const QString& text)
    {
        const qsizetype n = text.size();
        const QChar* chars = text.constData();
        for (qsizetype i = 0; i < n; ++i) {
            if (chars[i].unicode() > 0xFF) {
                const QByteArray utf8 = text.toUtf8();
                Bytes(utf8.constData(), utf8.size());
                return;
            }
        }
        Reserve(n);
        Pos -= n;
        for (qsizetype i = 0; i < n; ++i)
            Data[Pos + i] = char(chars[i].unicode());
    }
    void Oid(const QString& text)
    {
        char content[256];
        const qsizetype n = OidToBerInto(text, content, sizeof content);
        if (n >= 0) {
            Bytes(content, n);
        } else {
            const QByteArray long_ = OidToBer(text);
            Bytes(long_.constData(), long_.size());
        }
    }
    QByteArray Take() const { return QByteArray(Data + Pos, Size()); }

private:
    void Reserve(qsizetype n)
    {
        if (Pos >= n)
            return;
        const qsizetype used = Size();
        const qsizetype capacity = qMax(Capacity * 2, used + n + 256);
        Heap.resize(size_t(capacity));
        std::memcpy(Heap.data() + capacity - used, Data + Pos, size_t(used));
        Data = Heap.data();
        Capacity = capacity;
        Pos = capacity - used;
    }
    char Stack[1536];
    std::vector<char> Heap;
    char* Data;
    qsizetype Capacity;
    qsizetype Pos;
};

void WriteValue(TBackWriter& out, const TSNMPMib& mib)
{
    const qsizetype mark = out.Size();
    switch (mib.ValueType) {
    case 0x02: {
        const std::int32_t v = IntOfText(mib.Value);
        if (v < 0) {
            for (int i = 0; i < 4; ++i)
                out.Byte(std::uint8_t(std::uint32_t(v) >> (8 * i)));
        } else {
            out.UnsignedContent(std::uint32_t(v));
        }
        break;
    }
    case 0x05:
        break;
    case 0x06:
        out.Oid(mib.Value);
        break;
    case 0x40: {
        // Four bytes from the first four dotted parts; missing parts are 0.
        std::uint8_t bytes[4] = {0, 0, 0, 0};
        const QStringView text(mib.Value);
        qsizetype start = 0;
        for (int i = 0; i < 4 && start <= text.size(); ++i) {
            qsizetype end = text.indexOf(u'.', start);
            if (end < 0)
                end = text.size();
            bytes[i] = std::uint8_t(NumberOfText(text.mid(start, end - start)) & 0xFF);
            start = end + 1;
        }
        out.Bytes(reinterpret_cast<const char*>(bytes), 4);
        break;
    }
    case 0x41:
    case 0x42:
    case 0x43:
        out.UnsignedContent(UIntOfText(mib.Value));
        break;
    default:
        out.Text(mib.Value);
        break;
    }
    out.Header(mark, mib.ValueType);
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

TItem ItemAt(qsizetype& cursor, const char* data, qsizetype size)
{
    TItem item;
    if (cursor < 0 || size - cursor < 2)
        return item;
    item.Type = std::uint8_t(data[cursor++]);
    const qint64 length = LengthAt(cursor, data, size);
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
    char digits[12];
    int n = sizeof digits;
    do {
        digits[--n] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (negative)
        digits[--n] = '-';
    return QString::fromLatin1(digits + n, qsizetype(sizeof digits) - n);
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
    TBackWriter out;
    const qsizetype list = out.Size();
    for (qsizetype i = Varbinds.size() - 1; i >= 0; --i) {
        const TSNMPMib& mib = Varbinds.at(i);
        const qsizetype varbind = out.Size();
        WriteValue(out, mib);
        const qsizetype oid = out.Size();
        out.Oid(mib.Oid);
        out.Header(oid, Asn1::ObjectId);
        out.Header(varbind, Asn1::Sequence);
    }
    out.Header(list, Asn1::Sequence);
    out.Int(ErrorIndex);
    out.Int(ErrorStatus);
    out.Int(RequestId);
    out.Header(0, PduType);
    const qsizetype community = out.Size();
    out.Text(Community);
    out.Header(community, Asn1::OctetString);
    out.Int(Version);
    out.Header(0, Asn1::Sequence);
    return out.Take();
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
        QString oid = TextOf(ItemAt(cursor, data, size));
        const TItem value = ItemAt(cursor, data, size);
        if (cursor == before)
            break; // fewer than two bytes left
        Varbinds.append(TSNMPMib{std::move(oid), TextOf(value), value.Type});
    }
    return true;
}
