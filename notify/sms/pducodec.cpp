/*
 * Builds the hexadecimal SMS-SUBMIT PDUs written after AT+CMGS and decodes the SMS-DELIVER PDUs
 * found in AT+CMGR and AT+CMGL replies. To send, SplitMessage cuts the text into parts and
 * MessageEncoding falls back to UCS-2 when seven-bit cannot carry it. BuildSubmitPdu then joins
 * BuildPduHeader and EncodeUserData into one hex string with its length. To receive,
 * SplitMessageList cuts a listing into entries. DecodeListEntry or DecodeReadReply takes the index
 * and status from the header line, and DecodeDeliverPdu walks the PDU with HexReader, failing as
 * soon as a field runs short or holds an unexpected value.
 */
#include "notify/sms/pducodec.h"

#include "notify/sms/gsmalphabet.h"

#include <algorithm>
#include <optional>

namespace {

const char* kHexDigits = "0123456789ABCDEF";

// These are the octets after the destination address: a zero protocol identifier, then the data
// coding octet, then a final 01. The coding octet is 00, 04 or 08, the same values
// DecodeDeliverPdu accepts.
QString CodingField(TEncodeStyle style)
{
    switch (style) {
    case esSevenBit:
        return QStringLiteral("000001");
    case esEightBit:
        return QStringLiteral("000401");
    case esUnicode:
        break;
    }
    return QStringLiteral("000801");
}

// Swaps each pair of characters, the semi-octet order of PDU numbers. An odd last character is
// dropped; for example, "12345" gives "2143".
QString SwapPairs(const QString& digits)
{
    QString out;
    out.reserve(digits.size());
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        out.append(digits.at(i + 1));
        out.append(digits.at(i));
    }
    return out;
}

// A cursor over the hexadecimal text of a PDU that never reads past its end.
class HexReader
{
public:
    explicit HexReader(const QString& text) : text_(text) {}
    std::optional<QString> Take(qsizetype digits)
    {
        if (digits < 0 || pos_ + digits > text_.size())
            return std::nullopt;
        QString part = text_.mid(pos_, digits);
        pos_ += digits;
        return part;
    }
    std::optional<int> TakeOctet()
    {
        auto digits = Take(2);
        if (!digits)
            return std::nullopt;
        bool ok = false;
        int value = digits->toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return value;
    }

private:
    const QString& text_;
    qsizetype pos_ = 0;
};

std::optional<QByteArray> HexToBytes(const QString& hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    QByteArray out;
    out.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        bool ok = false;
        int v = hex.mid(i, 2).toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        out.append(char(v));
    }
    return out;
}

std::uint8_t StatusOf(const QString& text, bool& ok)
{
    int s = text.trimmed().toInt(&ok);
    // Maps a stored status of 0..3 to 1..4. A number outside that range leaves ok true and gives
    // 0; for example, "7" gives 0.
    return ok && s >= 0 && s <= 3 ? std::uint8_t(s + 1) : 0;
}

// Steps shared by a read reply and a list entry: everything after the first
// line, which is the PDU.
bool DecodeDeliverPdu(const QString& reply, TSMSItem& item)
{
    const qsizetype lineEnd = reply.indexOf(QLatin1String("\r\n"));
    // The header line must contain ",," (the empty field between status and length). The PDU is
    // the next line up to its CR.
    if (!reply.contains(QLatin1String(",,")) || lineEnd < 0)
        return false;
    QString pdu = reply.mid(lineEnd + 2);
    const qsizetype pduEnd = pdu.indexOf(QLatin1Char('\r'));
    if (pduEnd >= 0)
        pdu.truncate(pduEnd);
    pdu = pdu.trimmed();

    HexReader in(pdu);
    auto scLength = in.TakeOctet();
    if (!scLength)
        return false;
    // The service-centre length counts octets, including the type octet, so 08 takes 16 hex
    // digits.
    auto sc = in.Take(2 * *scLength);
    if (!sc)
        return false;
    item.ServiceCentre = DecodeServiceCentre(*sc, true);
    auto firstOctet = in.TakeOctet();
    if (!firstOctet)
        return false;
    // The user data starts with a header (concatenation, ports...) that is
    // no part of the text.
    const bool hasHeader = (*firstOctet & 0x40) != 0;
    auto digits = in.TakeOctet();
    if (!digits)
        return false;
    // The originator length counts digits, so it is rounded up to whole octets and the type octet
    // is added: 11 digits gives 2 + 12 = 14 hex digits.
    auto originator = in.Take(2 + (*digits + 1) / 2 * 2);
    if (!originator)
        return false;
    item.Originator = DecodeOriginator(*originator, true);
    if (!in.TakeOctet()) // protocol identifier
        return false;
    auto dcs = in.TakeOctet();
    if (!dcs)
        return false;
    if (*dcs == 0x00 || (*dcs >= 0xF0 && *dcs <= 0xF4))
        item.Encoding = esSevenBit;
    else if (*dcs == 0x04)
        item.Encoding = esEightBit;
    else if (*dcs == 0x08)
        item.Encoding = esUnicode;
    else
        return false;
    auto stamp = in.Take(14);
    if (!stamp)
        return false;
    // The first 12 stamp digits, swapped, read as yyMMddHHmmss; the last two are not used. Qt
    // reads yy as 19yy, so a year before 1950 is moved a century on; for example, 24 becomes 2024.
    const QString s = SwapPairs(stamp->left(12));
    const QString when =
        QStringLiteral("%1-%2-%3 %4:%5:%6")
            .arg(s.mid(0, 2), s.mid(2, 2), s.mid(4, 2), s.mid(6, 2), s.mid(8, 2), s.mid(10, 2));
    QDateTime time = QDateTime::fromString(when, QStringLiteral("yy-MM-dd HH:mm:ss"));
    if (time.isValid() && time.date().year() < 1950)
        time = time.addYears(100);
    item.Time = time;
    auto udl = in.TakeOctet();
    if (!udl)
        return false;
    // Octets of the user data, and of it the header (its length octet included).
    const int octets = item.Encoding == esSevenBit ? (*udl * 7 + 7) / 8 : *udl;
    // For seven-bit, 10 septets occupy (70 + 7) / 8 = 9 octets, which is 18 hex digits.
    auto data = in.Take(2 * octets);
    if (!data)
        return false;
    auto bytes = HexToBytes(*data);
    if (!bytes)
        return false;
    int headerOctets = 0;
    if (hasHeader) {
        if (bytes->isEmpty())
            return false;
        headerOctets = 1 + std::uint8_t(bytes->at(0));
        if (headerOctets > bytes->size())
            return false;
    }
    switch (item.Encoding) {
    case esEightBit:
        // Eight-bit text is kept as the hexadecimal digits of the data after the header; it is not
        // turned into characters.
        item.Text = data->mid(2 * headerOctets);
        break;
    case esUnicode:
        if (!DecodeUCS2(data->mid(2 * headerOctets), item.Text))
            return false;
        break;
    case esSevenBit: {
        // The header fills whole septets (with fill bits); the length counts
        // septets, header included, so the text is cut to it and never ends
        // in the padding of the last octet.
        const int headerSeptets = (headerOctets * 8 + 6) / 7;
        if (headerSeptets > *udl)
            return false;
        const QByteArray septets = Unpack7Bit(*bytes).left(*udl).mid(headerSeptets);
        item.Text = FromGsmSeptets(septets);
        break;
    }
    }
    return true;
}

} // namespace

QString ByteToHex(std::uint8_t byte)
{
    const QChar digits[2] = {QLatin1Char(kHexDigits[byte >> 4]),
                             QLatin1Char(kHexDigits[byte & 15])};
    return QString(digits, 2);
}

QByteArray Pack7Bit(const QByteArray& codes)
{
    QByteArray out;
    unsigned carry = 0;
    int a = 0;
    // Packs each group of 8 septets into 7 octets, with each septet shifted in above the carry
    // left by the previous ones. So n septets give (7n + 7) / 8 octets; for example, 3 give 3 and
    // 8 give 7.
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const unsigned code = std::uint8_t(codes[i]) & 0x7F;
        a = int(i % 8);
        if (a == 0) {
            carry = code;
            continue;
        }
        out.append(char(((code << (8 - a)) | carry) & 0xFF));
        carry = code >> a;
    }
    if (!codes.isEmpty() && a != 7)
        out.append(char(carry));
    return out;
}

QByteArray Unpack7Bit(const QByteArray& octets)
{
    QByteArray out;
    int s = 0;
    unsigned carry = 0;
    for (char c : octets) {
        const unsigned octet = std::uint8_t(c);
        // Each octet is shifted in after the carry. After every 7th octet the carry is itself a
        // whole septet, so 7 octets give 8 septets, and the last may be padding that callers cut
        // off by length.
        out.append(char(((octet << s) | carry) & 127));
        carry = octet >> (7 - s);
        if (s == 6) {
            out.append(char(carry));
            s = 0;
            carry = 0;
        } else {
            ++s;
        }
    }
    return out;
}

bool DecodeUCS2(const QString& hex, QString& text)
{
    text.clear();
    if (hex.size() % 4 != 0)
        return false;
    for (qsizetype i = 0; i < hex.size(); i += 4) {
        bool ok = false;
        const ushort unit = hex.mid(i, 4).toUShort(&ok, 16);
        if (!ok)
            return false;
        text.append(QChar(unit));
    }
    return true;
}

QByteArray SingleByteText(const QString& text)
{
    return text.toLocal8Bit();
}

TPduPart BuildPduHeader(const QString& phone, TPhoneStyle phoneStyle, TEncodeStyle encodeStyle)
{
    QString header;
    if (phoneStyle == psMobilePhone) {
        // 13 digits in international form: 86 (already swapped as "68") and
        // the 11-digit mobile number.
        QString n = phone.left(11);
        // A shorter number is padded with zeros to 11 digits and a longer one is cut. The 11th
        // digit follows an F in the last octet.
        while (n.size() < 11)
            n.append(QLatin1Char('0'));
        header =
            QStringLiteral("0011000D9168") + SwapPairs(n.left(10)) + QLatin1Char('F') + n.at(10);
    } else {
        QString n = phone;
        // The length field is the digit count before the F padding; for example, "12345" gives 05,
        // then 81, then "2143F5".
        const int digits = int(n.size());
        if (n.size() % 2 == 1)
            n.append(QLatin1Char('F'));
        header = QStringLiteral("001100") + ByteToHex(std::uint8_t(digits)) + QStringLiteral("81") +
                 SwapPairs(n);
    }
    header += CodingField(encodeStyle);
    return {header, int(header.size() / 2), 0};
}

TPduPart EncodeUserData(const QString& part, TEncodeStyle encodeStyle)
{
    TPduPart data;
    switch (encodeStyle) {
    case esSevenBit: {
        // A character the alphabet lacks (the caller sends such a text in
        // UCS-2) travels as "?".
        QByteArray codes;
        // Each character is converted alone. A character outside both tables becomes a single "?"
        // code, while an extension character keeps its escape pair.
        for (QChar c : part)
            codes += ToGsmSeptets(QString(c)).value_or(QByteArray("?"));
        const QByteArray packed = Pack7Bit(codes);
        for (char c : packed)
            data.Hex += ByteToHex(std::uint8_t(c));
        data.Octets = int(packed.size());
        data.Length = int(codes.size());
        break;
    }
    case esEightBit: {
        const QByteArray bytes = SingleByteText(part);
        for (char c : bytes)
            data.Hex += ByteToHex(std::uint8_t(c));
        data.Octets = int(bytes.size());
        data.Length = data.Octets;
        break;
    }
    case esUnicode:
        for (QChar c : part)
            data.Hex += ByteToHex(std::uint8_t(c.unicode() >> 8)) +
                        ByteToHex(std::uint8_t(c.unicode() & 0xFF));
        data.Octets = int(part.size() * 2);
        data.Length = data.Octets;
        break;
    }
    return data;
}

TSubmitPdu BuildSubmitPdu(const QString& phone, const QString& part, TPhoneStyle phoneStyle,
                          TEncodeStyle encodeStyle)
{
    const TPduPart header = BuildPduHeader(phone, phoneStyle, encodeStyle);
    const TPduPart data = EncodeUserData(part, encodeStyle);
    TSubmitPdu pdu;
    // The user-data length octet sits between the header and the data. TpduLength is the sum of
    // the header and data octet counts, the figure written after AT+CMGS=.
    pdu.Pdu = header.Hex + ByteToHex(std::uint8_t(data.Length)) + data.Hex;
    pdu.TpduLength = header.Octets + data.Octets;
    return pdu;
}

QStringList SplitMessage(const QString& text, TEncodeStyle encodeStyle)
{
    QStringList parts;
    const int limit = PartSizeOf(encodeStyle);
    QString current;
    int size = 0;
    for (qsizetype i = 0; i < text.size();) {
        // One character: a surrogate pair stays whole.
        qsizetype len = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            len = 2;
        const QString ch = text.mid(i, len);
        // Size per character: UTF-16 units for UCS-2, local bytes for eight-bit, and septets for
        // seven-bit, with 1 for a character sent as "?".
        int chSize = int(len);
        if (encodeStyle == esEightBit)
            chSize = int(SingleByteText(ch).size());
        else if (encodeStyle == esSevenBit)
            chSize = std::max(1, GsmSeptetCount(ch.at(0))); // an escape pair stays whole
        // A part is closed before the character that would overflow it, but never before a part's
        // first character, so one oversized character still forms a part of its own. For example,
        // with a limit of 160, 159 septets followed by "{" starts a new part.
        if (size + chSize > limit && !current.isEmpty()) {
            parts.append(current);
            current.clear();
            size = 0;
        }
        current += ch;
        size += chSize;
        i += len;
    }
    if (!current.isEmpty())
        parts.append(current);
    return parts;
}

TEncodeStyle MessageEncoding(const QString& text, TEncodeStyle wanted)
{
    if (wanted == esSevenBit && !ToGsmSeptets(text))
        return esUnicode;
    return wanted;
}

bool IsDialableNumber(const QString& phone)
{
    const QString n = phone.trimmed();
    if (n.isEmpty() || n.size() > 20)
        return false;
    for (QChar c : n)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The same number, an international one written with its country code.
QString DecodeServiceCentre(const QString& address, bool stripF)
{
    const QString number = DecodeOriginator(address, stripF);
    // An even-length address of type 91 is international, and the pair DecodeOriginator dropped
    // comes back as "+86".
    const bool international = address.size() % 2 == 0 && address.left(2) == QLatin1String("91");
    return international ? QStringLiteral("+86") + number : number;
}

QString DecodeOriginator(const QString& address, bool stripF)
{
    if (address.isEmpty() || address.size() % 2 != 0)
        return {};
    const bool international = address.left(2) == QLatin1String("91");
    // The type octet is skipped, and for type 91 so is the first swapped pair, which
    // BuildPduHeader writes as the 68 of 86. A trailing F filler is then dropped when stripF is
    // set.
    QString number = SwapPairs(address.mid(international ? 4 : 2));
    if (stripF && number.endsWith(QLatin1Char('F')))
        number.chop(1);
    return number;
}

bool DecodeReadReply(const QString& reply, int index, TSMSItem& item)
{
    item = TSMSItem{};
    item.Index = index;
    const qsizetype colon = reply.indexOf(QLatin1String(": "));
    const qsizetype comma = reply.indexOf(QLatin1Char(','));
    if (colon < 0 || comma < 0 || comma < colon)
        return false;
    bool ok = false;
    item.Status = StatusOf(reply.mid(colon + 2, comma - colon - 2), ok);
    if (!ok)
        return false;
    return DecodeDeliverPdu(reply, item);
}

bool DecodeListEntry(const QString& entry, TSMSItem& item)
{
    item = TSMSItem{};
    // An entry starts "+CMGL: <index>,<status>,,<length>". For example, "+CMGL: 3,1,,25" gives
    // index 3 and Status 2.
    const qsizetype colon = entry.indexOf(QLatin1String(": "));
    if (colon < 0)
        return false;
    const qsizetype comma = entry.indexOf(QLatin1Char(','), colon);
    const qsizetype twoCommas = entry.indexOf(QLatin1String(",,"), colon);
    if (comma < 0 || twoCommas < 0 || twoCommas < comma)
        return false;
    bool ok = false;
    item.Index = entry.mid(colon + 2, comma - colon - 2).trimmed().toInt(&ok);
    if (!ok)
        return false;
    item.Status = StatusOf(entry.mid(comma + 1, twoCommas - comma - 1), ok);
    if (!ok)
        return false;
    return DecodeDeliverPdu(entry, item);
}

QStringList SplitMessageList(const QString& reply)
{
    QStringList entries;
    const QString mark = QStringLiteral("+CMGL");
    qsizetype at = reply.indexOf(mark);
    while (at >= 0) {
        const qsizetype next = reply.indexOf(mark, at + mark.size());
        // Each entry runs up to the next "+CMGL". The last one keeps everything to the reply's
        // end, result code included.
        entries.append(reply.mid(at, next < 0 ? -1 : next - at));
        at = next;
    }
    return entries;
}
