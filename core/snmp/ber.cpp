#include "core/snmp/ber.h"

#include <QStringList>

namespace {

quint8 ByteAt(const QByteArray& buffer, qsizetype index)
{
    return static_cast<quint8>(buffer.at(index));
}

// Big-endian bytes of value without leading zero bytes (at least one byte).
QByteArray MinimalBigEndian(std::uint64_t value)
{
    QByteArray out;
    do {
        out.prepend(char(value & 0xFF));
        value >>= 8;
    } while (value != 0);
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

// A decimal arc; anything that is not a whole number 0..2^32-1 counts as 0.
std::uint64_t ArcOfText(QStringView part)
{
    bool ok = false;
    const qulonglong v = part.toULongLong(&ok);
    return (ok && v <= 0xFFFFFFFFull) ? v : 0;
}

} // namespace

QByteArray BerEncodeArc(std::uint64_t value)
{
    QByteArray out(1, char(value & 0x7F));
    value >>= 7;
    while (value != 0) {
        out.prepend(char(0x80 | (value & 0x7F)));
        value >>= 7;
    }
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
    return char(type & 0xFF) + BerEncodeLength(content.size()) + content;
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
    const QList<QStringView> parts = QStringView(text).split(u'.');
    QByteArray out;
    const std::uint64_t first = ArcOfText(parts.value(0));
    if (parts.size() < 2)
        return BerEncodeArc(first * 40);
    out += BerEncodeArc(first * 40 + ArcOfText(parts.at(1)));
    for (qsizetype i = 2; i < parts.size(); ++i)
        out += BerEncodeArc(ArcOfText(parts.at(i)));
    return out;
}

QString BerToOid(const QByteArray& content)
{
    QStringList arcs;
    qsizetype cursor = 0;
    bool first = true;
    while (cursor < content.size()) {
        const qsizetype start = cursor;
        const std::uint64_t arc = BerDecodeArc(cursor, content);
        if (first && cursor - start == 1 && arc >= 40) {
            arcs << QString::number(arc / 40) << QString::number(arc % 40);
        } else {
            arcs << QString::number(arc);
        }
        first = false;
    }
    return arcs.join(u'.');
}
