/*
 * Encodes and decodes the BER pieces of SNMP messages: base-128 OID sub-identifiers, definite
 * lengths, 32-bit integer contents, type-length-value items, and the conversion between dotted OID
 * text and OID content. Decoders take a cursor by reference and advance it over what they consume,
 * bounded by the buffer size. BerReadItem combines BerDecodeLength with the integer helpers and
 * BerToOid to turn one item into text. OidToBer and BerToOid work in stack buffers and turn to
 * heap memory only for unusually long input.
 */
#include "core/snmp/ber.h"

#include <iterator>
#include <vector>

namespace {

quint8 ByteAt(const QByteArray& buffer, qsizetype index)
{
    return static_cast<quint8>(buffer.at(index));
}

// Big-endian bytes of value without leading zero bytes (at least one byte).
QByteArray MinimalBigEndian(std::uint64_t value)
{
    // A 64-bit value has at most eight bytes; they are collected least significant first and
    // reversed on output, e.g. 0x0102 becomes 01 02, and 0 gives one zero byte.
    char bytes[8];
    int n = 0;
    do {
        bytes[n++] = char(value & 0xFF);
        value >>= 8;
    } while (value != 0);
    QByteArray out(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        out[i] = bytes[n - 1 - i];
    return out;
}

QByteArray DecimalOfSigned(const QByteArray& content)
{
    // Starting from all one bits sign-extends a negative content: FF gives -1 and 80 gives -128,
    // while 7F gives 127.
    std::uint32_t r = (!content.isEmpty() && (ByteAt(content, 0) & 0x80)) ? 0xFFFFFFFFu : 0u;
    for (char c : content)
        r = (r << 8) | static_cast<quint8>(c);
    return QByteArray::number(static_cast<std::int32_t>(r));
}

QByteArray DecimalOfUnsigned(const QByteArray& content)
{
    std::uint32_t r = 0;
    for (char c : content)
        r = (r << 8) | static_cast<quint8>(c);
    return QByteArray::number(r);
}

} // namespace

// Appends one sub-identifier to out (no temporary buffers: OIDs are
// encoded for every variable of every request).
static void AppendArc(QByteArray& out, std::uint64_t value)
{
    // Seven bits per group, and ten groups cover 64 bits; every group but the last carries 0x80.
    // For 300: groups 44 and 2, written 0x82 0x2C.
    char groups[10];
    int n = 0;
    do {
        groups[n++] = char(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1)
        out.append(char(0x80 | groups[--n]));
    out.append(groups[0]);
}

QByteArray BerEncodeArc(std::uint64_t value)
{
    QByteArray out;
    AppendArc(out, value);
    return out;
}

std::uint64_t BerDecodeArc(qsizetype& cursor, const QByteArray& buffer)
{
    std::uint64_t value = 0;
    while (cursor >= 0 && cursor < buffer.size()) {
        const quint8 b = ByteAt(buffer, cursor++);
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80))
            break;
    }
    return value;
}

QByteArray BerEncodeLength(qint64 length)
{
    if (length < 0)
        length = 0;
    // Short form below 128; otherwise 0x80 plus the count of length bytes, e.g. 300 gives 82 01
    // 2C.
    if (length < 0x80)
        return QByteArray(1, char(length));
    const QByteArray bytes = MinimalBigEndian(std::uint64_t(length));
    return char(0x80 + bytes.size()) + bytes;
}

qint64 BerDecodeLength(qsizetype& cursor, const QByteArray& buffer)
{
    if (cursor < 0 || cursor >= buffer.size())
        return 0;
    const quint8 first = ByteAt(buffer, cursor++);
    if (first < 0x80)
        return first;
    // Long form; a count of zero (first byte 0x80) reads no bytes and returns 0.
    const int count = first & 0x7F;
    std::uint64_t length = 0;
    bool usable = true;
    for (int i = 0; i < count; ++i) {
        if (cursor >= buffer.size())
            return -1;
        const quint8 b = ByteAt(buffer, cursor++);
        // Checked before the shift: once length exceeds 55 bits another byte would pass 63, so the
        // result is marked unusable but the remaining bytes are still consumed.
        if (length > (0x7FFFFFFFFFFFFFFFull >> 8))
            usable = false;
        length = (length << 8) | b;
    }
    return usable ? qint64(length) : -1;
}

QByteArray BerEncodeInt(std::int32_t value)
{
    // Negative values use all four two's-complement bytes, e.g. -1 gives FF FF FF FF.
    if (value < 0) {
        const std::uint32_t u = static_cast<std::uint32_t>(value);
        QByteArray out(4, 0);
        for (int i = 0; i < 4; ++i)
            out[i] = char((u >> (24 - 8 * i)) & 0xFF);
        return out;
    }
    QByteArray out = MinimalBigEndian(std::uint64_t(value));
    // A leading zero keeps a positive value from reading as negative: 128 gives 00 80.
    if (ByteAt(out, 0) & 0x80)
        out.prepend('\0');
    return out;
}

QByteArray BerEncodeUInt(std::uint32_t value)
{
    QByteArray out = MinimalBigEndian(value);
    if (ByteAt(out, 0) & 0x80)
        out.prepend('\0');
    return out;
}

QByteArray BerWrap(const QByteArray& content, int type)
{
    QByteArray out;
    out.reserve(content.size() + 10);
    out.append(char(type & 0xFF));
    // Lengths below 128 fit in one byte written directly; longer contents get the long form.
    if (content.size() < 0x80) {
        out.append(char(content.size()));
    } else {
        out.append(BerEncodeLength(content.size()));
    }
    out.append(content);
    return out;
}

QByteArray BerReadItem(qsizetype& cursor, const QByteArray& buffer, int& type)
{
    // Null is reported when nothing can be read, so callers see a type even on failure.
    type = 0x05;
    if (cursor < 0 || buffer.size() - cursor < 2)
        return {};
    type = ByteAt(buffer, cursor++);
    const qint64 length = BerDecodeLength(cursor, buffer);
    if (length < 0 || length > buffer.size() - cursor)
        return {};
    const QByteArray content = buffer.mid(cursor, qsizetype(length));
    // The cursor is not moved past a constructed item, so the next BerReadItem call reads its
    // first inner item.
    if (type & 0x20)
        return content;
    cursor += qsizetype(length);
    switch (type) {
    case 0x01:
    case 0x02:
    case 0x0A:
        return DecimalOfSigned(content);
    case 0x41:
    case 0x42:
    case 0x43:
        return DecimalOfUnsigned(content);
    case 0x06:
        return BerToOid(content).toLatin1();
    // IpAddress content as dotted decimal bytes, e.g. C0 A8 00 01 gives 192.168.0.1.
    case 0x40: {
        QByteArray out;
        for (qsizetype i = 0; i < content.size(); ++i) {
            if (i)
                out += '.';
            out += QByteArray::number(ByteAt(content, i));
        }
        return out;
    }
    case 0x05:
        return {};
    default:
        return content;
    }
}

qsizetype OidToBerInto(QStringView text, char* out, qsizetype capacity)
{
    // Arcs in order; a part that is empty or not a number counts as 0.
    qsizetype n = 0;
    // Writes one sub-identifier into out the way AppendArc does; false when it would not fit in
    // capacity. Values below 128 take the one-byte path.
    const auto put = [&](std::uint64_t value) {
        if (value < 0x80 && n < capacity) {
            out[n++] = char(value);
            return true;
        }
        char groups[10];
        int g = 0;
        do {
            groups[g++] = char(value & 0x7F);
            value >>= 7;
        } while (value != 0);
        if (n + g > capacity)
            return false;
        while (g > 1)
            out[n++] = char(0x80 | groups[--g]);
        out[n++] = groups[0];
        return true;
    };
    std::uint64_t first = 0;
    int index = 0;
    const QChar* chars = text.data();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (;;) {
        // One part: digits, blanks around them allowed (ArcOfText's rules,
        // in one pass over the characters).
        qsizetype end = start;
        std::uint64_t arc = 0;
        int digits = 0;
        bool valid = true;
        bool trailing = false;
        // Plain digits are the rule; blanks and other characters the
        // exception handled below.
        for (; end < size; ++end) {
            const unsigned d = unsigned(chars[end].unicode()) - u'0';
            if (d > 9)
                break;
            arc = arc * 10 + d;
            ++digits;
        }
        // More than 20 digits cannot fit 64 bits; the value is zeroed here and rejected below by
        // the digit count.
        if (digits > 20)
            arc = 0;
        // Rest of the part up to the next dot: blanks before or after the digits are allowed, but
        // a digit after a trailing blank, or any other character, makes the part 0, e.g. " 12 " is
        // 12 and "1 2" is 0.
        for (; end < size && chars[end] != u'.'; ++end) {
            const char16_t c = chars[end].unicode();
            if (c >= u'0' && c <= u'9' && !trailing) {
                arc = arc * 10 + (c - u'0');
                ++digits;
            } else if (chars[end].isSpace()) {
                trailing = digits > 0;
            } else {
                valid = false;
            }
        }
        // An arc must have 1 to 10 digits and fit 32 bits.
        if (!valid || digits == 0 || digits > 10 || arc > 0xFFFFFFFFull)
            arc = 0;
        // The first two arcs are combined into one sub-identifier, first*40+second: 1.3.6 gives 2B
        // 06.
        if (index == 0)
            first = arc;
        else if (!put(index == 1 ? first * 40 + arc : arc))
            return -1;
        ++index;
        if (end >= size)
            break;
        start = end + 1;
    }
    // Text with a single arc is written as that arc followed by 0.
    if (index == 1 && !put(first * 40))
        return -1;
    return n;
}

QByteArray OidToBer(const QString& text)
{
    char small[256];
    const qsizetype n = OidToBerInto(text, small, sizeof small);
    if (n >= 0)
        return QByteArray(small, n);
    // Longer than any OID a device sends: sized for the worst case.
    QByteArray out(text.size() * 5 + 10, Qt::Uninitialized);
    out.resize(OidToBerInto(text, out.data(), out.size()));
    return out;
}

// Decimal digits of value at out; returns the end.
static char16_t* PutDecimal(char16_t* out, std::uint64_t value)
{
    // Most arcs are below 100.
    if (value < 10) {
        *out = char16_t(u'0' + value);
        return out + 1;
    }
    if (value < 100) {
        out[0] = char16_t(u'0' + value / 10);
        out[1] = char16_t(u'0' + value % 10);
        return out + 2;
    }
    int digits = 3;
    for (std::uint64_t v = value / 1000; v != 0; v /= 10)
        ++digits;
    char16_t* const end = out + digits;
    for (char16_t* p = end; p != out; value /= 10)
        *--p = char16_t(u'0' + value % 10);
    return end;
}

QString BerToOid(const QByteArray& content)
{
    // At most four characters per content byte ("127."), plus a split first
    // arc: a stack buffer does for every OID a device sends.
    char16_t small[512];
    std::vector<char16_t> large;
    char16_t* text = small;
    if (content.size() * 4 + 8 > qsizetype(std::size(small))) {
        large.resize(size_t(content.size() * 4 + 8));
        text = large.data();
    }
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(content.constData());
    const std::uint8_t* const end = bytes + content.size();
    char16_t* out = text;
    if (bytes < end && (*bytes < 0x80 || bytes + 1 == end)) {
        // A first sub-identifier of one byte is split into the first two
        // arcs; a longer one is shown as it stands.
        const std::uint8_t b = *bytes++ & 0x7F;
        // A one-byte first sub-identifier of 40 or more splits into two arcs, e.g. 0x2B gives 1.3;
        // below 40 it is written as one number.
        if (b >= 40) {
            out = PutDecimal(out, b / 40);
            *out++ = u'.';
            out = PutDecimal(out, b % 40);
        } else {
            out = PutDecimal(out, b);
        }
        *out++ = u'.';
    }
    while (bytes < end) {
        std::uint64_t arc = *bytes++;
        // Multi-byte sub-identifier: bytes are joined seven bits at a time until one lacks 0x80 or
        // the content ends.
        if (arc & 0x80) {
            arc &= 0x7F;
            while (bytes < end) {
                const std::uint8_t b = *bytes++;
                arc = (arc << 7) | (b & 0x7F);
                if (!(b & 0x80))
                    break;
            }
        }
        out = PutDecimal(out, arc);
        *out++ = u'.';
    }
    // Without the last dot.
    return QString(reinterpret_cast<const QChar*>(text), out > text ? out - text - 1 : 0);
}
