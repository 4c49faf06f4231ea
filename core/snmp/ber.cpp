#include "core/snmp/ber.h"

namespace {

quint8 ByteAt(const QByteArray& buffer, qsizetype index)
{
    return static_cast<quint8>(buffer.at(index));
}

// Big-endian bytes of value without leading zero bytes (at least one byte).
QByteArray MinimalBigEndian(std::uint64_t value)
{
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

// A decimal arc (blanks around it allowed); anything that is not a whole
// number 0..2^32-1 counts as 0.
std::uint64_t ArcOfText(QStringView part)
{
    part = part.trimmed();
    if (part.isEmpty() || part.size() > 10)
        return 0;
    std::uint64_t value = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value <= 0xFFFFFFFFull ? value : 0;
}

} // namespace

// Appends one sub-identifier to out (no temporary buffers: OIDs are
// encoded for every variable of every request).
static void AppendArc(QByteArray& out, std::uint64_t value)
{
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
    const int count = first & 0x7F;
    std::uint64_t length = 0;
    bool usable = true;
    for (int i = 0; i < count; ++i) {
        if (cursor >= buffer.size())
            return -1;
        const quint8 b = ByteAt(buffer, cursor++);
        if (length > (0x7FFFFFFFFFFFFFFFull >> 8))
            usable = false;
        length = (length << 8) | b;
    }
    return usable ? qint64(length) : -1;
}

QByteArray BerEncodeInt(std::int32_t value)
{
    if (value < 0) {
        const std::uint32_t u = static_cast<std::uint32_t>(value);
        QByteArray out(4, 0);
        for (int i = 0; i < 4; ++i)
            out[i] = char((u >> (24 - 8 * i)) & 0xFF);
        return out;
    }
    QByteArray out = MinimalBigEndian(std::uint64_t(value));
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
    type = 0x05;
    if (cursor < 0 || buffer.size() - cursor < 2)
        return {};
    type = ByteAt(buffer, cursor++);
    const qint64 length = BerDecodeLength(cursor, buffer);
    if (length < 0 || length > buffer.size() - cursor)
        return {};
    const QByteArray content = buffer.mid(cursor, qsizetype(length));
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

QByteArray OidToBer(const QString& text)
{
    // Arcs in order; a part that is empty or not a number counts as 0.
    QByteArray out;
    out.reserve(text.size() / 2 + 4);
    std::uint64_t first = 0;
    int index = 0;
    qsizetype start = 0;
    const QStringView view(text);
    for (;;) {
        qsizetype end = view.indexOf(u'.', start);
        if (end < 0)
            end = view.size();
        const std::uint64_t arc = ArcOfText(view.mid(start, end - start));
        if (index == 0)
            first = arc;
        else if (index == 1)
            AppendArc(out, first * 40 + arc);
        else
            AppendArc(out, arc);
        ++index;
        if (end >= view.size())
            break;
        start = end + 1;
    }
    if (index == 1)
        AppendArc(out, first * 40);
    return out;
}

namespace {

void AppendDecimal(QByteArray& out, std::uint64_t value)
{
    char digits[20];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        out.append(digits[--n]);
}

} // namespace

QString BerToOid(const QByteArray& content)
{
    QByteArray text;
    text.reserve(content.size() * 3);
    qsizetype cursor = 0;
    bool first = true;
    while (cursor < content.size()) {
        const qsizetype start = cursor;
        const std::uint64_t arc = BerDecodeArc(cursor, content);
        if (!first)
            text.append('.');
        if (first && cursor - start == 1 && arc >= 40) {
            AppendDecimal(text, arc / 40);
            text.append('.');
            AppendDecimal(text, arc % 40);
        } else {
            AppendDecimal(text, arc);
        }
        first = false;
    }
    return QString::fromLatin1(text);
}
