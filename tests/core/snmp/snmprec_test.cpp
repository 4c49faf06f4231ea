/*
 * Tests TSNMPRec encoding and decoding against the separate BER coders. Helpers build expected
 * messages by hand: Int and Octets wrap one value item, Varbind pairs an OID with one, TrapMessage
 * builds a whole trap, and ItemByItem rebuilds any record's message from its header fields and
 * varbinds so Encode can be compared byte for byte. Tests cover fixed byte strings, each value
 * type and its edge values, decoding of responses, traps and version 3 headers, rejection and
 * survival of damaged input, long lengths, and thousands of random records under fixed seeds.
 */
#include "core/snmp/ber.h"
#include "core/snmp/snmprec.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Each int is cut to its low eight bits, so values 0 to 255 give exactly those bytes.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

QByteArray Int(int v)
{
    return BerWrap(BerEncodeInt(v), 0x02);
}

QByteArray Octets(const QByteArray& v)
{
    return BerWrap(v, 0x04);
}

QByteArray Varbind(const QString& oid, const QByteArray& valueItem)
{
    return BerWrap(BerWrap(OidToBer(oid), 0x06) + valueItem, 0x30);
}

QByteArray TrapMessage()
{
    // In order: enterprise OID, agent address as four octets under 0x40, generic trap 6, specific
    // 17, a time stamp of 3000000000 under 0x43 (above INT32_MAX, so it needs the unsigned coder),
    // then varbinds of integer -5 and octet string "node".
    const QByteArray pdu = BerWrap(OidToBer("1.3.6.1.4.1.39652"), 0x06) +
                           BerWrap(Bytes({192, 168, 1, 20}), 0x40) + Int(6) + Int(17) +
                           BerWrap(BerEncodeUInt(3000000000u), 0x43) +
                           BerWrap(Varbind("1.3.6.1.4.1.39652.1.1.1.1.2.3", Int(-5)) +
                                       Varbind("1.3.6.1.2.1.1.5.0", Octets("node")),
                                   0x30);
    // Version 0 and community "trapcomm" ahead of the PDU under tag 0xA4.
    return BerWrap(Int(0) + Octets("trapcomm") + BerWrap(pdu, 0xA4), 0x30);
}

// One variable and the content its value must be coded to.
struct TVar
{
    QString oid;
    QString value;
    int type;
    // Value bytes without tag or length; ItemByItem wraps them under type, so type is also the
    // tag.
    QByteArray content;
};

// The message built item by item from the separate coders, front to back.
QByteArray ItemByItem(const TSNMPRec& rec, const QList<TVar>& vars)
{
    QByteArray list;
    for (const TVar& v : vars)
        list += BerWrap(BerWrap(OidToBer(v.oid), 0x06) + BerWrap(v.content, v.type), 0x30);
    // Request ID, error status and error index as integers, then the varbind list; ItemByItem
    // writes no trap fields, so it only matches records with this layout.
    const QByteArray pdu =
        Int(rec.RequestId) + Int(rec.ErrorStatus) + Int(rec.ErrorIndex) + BerWrap(list, 0x30);
    // The community goes through SnmpTextToBytes, and the PDU tag is rec.PduType itself.
    return BerWrap(Int(rec.Version) + Octets(SnmpTextToBytes(rec.Community)) +
                       BerWrap(pdu, rec.PduType),
                   0x30);
}

TSNMPRec RecordOf(const QList<TVar>& vars)
{
    TSNMPRec rec;
    // 0xA2, the response PDU type; all other header fields keep their defaults.
    rec.PduType = 0xA2;
    for (const TVar& v : vars)
        rec.AddVarbind(v.oid, v.value, v.type);
    return rec;
}

} // namespace

TEST(SNMPRec, EncodesGetRequestByteForByte)
{
    TSNMPRec rec;
    rec.Community = "public";
    rec.PduType = 0xA0;
    rec.AddVarbind("1.3.6.1.2.1.1.1.0", "ignored", 0x05);
    // 0x30 0x26 is a 38-byte message: version 0, "public", then PDU 0xA0 of 25 bytes with request
    // ID 1 (the default), two zero errors and one varbind; 1.3 codes as 0x2B (40 × 1 + 3), and the
    // null value is 05 00 whatever its text.
    const QByteArray want =
        Bytes({0x30, 0x26, 0x02, 0x01, 0x00, 0x04, 0x06, 'p',  'u',  'b',  'l',  'i',  'c',  0xA0,
               0x19, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x0E, 0x30, 0x0C,
               0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, 0x05, 0x00});
    EXPECT_EQ(rec.Encode().toHex(' '), want.toHex(' '));
}

TEST(SNMPRec, EncodesEachValueType)
{
    struct Case
    {
        QString value;
        int type;
        QByteArray item;
    };
    // "128" needs a leading 00 to stay positive; negatives come out as four octets, so -20 is FF
    // FF FF EC; text that is not a number or overflows 32 bits, like "abc" or "2147483648" as
    // 0x02, codes as 0; unsigned types add 00 when the top bit is set; an address part of 300
    // keeps its low byte 44 and missing parts are 0; "a\xFF" stays two bytes while the two wide
    // characters take six; types -1 and 0x44 send the text's bytes, -1 under tag 0xFF.
    const Case cases[] = {
        {"42", 0x02, Bytes({0x02, 0x01, 42})},
        {" -1 ", 0x02, Bytes({0x02, 0x04, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"abc", 0x02, Bytes({0x02, 0x01, 0x00})},
        {"99999999999", 0x02, Bytes({0x02, 0x01, 0x00})},
        {"128", 0x02, Bytes({0x02, 0x02, 0x00, 0x80})},
        {"2147483647", 0x02, Bytes({0x02, 0x04, 0x7F, 0xFF, 0xFF, 0xFF})},
        {"-2147483648", 0x02, Bytes({0x02, 0x04, 0x80, 0x00, 0x00, 0x00})},
        {"2147483648", 0x02, Bytes({0x02, 0x01, 0x00})},
        {"-20", 0x02, Bytes({0x02, 0x04, 0xFF, 0xFF, 0xFF, 0xEC})},
        {"2147483648", 0x41, Bytes({0x41, 0x05, 0x00, 0x80, 0x00, 0x00, 0x00})},
        {"4294967296", 0x42, Bytes({0x42, 0x01, 0x00})},
        {"0", 0x43, Bytes({0x43, 0x01, 0x00})},
        {"anything", 0x05, Bytes({0x05, 0x00})},
        {"1.3.6.1", 0x06, Bytes({0x06, 0x03, 0x2B, 0x06, 0x01})},
        {" 10 . 0.0.300", 0x40, Bytes({0x40, 0x04, 10, 0, 0, 44})},
        {"10.1", 0x40, Bytes({0x40, 0x04, 10, 1, 0, 0})},
        {"4294967295", 0x41, Bytes({0x41, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"200", 0x43, Bytes({0x43, 0x02, 0x00, 0xC8})},
        {QString::fromLatin1("a\xFF"), 0x04, Bytes({0x04, 0x02, 'a', 0xFF})},
        {QStringLiteral("设备"), 0x04, Bytes({0x04, 0x06, 0xE8, 0xAE, 0xBE, 0xE5, 0xA4, 0x87})},
        {"x", -1, Bytes({0xFF, 0x01, 'x'})},
        {"y", 0x44, Bytes({0x44, 0x01, 'y'})},
    };
    for (const Case& c : cases) {
        TSNMPRec rec;
        rec.PduType = 0xA3;
        rec.AddVarbind("1.3", c.value, c.type);
        const QByteArray encoded = rec.Encode();
        // Only the trailing value item is compared, since the rest of the message differs between
        // cases in its lengths alone.
        EXPECT_TRUE(encoded.endsWith(c.item))
            << c.value.toStdString() << " -> " << encoded.toHex(' ').toStdString();
    }
}

TEST(SNMPRec, DecodesResponseAndKeepsRawBytes)
{
    TSNMPRec sent;
    sent.Community = "private";
    sent.PduType = 0xA2;
    sent.RequestId = 123456;
    sent.ErrorStatus = 3;
    sent.ErrorIndex = 2;
    // Bytes 0x01 and 0xFE must come back one character each.
    sent.AddVarbind("1.3.6.1.2.1.1.1.0", QString::fromLatin1("\x01\xFE text", 7), 0x04);
    sent.AddVarbind("1.3.6.1.4.1.39652.1.1.1.1.5.1", "-20", 0x02);
    sent.AddVarbind("1.3.6.1.2.1.4.20.1.1.10.0.0.7", "10.0.0.7", 0x40);
    // 4000000000 exceeds the signed 32-bit range, so this value must round-trip as unsigned.
    sent.AddVarbind("1.3.6.1.2.1.1.3.0", "4000000000", 0x43);
    sent.AddVarbind("1.3.6.1.2.1.1.2.0", "1.3.6.1.4.1.39652", 0x06);
    sent.AddVarbind("1.3.6.1.2.1.1.9.0", "", 0x05);

    TSNMPRec got;
    ASSERT_TRUE(got.Decode(sent.Encode()));
    EXPECT_EQ(got.Community, "private");
    EXPECT_EQ(got.PduType, 0xA2);
    EXPECT_EQ(got.RequestId, 123456);
    EXPECT_EQ(got.ErrorStatus, 3);
    EXPECT_EQ(got.ErrorIndex, 2);
    ASSERT_EQ(got.VarbindCount(), sent.VarbindCount());
    for (int i = 0; i < sent.VarbindCount(); ++i) {
        EXPECT_EQ(got.VarbindAt(i)->Oid, sent.VarbindAt(i)->Oid);
        EXPECT_EQ(got.VarbindAt(i)->Value, sent.VarbindAt(i)->Value);
        EXPECT_EQ(got.VarbindAt(i)->ValueType, sent.VarbindAt(i)->ValueType);
    }
    // One past the end and -1 both give null instead of reading outside the list.
    EXPECT_EQ(got.VarbindAt(sent.VarbindCount()), nullptr);
    EXPECT_EQ(got.VarbindAt(-1), nullptr);
    EXPECT_EQ(got.ValueOf("1.3.6.1.4.1.39652.1.1.1.1.5.1"), "-20");
    // Only the exact text matches.
    EXPECT_EQ(got.ValueOf(".1.3.6.1.4.1.39652.1.1.1.1.5.1"), "");
}

TEST(SNMPRec, DecodesTrapWithoutTouchingRequestId)
{
    TSNMPRec rec;
    rec.RequestId = 77;
    // RequestId is preset to 77 to show that a trap, which carries no request ID, leaves it alone.
    ASSERT_TRUE(rec.Decode(TrapMessage()));
    EXPECT_EQ(rec.PduType, 0xA4);
    EXPECT_EQ(rec.Community, "trapcomm");
    EXPECT_EQ(rec.Enterprise, "1.3.6.1.4.1.39652");
    EXPECT_EQ(rec.AgentAddr, "192.168.1.20");
    EXPECT_EQ(rec.GenericTrap, 6);
    EXPECT_EQ(rec.SpecificTrap, 17);
    EXPECT_EQ(rec.TimeStamp, 3000000000u);
    EXPECT_EQ(rec.RequestId, 77);
    ASSERT_EQ(rec.VarbindCount(), 2);
    EXPECT_EQ(rec.VarbindAt(0)->Value, "-5");
    EXPECT_EQ(rec.VarbindAt(1)->Oid, "1.3.6.1.2.1.1.5.0");
    EXPECT_EQ(rec.VarbindAt(1)->Value, "node");
}

TEST(SNMPRec, KeepsVersion3Header)
{
    // USM parameters in order: engine ID, boots, time, user name, auth and priv parameters; the
    // message carries them wrapped in an octet string.
    const QByteArray usm = BerWrap(Octets("engine") + Int(5) + Int(1234) + Octets("alice") +
                                       Octets("authp") + Octets("privp"),
                                   0x30);
    // Message ID 99, max size 1400, flags octet 0x07 and security model 3; the checks below expect
    // those flags to decode as Reportable with AuthMode 2.
    const QByteArray header = BerWrap(Int(99) + Int(1400) + Octets(Bytes({0x07})) + Int(3), 0x30);
    const QByteArray pdu = BerWrap(
        Int(8) + Int(0) + Int(0) + BerWrap(Varbind("1.3.6.1.2.1.1.5.0", Octets("x")), 0x30), 0xA2);
    // Context engine ID and context name, then a PDU with request ID 8.
    const QByteArray scoped = BerWrap(Octets("ctxengine") + Octets("ctx") + pdu, 0x30);
    const QByteArray message = BerWrap(Int(3) + header + Octets(usm) + scoped, 0x30);

    TSNMPRec rec;
    ASSERT_TRUE(rec.Decode(message));
    EXPECT_EQ(rec.Version, 3);
    EXPECT_EQ(rec.V3.MessageId, 99);
    EXPECT_EQ(rec.V3.MaxSize, 1400);
    EXPECT_TRUE(rec.V3.Reportable);
    EXPECT_EQ(rec.V3.AuthMode, 2);
    EXPECT_EQ(rec.V3.SecurityModel, 3);
    EXPECT_EQ(rec.V3.EngineId, "engine");
    EXPECT_EQ(rec.V3.EngineBoots, 5);
    EXPECT_EQ(rec.V3.EngineTime, 1234);
    EXPECT_EQ(rec.V3.UserName, "alice");
    EXPECT_EQ(rec.V3.AuthParams, "authp");
    EXPECT_EQ(rec.V3.PrivParams, "privp");
    EXPECT_EQ(rec.V3.ContextEngineId, "ctxengine");
    EXPECT_EQ(rec.V3.ContextName, "ctx");
    EXPECT_EQ(rec.RequestId, 8);
    EXPECT_EQ(rec.ValueOf("1.3.6.1.2.1.1.5.0"), "x");

    // Decoding again clears the version 3 fields.
    TSNMPRec v1;
    v1.PduType = 0xA2;
    ASSERT_TRUE(rec.Decode(v1.Encode()));
    EXPECT_EQ(rec.V3.UserName, "");
    EXPECT_EQ(rec.V3.MessageId, 0);
}

TEST(SNMPRec, RejectsWhatIsNotAMessage)
{
    TSNMPRec rec;
    rec.AddVarbind("1.3", "x", 0x04);
    // A failed decode still clears the varbinds added before it.
    EXPECT_FALSE(rec.Decode(Bytes({0x02, 0x01, 0x00})));
    EXPECT_EQ(rec.VarbindCount(), 0);
    EXPECT_FALSE(rec.Decode(Bytes({0x30})));
    // Eight length octets announce a length far larger than the input, which must fail rather than
    // be trusted as a size.
    EXPECT_FALSE(rec.Decode(Bytes({0x30, 0x88, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})));
    EXPECT_FALSE(rec.Decode(QByteArray()));
    QByteArray cut = TrapMessage();
    cut.chop(1);
    // Without the last byte the outer length claims one byte more than is there.
    EXPECT_FALSE(rec.Decode(cut));
}

TEST(SNMPRec, ClearKeepsRequestIdAndUsesDefaultCommunity)
{
    const QString saved = DefaultCommunity();
    SetDefaultCommunity("site-community");
    TSNMPRec rec;
    // A new record starts with request ID 1 and the current default community.
    EXPECT_EQ(rec.RequestId, 1);
    EXPECT_EQ(rec.Community, "site-community");
    rec.RequestId = 9;
    rec.PduType = 0xA3;
    rec.ErrorStatus = 2;
    rec.AddVarbind("1.3", "", 0x05);
    rec.Enterprise = "1.3";
    // Clear resets PDU type, errors, varbinds and trap fields but keeps the request ID.
    rec.Clear();
    EXPECT_EQ(rec.RequestId, 9);
    EXPECT_EQ(rec.PduType, 0);
    EXPECT_EQ(rec.ErrorStatus, 0);
    EXPECT_EQ(rec.VarbindCount(), 0);
    EXPECT_EQ(rec.Enterprise, "");
    // Restores the process-wide default so later tests see the original.
    SetDefaultCommunity(saved);
}

// Any datagram decodes or fails without reading outside it: every prefix
// and many byte flips of real messages.
TEST(SNMPRec, DecodeSurvivesDamagedMessages)
{
    TSNMPRec reply;
    reply.PduType = 0xA2;
    for (int i = 0; i < 10; ++i)
        reply.AddVarbind(QStringLiteral("1.3.6.1.4.1.39652.1.1.1.1.%1.1").arg(i), "12345", 0x02);
    const QByteArray samples[] = {reply.Encode(), TrapMessage()};
    // Fixed seed, so every run damages the same bytes.
    std::mt19937 random(7);
    for (const QByteArray& sample : samples) {
        for (qsizetype n = 0; n <= sample.size(); ++n) {
            TSNMPRec rec;
            // Every prefix from empty to whole; only that decoding returns without a crash is
            // checked.
            rec.Decode(sample.left(n));
        }
        for (int round = 0; round < 5000; ++round) {
            QByteArray damaged = sample;
            // One to four positions, each overwritten with a random byte.
            for (int flips = 1 + int(random() % 4); flips > 0; --flips)
                damaged[qsizetype(random() % damaged.size())] = char(random() & 0xFF);
            TSNMPRec rec;
            if (rec.Decode(damaged)) {
                // A varbind needs at least a tag and a length byte, so more varbinds than half the
                // input's bytes would mean varbinds made up beyond the data.
                ASSERT_LE(rec.VarbindCount(), damaged.size() / 2);
            }
        }
    }
}

// OID texts of every form, as names and as values, code exactly as OidToBer
// codes them: plain digits and dots, parts too long or too large for an arc,
// blanks, empty parts, a lone first arc, characters that are not digits.
TEST(SNMPRec, EncodesOidTextsAsTheOidCoderDoes)
{
    const QString texts[] = {
        "1.3.6.1.4.1.39652.1.1.1.1.2.1",
        "1.3.6.1.2.1.1.5.0",
        "0.0",
        "2.999",
        "4294967295.4294967295",
        "1.3.127.128.16383.16384.2097151.2097152.268435455.268435456",
        "1.3.6.1.4294967295",
        "1.3.4294967296",
        "1.3.0000000001",
        "1.3.00000000001",
        "1.3.12345678901",
        "1",
        "",
        ".1.3.6",
        "1.3.6.",
        "1.3..6",
        "1. 3.6",
        " 1.3.6 ",
        "1.3.6.1 2",
        "1.3.x.1",
        "1.3.+6",
        "1.3.-6",
        QStringLiteral("1.3.\uFF16.1"),
        QStringLiteral("1.3.6.\u8BBE"),
    };
    for (const QString& text : texts) {
        // The same text serves as the OID and, under type 0x06, as the value, with OidToBer giving
        // the expected content.
        const QList<TVar> vars = {{text, text, 0x06, OidToBer(text)}};
        const TSNMPRec rec = RecordOf(vars);
        // The whole message is compared, so both the name and the value must be coded exactly as
        // OidToBer codes them.
        EXPECT_EQ(rec.Encode().toHex(' '), ItemByItem(rec, vars).toHex(' ')) << text.toStdString();
    }
}

// Lengths of one, two and three octets, and messages that outgrow any first
// buffer (the encoder grows its buffer while writing).
TEST(SNMPRec, EncodesLongItemsAndLargeMessages)
{
    struct Case
    {
        qsizetype size;
        QByteArray header;
    };
    // 127 fits the short form; from 128 the length is 0x81 plus one octet, from 256 0x82 plus two,
    // from 65536 0x83 plus three.
    const Case cases[] = {
        {127, Bytes({0x04, 0x7F})},
        {128, Bytes({0x04, 0x81, 0x80})},
        {255, Bytes({0x04, 0x81, 0xFF})},
        {256, Bytes({0x04, 0x82, 0x01, 0x00})},
        {65535, Bytes({0x04, 0x82, 0xFF, 0xFF})},
        {65536, Bytes({0x04, 0x83, 0x01, 0x00, 0x00})},
    };
    for (const Case& c : cases) {
        const QByteArray bytes(c.size, 'v');
        const QList<TVar> vars = {{"1.3.6.1.2.1.1.1.0", QString::fromLatin1(bytes), 0x04, bytes}};
        const TSNMPRec rec = RecordOf(vars);
        const QByteArray message = rec.Encode();
        EXPECT_EQ(message, ItemByItem(rec, vars)) << c.size;
        EXPECT_TRUE(message.endsWith(c.header + bytes)) << c.size;
    }

    // Many variables, some long: the buffer grows several times.
    QList<TVar> vars;
    for (int i = 0; i < 400; ++i) {
        // Lengths cycle through 0 to 1800 in steps of 300; row 398 (398 mod 7 = 6) has 1800 bytes,
        // as checked below.
        const QByteArray bytes((i % 7) * 300, char('a' + i % 26));
        // The arc i * 100000 reaches 39900000 for row 399, so large arcs are coded too.
        vars.append({QStringLiteral("1.3.6.1.4.1.39652.%1.%2").arg(i).arg(i * 100000),
                     QString::fromLatin1(bytes), 0x04, bytes});
    }
    const TSNMPRec rec = RecordOf(vars);
    const QByteArray message = rec.Encode();
    ASSERT_EQ(message, ItemByItem(rec, vars));
    TSNMPRec back;
    ASSERT_TRUE(back.Decode(message));
    ASSERT_EQ(back.VarbindCount(), 400);
    EXPECT_EQ(back.VarbindAt(399)->Oid, "1.3.6.1.4.1.39652.399.39900000");
    EXPECT_EQ(back.VarbindAt(398)->Value.size(), 6 * 300);
}

// Random records of every value type, the header fields at any value and
// texts with characters beyond one byte: the message equals the one built
// item by item.
TEST(SNMPRec, EncodeAgreesWithTheItemCoders)
{
    // Fixed seed, so a failing round is reproducible from its number.
    std::mt19937 random(20261214);
    // Returns a random element of a fixed array.
    const auto pick = [&](auto& list) { return list[random() % std::size(list)]; };
    const std::int32_t ints[] = {0,   1,     -1,     127,     128,      -128,      -129,     255,
                                 256, 32767, -32768, 8388607, -8388608, INT32_MAX, INT32_MIN};
    const std::uint32_t uints[] = {0,     127,      128,      255,        256,         65535,
                                   65536, 16777215, 16777216, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
    const char* parts[] = {"0",          "1",          "3", "39652", "127", "128",
                           "4294967295", "4294967296", "",  " 7",    "x",   "00000000001"};
    const auto oidText = [&] {
        QString text;
        // One to sixteen parts; three in four are numbers below 10 or below 100000, the rest come
        // from parts with its empty, blank, non-digit and over-large arcs.
        for (int n = 1 + int(random() % 16); n > 0; --n) {
            if (!text.isEmpty())
                text += u'.';
            text += random() % 4 ? QString::number(random() % (random() % 2 ? 10 : 100000))
                                 : QString::fromLatin1(pick(parts));
        }
        return text;
    };
    const auto someText = [&] {
        // Usually under 40 characters, one time in four up to 599, so long-form lengths occur.
        QString text(qsizetype(random() % 4 ? random() % 40 : random() % 600), Qt::Uninitialized);
        const bool wide = random() % 5 == 0;
        // In one text of five, a third of the characters fall in 0x100 to 0xD0FF, below the
        // surrogate range, so every text is valid UTF-16; all others are 0 to 255.
        for (QChar& c : text)
            c = QChar(
                char16_t(wide && random() % 3 == 0 ? 0x100 + random() % 0xD000 : random() % 256));
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        QList<TVar> vars;
        // Every 50th round up to 199 varbinds, otherwise up to 11; zero varbinds is possible.
        for (int n = int(random() % (round % 50 == 0 ? 200 : 12)); n > 0; --n) {
            TVar v{oidText(), {}, 0, {}};
            switch (random() % 7) {
            case 0: {
                const std::int32_t i = random() % 2 ? pick(ints) : std::int32_t(random());
                v = {v.oid, QString::number(i), 0x02, BerEncodeInt(i)};
                break;
            }
            case 1: {
                const std::uint32_t u = random() % 2 ? pick(uints) : std::uint32_t(random());
                // Type 0x41, 0x42 or 0x43, all coded by BerEncodeUInt.
                v = {v.oid, QString::number(u), int(0x41 + random() % 3), BerEncodeUInt(u)};
                break;
            }
            case 2: {
                const QString text = oidText();
                v = {v.oid, text, 0x06, OidToBer(text)};
                break;
            }
            case 3: {
                const QByteArray ip = Bytes({int(random() % 256), int(random() % 256),
                                             int(random() % 256), int(random() % 256)});
                v = {v.oid,
                     QStringLiteral("%1.%2.%3.%4")
                         .arg(quint8(ip[0]))
                         .arg(quint8(ip[1]))
                         .arg(quint8(ip[2]))
                         .arg(quint8(ip[3])),
                     0x40, ip};
                break;
            }
            case 4:
                // Null: the content is empty whatever the value text.
                v = {v.oid, someText(), 0x05, {}};
                break;
            // Cases 5 and 6: types whose content is the text's bytes, 0xFF included.
            default: {
                const QString text = someText();
                const int types[] = {0x04, 0x44, 0x80, 0xFF};
                v = {v.oid, text, pick(types), SnmpTextToBytes(text)};
                break;
            }
            }
            vars.append(v);
        }
        TSNMPRec rec = RecordOf(vars);
        // Version 0 or 1 three times in four, otherwise any int.
        rec.Version = random() % 4 ? int(random() % 2) : int(random());
        rec.Community = random() % 4 ? QStringLiteral("public") : someText();
        // PDU tags 0xA0 to 0xA4.
        rec.PduType = int(0xA0 + random() % 5);
        rec.RequestId = std::int32_t(random());
        rec.ErrorStatus = random() % 3 ? 0 : pick(ints);
        rec.ErrorIndex = random() % 3 ? 0 : pick(ints);
        ASSERT_EQ(rec.Encode().toHex(), ItemByItem(rec, vars).toHex()) << "round " << round;
    }
}
