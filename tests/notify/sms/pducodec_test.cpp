/*
 * Checks the PDU codec both against exact hexadecimal and against GammuDecodePdu, an independent
 * decoder. Each output of BuildSubmitPdu must match its case byte for byte and must decode to the
 * same number, coding, text and validity. MessageEncoding, Pack7Bit and SplitMessage are checked
 * for GSM alphabet choice, septet packing and part sizes. DecodeReadReply, DecodeListEntry and
 * SplitMessageList read modem replies, refuse malformed ones, and must get through cut and
 * randomly damaged input.
 */
#include "notify/sms/pducodec.h"
#include "tests/support/fakemodem.h"
#include "tests/support/samplepdus.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The hex is split so the user-data length octet stands alone.
struct SubmitCase
{
    const char* name;
    QString phone;
    TPhoneStyle phoneStyle;
    QString text;
    TEncodeStyle encoding;
    QString pdu;    // as written before Ctrl-Z
    int tpduLength; // after AT+CMGS=
    QString number; // as gammu reads it
    QString coding;
};

const QString kMobile = QStringLiteral("13812345678");

// Mobile numbers are made exactly 11 digits: a 9-digit one gains two zeros, and a 13-digit one
// loses its last two. A special number keeps its own digits and gets no "+86".
std::vector<SubmitCase> SubmitCases()
{
    return {
        {"seven bit abc", kMobile, psMobilePhone, "abc", esSevenBit,
         "0011000D91683118325476F8000001"
         "03"
         "61F118",
         18, "+8613812345678", "Default_No_Compression"},
        {"seven bit eight characters", kMobile, psMobilePhone, "abcdefgh", esSevenBit,
         "0011000D91683118325476F8000001"
         "08"
         "61F1985C369FD1",
         22, "+8613812345678", "Default_No_Compression"},
        {"ucs2 abc", kMobile, psMobilePhone, "abc", esUnicode,
         "0011000D91683118325476F8000801"
         "06"
         "006100620063",
         21, "+8613812345678", "Unicode_No_Compression"},
        {"ucs2 chinese", kMobile, psMobilePhone, QStringLiteral("设备告警"), esUnicode,
         "0011000D91683118325476F8000801"
         "08"
         "8BBE5907544A8B66",
         23, "+8613812345678", "Unicode_No_Compression"},
        {"eight bit", kMobile, psMobilePhone, "AB", esEightBit,
         "0011000D91683118325476F8000401"
         "02"
         "4142",
         17, "+8613812345678", "8bit"},
        {"short mobile number filled with zeros", "138123456", psMobilePhone, "abc", esUnicode,
         "0011000D91683118325406F0"
         "000801"
         "06"
         "006100620063",
         21, "+8613812345600", "Unicode_No_Compression"},
        {"long mobile number cut", "1381234567890", psMobilePhone, "abc", esUnicode,
         "0011000D91683118325476F8000801"
         "06"
         "006100620063",
         21, "+8613812345678", "Unicode_No_Compression"},
        {"special number of five digits", "12345", psSpecialPhone, "abc", esUnicode,
         "00110005812143F5000801"
         "06"
         "006100620063",
         17, "12345", "Unicode_No_Compression"},
        {"special number of odd length", "02887654321", psSpecialPhone, "abc", esUnicode,
         "0011000B812088674523F1000801"
         "06"
         "006100620063",
         20, "02887654321", "Unicode_No_Compression"},
    };
}

} // namespace

TEST(PduCodec, SubmitPdusHaveTheExactHexAndDecodeInGammu)
{
    for (const SubmitCase& c : SubmitCases()) {
        SCOPED_TRACE(c.name);
        const TSubmitPdu pdu = BuildSubmitPdu(c.phone, c.text, c.phoneStyle, c.encoding);
        EXPECT_EQ(pdu.Pdu, c.pdu);
        EXPECT_EQ(pdu.TpduLength, c.tpduLength);
        // The announced length is the transfer unit without the service-centre octet.
        EXPECT_EQ(pdu.TpduLength, pdu.Pdu.size() / 2 - 1);

        auto decoded = GammuDecodePdu(pdu.Pdu);
        ASSERT_EQ(decoded.count("Error"), 0u) << decoded["Error"].toStdString();
        EXPECT_EQ(decoded["Type"], "Submit");
        EXPECT_EQ(decoded["Number"], c.number);
        EXPECT_EQ(decoded["Coding"], c.coding);
        EXPECT_EQ(decoded["Validity"], "10M");
        // gammu gives 8-bit user data as its bytes, in hexadecimal here.
        EXPECT_EQ(decoded["Text"], c.encoding == esEightBit ? "4142" : c.text);
    }
}

// gammu pads a 7-bit text with one character per escape it read: only the
// characters of the text are compared.
QString GammuText(std::map<QString, QString>& decoded, const QString& expected)
{
    return decoded["Text"].left(expected.size());
}

TEST(PduCodec, SevenBitTextsUseTheGsmAlphabetOrGoOutInUcs2)
{
    struct Case
    {
        QString text;
        TEncodeStyle coding; // the coding the message goes out in
        int length;          // user-data length: septets, or UCS-2 octets
    };
    const Case cases[] = {
        {"Price 5$ @home_1", esSevenBit, 16},
        {"{a}[b]~|\\^", esSevenBit, 18},
        {QStringLiteral("€10"), esSevenBit, 4},
        {QStringLiteral("ÄÖÜäöüßé £¥ ΔΩ"), esSevenBit, 14},
        {"line\nbreak", esSevenBit, 10},
        {QStringLiteral("ê"), esUnicode, 2},
        {QStringLiteral("设备 A 告警"), esUnicode, 14},
        {QStringLiteral("a`b"), esUnicode, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Asked for 7-bit, MessageEncoding keeps it while every character is in the GSM alphabet
        // or its extension table, and falls back to UCS-2 otherwise; asked for UCS-2, it never
        // changes.
        const TEncodeStyle coding = MessageEncoding(c.text, esSevenBit);
        EXPECT_EQ(coding, c.coding);
        EXPECT_EQ(MessageEncoding(c.text, esUnicode), esUnicode);
        const TSubmitPdu pdu = BuildSubmitPdu(kMobile, c.text, psMobilePhone, coding);
        // The 15-octet mobile header fills hex characters 0 to 29, so character 30 starts the
        // user-data length. Extension characters count two septets: "{a}[b]~|\\^" holds eight of
        // them plus two letters, 8 × 2 + 2 = 18. In UCS-2 each character takes two octets, so
        // "a`b" gives 6.
        EXPECT_EQ(pdu.Pdu.mid(30, 2).toInt(nullptr, 16), c.length);
        auto decoded = GammuDecodePdu(pdu.Pdu);
        ASSERT_EQ(decoded.count("Error"), 0u) << decoded["Error"].toStdString();
        EXPECT_EQ(decoded["Coding"],
                  coding == esSevenBit ? "Default_No_Compression" : "Unicode_No_Compression");
        EXPECT_EQ(GammuText(decoded, c.text), c.text);
    }
}

TEST(PduCodec, MobileHeaderIsAlwaysFifteenOctets)
{
    for (const QString& phone :
         {QString("1"), QString("13812345678"), QString("123456789012345")}) {
        // The header does not grow with the number, since mobile numbers are made 11 digits.
        EXPECT_EQ(BuildPduHeader(phone, psMobilePhone, esUnicode).Octets, 15)
            << phone.toStdString();
    }
}

TEST(PduCodec, SevenBitPackingRoundTrips)
{
    for (const QByteArray& text : {QByteArray("a"), QByteArray("abcdefg"), QByteArray("abcdefgh"),
                                   QByteArray("Hello world, the station speaks 7-bit")}) {
        const QByteArray packed = Pack7Bit(text);
        // The packed size is n − n/8 octets, so 7 and 8 characters both pack to 7 octets; for that
        // reason unpacking cannot tell them apart.
        EXPECT_EQ(packed.size(), text.size() - text.size() / 8) << text.constData();
        QByteArray unpacked = Unpack7Bit(packed);
        // A last group of seven characters unpacks with an eighth of code 0.
        if (text.size() % 8 == 7)
            EXPECT_EQ(unpacked, text + QByteArray(1, '\0'));
        else
            EXPECT_EQ(unpacked.left(text.size()), text);
    }
    EXPECT_TRUE(Pack7Bit({}).isEmpty());
}

TEST(PduCodec, PartsFitOneMessageAndNeverSplitACharacter)
{
    const QString chinese = QString(200, QChar(0x544A));
    QStringList parts = SplitMessage(chinese, esUnicode);
    // UCS-2 parts hold 70 characters, so 200 go as 70 + 70 + 60; 7-bit parts hold 160 septets, so
    // 200 go as 160 + 40.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].size(), 70);
    EXPECT_EQ(parts[1].size(), 70);
    EXPECT_EQ(parts[2].size(), 60);

    parts = SplitMessage(QString(200, QChar('x')), esSevenBit);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].size(), 160);
    EXPECT_EQ(parts[1].size(), 40);

    // 7-bit parts count septets: a character of the extension table takes
    // two and its escape pair is never cut.
    const QString euro = QStringLiteral("€");
    parts = SplitMessage(QString(80, euro[0]), esSevenBit);
    EXPECT_EQ(parts.size(), 1);
    // 159 septets plus the euro's two make 161, one over the limit, so the whole pair moves to the
    // second part; 80 euros make exactly 160 and fit in one.
    parts = SplitMessage(QString(159, QChar('x')) + euro + "y", esSevenBit);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].size(), 159);
    EXPECT_EQ(parts[1], euro + "y");

    // A character outside the basic plane stays whole at a cut.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // The emoji is two UTF-16 units: 69 + 2 = 71 exceeds 70, so both units move together.
    parts = SplitMessage(QString(69, QChar('a')) + emoji + "b", esUnicode);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].size(), 69);
    EXPECT_EQ(parts[1], emoji + "b");
}

TEST(PduCodec, Addresses)
{
    EXPECT_EQ(DecodeServiceCentre("91683108200105F0", true), "+8613800210500");
    EXPECT_EQ(DecodeServiceCentre("A13108200105F0", true), "13800210500");
    EXPECT_EQ(DecodeServiceCentre("9168311", true), ""); // odd length: no "+86" either
    // Originators come back without the "+86" a service centre keeps, and a special number comes
    // back as its own digits.
    EXPECT_EQ(DecodeOriginator("91683118325476F8", true), "13812345678");
    EXPECT_EQ(DecodeOriginator("812143F5", true), "12345");
    EXPECT_EQ(DecodeOriginator("", true), "");
    EXPECT_EQ(DecodeOriginator("9168311", true), ""); // odd length
    // Surrounding spaces are accepted, but line breaks, AT text or a "+" make a number undialable.
    EXPECT_TRUE(IsDialableNumber(" 13812345678 "));
    EXPECT_FALSE(IsDialableNumber("138\r\nAT+CMGD=1"));
    EXPECT_FALSE(IsDialableNumber("+8613812345678"));
}

namespace {
// A received 7-bit message with one field per line; its text reads back as "abcdefg".
const QString kDeliver7Bit = QStringLiteral("0891683108200105F0"
                                            "04"
                                            "0D91683118325476F8"
                                            "00"
                                            "00"
                                            "62214151023523"
                                            "07"
                                            "61F1985C369F01");
} // namespace

TEST(PduCodec, ReadReplyDecodes)
{
    TSMSItem item;
    ASSERT_TRUE(DecodeReadReply("+CMGR: 0,,27\r\n" + kDeliverUcs2 + "\r\n\r\n0\r", 7, item));
    EXPECT_EQ(item.Index, 7);
    // The reply's status is raised by one, so 0 gives 1 and 1 gives 2; Index is the value passed
    // in.
    EXPECT_EQ(item.Status, 1);
    EXPECT_EQ(item.ServiceCentre, "+8613800210500");
    EXPECT_EQ(item.Originator, "13812345678");
    EXPECT_EQ(item.Encoding, esUnicode);
    EXPECT_EQ(item.Text, QStringLiteral("设备告警"));
    EXPECT_EQ(item.Time, QDateTime(QDate(2026, 12, 14), QTime(15, 20, 53)));

    ASSERT_TRUE(DecodeReadReply("+CMGR: 1,,26\r\n" + kDeliver7Bit + "\r\n0\r", 2, item));
    EXPECT_EQ(item.Status, 2);
    EXPECT_EQ(item.Encoding, esSevenBit);
    EXPECT_EQ(item.Text, "abcdefg"); // cut to its length: no padding character

    // Status outside 0..3 reads as 0; the decoding still succeeds.
    ASSERT_TRUE(DecodeReadReply("+CMGR: 7,,27\r\n" + kDeliverUcs2 + "\r\n0\r", 1, item));
    EXPECT_EQ(item.Status, 0);
}

// Received messages as a modem lists them (built beside the station's own
// encoder, checked against gammu below): the GSM alphabet, and user-data
// headers of a concatenated or a port-addressed message.
struct DeliverCase
{
    const char* name;
    QString pdu;
    TEncodeStyle coding;
    QString text;
};
// Three cases carry a user-data header that Text must leave out; eight-bit text reads back as its
// bytes in hexadecimal, as on the submit side.
std::vector<DeliverCase> DeliverCases()
{
    return {
        {"seven characters", kDeliver7Bit, esSevenBit, "abcdefg"},
        {"gsm alphabet and escapes",
         "0891683108200105F0040D91683118325476F8000062214151023523"
         "0C00416483DAA43665D0D60F",
         esSevenBit, QStringLiteral("@$_{}€ Äü")},
        {"seven bit with header",
         "0891683108200105F0440D91683118325476F8000062214151023523"
         "0D0500032A0201906910401001",
         esSevenBit, "Hi @$_"},
        {"ucs2 with header",
         "0891683108200105F0440D91683118325476F8000862214151023523"
         "0E0500032A02028BBE5907544A8B66",
         esUnicode, QStringLiteral("设备告警")},
        {"eight bit with header",
         "0891683108200105F0440D91683118325476F8000462214151023523"
         "090605040B8423F04142",
         esEightBit, "4142"},
    };
}

TEST(PduCodec, ReceivedTextsAreDecodedWithoutPaddingOrHeader)
{
    for (const DeliverCase& c : DeliverCases()) {
        SCOPED_TRACE(c.name);
        TSMSItem item;
        ASSERT_TRUE(DecodeReadReply("+CMGR: 0,,40\r\n" + c.pdu + "\r\n\r\n0\r", 1, item));
        EXPECT_EQ(item.Encoding, c.coding);
        EXPECT_EQ(item.Text, c.text);
        EXPECT_EQ(item.Originator, "13812345678");

        auto decoded = GammuDecodePdu(c.pdu);
        ASSERT_EQ(decoded.count("Error"), 0u) << decoded["Error"].toStdString();
        EXPECT_EQ(GammuText(decoded, c.text), c.text);
    }
    // A header longer than the user data fails the decoding.
    TSMSItem item;
    // A header length that runs past the user data refuses the message.
    EXPECT_FALSE(DecodeReadReply("+CMGR: 0,,40\r\n"
                                 "0891683108200105F0440D91683118325476F8000862214151023523"
                                 "0209AB\r\n0\r",
                                 1, item));
}

TEST(PduCodec, BadRepliesFailWithoutReadingPastTheEnd)
{
    QString dcs11 = kDeliverUcs2;
    dcs11.replace(40, 2, "11");
    // Pins the coding octet at hex offset 40, so the "coding 11" case changes only that octet.
    ASSERT_EQ(kDeliverUcs2.mid(40, 2), "08");
    const struct
    {
        const char* name;
        QString reply;
    } cases[] = {
        {"no colon", "+CMGR 0,,27\r\n" + kDeliverUcs2},
        {"no double comma", "+CMGR: 0,27\r\n" + kDeliverUcs2},
        {"no line end", "+CMGR: 0,,27 " + kDeliverUcs2},
        {"status not a number", "+CMGR: x,,27\r\n" + kDeliverUcs2},
        {"coding 11", "+CMGR: 0,,27\r\n" + dcs11},
        {"service centre longer than the pdu", "+CMGR: 0,,27\r\nFF0011"},
        {"cut in the originator", "+CMGR: 0,,27\r\n00040D9168"},
        {"cut in the time stamp", "+CMGR: 0,,27\r\n" + kDeliverUcs2.left(50)},
        {"user data shorter than its length", "+CMGR: 0,,27\r\n" + kDeliverUcs2.chopped(4)},
        {"not hexadecimal", "+CMGR: 0,,27\r\n" + QString(kDeliverUcs2).replace(60, 4, "ZZZZ")},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        TSMSItem item;
        EXPECT_FALSE(DecodeReadReply(c.reply, 1, item)) << c.name;
    }
}

TEST(PduCodec, ListingIsCutIntoEntries)
{
    const QString listing = "+CMGL: 1,0,,27\r\n" + kDeliverUcs2 + "\r\n+CMGL: 12,1,,26\r\n" +
                            kDeliver7Bit + "\r\n+CMGL: x,1,,26\r\n" + kDeliver7Bit + "\r\n\r\n0\r";
    // The listing is cut at each "+CMGL:" line, including one whose index is not a number; the
    // closing result is not an entry.
    const QStringList entries = SplitMessageList(listing);
    ASSERT_EQ(entries.size(), 3);
    TSMSItem item;
    ASSERT_TRUE(DecodeListEntry(entries[0], item));
    EXPECT_EQ(item.Index, 1);
    EXPECT_EQ(item.Status, 1);
    EXPECT_EQ(item.Text, QStringLiteral("设备告警"));
    ASSERT_TRUE(DecodeListEntry(entries[1], item));
    EXPECT_EQ(item.Index, 12);
    EXPECT_EQ(item.Status, 2);
    // The entry with index "x" is cut out but refused when decoded.
    EXPECT_FALSE(DecodeListEntry(entries[2], item));
    EXPECT_TRUE(SplitMessageList("0\r").isEmpty());
}

TEST(PduCodec, DeliverTestDataDecodesInGammuToo)
{
    // The received-message fixture is itself checked by the independent decoder.
    auto decoded = GammuDecodePdu(kDeliverUcs2);
    ASSERT_EQ(decoded.count("Error"), 0u) << decoded["Error"].toStdString();
    EXPECT_EQ(decoded["Type"], "Deliver");
    EXPECT_EQ(decoded["Number"], "+8613812345678");
    EXPECT_EQ(decoded["Text"], QStringLiteral("设备告警"));
}

TEST(PduCodec, DecodersSurviveEveryCutAndRandomDamage)
{
    const QString reply = "+CMGR: 0,,27\r\n" + kDeliverUcs2 + "\r\n\r\n0\r";
    const QString entry = "+CMGL: 3,0,,27\r\n" + kDeliver7Bit + "\r\n";
    TSMSItem item;
    // Every prefix of a reply and of an entry is decoded; only getting through matters here, so no
    // result is checked.
    for (qsizetype n = 0; n < reply.size(); ++n)
        DecodeReadReply(reply.left(n), 1, item);
    for (qsizetype n = 0; n < entry.size(); ++n)
        DecodeListEntry(entry.left(n), item);
    // Lengths that promise more than the PDU holds fail cleanly.
    EXPECT_FALSE(DecodeReadReply("+CMGR: 0,,27\r\nFF", 1, item));
    EXPECT_FALSE(DecodeListEntry("+CMGL: 1,0,,27\r\n00040D91683118325476F80008622141510235"
                                 "23FF",
                                 item));
    // The fixed seed repeats the same damage on every run. Each round puts three characters, drawn
    // from the hex digits and the reply's punctuation, into either a reply or an entry.
    std::mt19937 random(20261214);
    const QString hex = "0123456789ABCDEF,:\r\n+";
    for (int round = 0; round < 2000; ++round) {
        QString damaged = round % 2 ? reply : entry;
        for (int k = 0; k < 3; ++k)
            damaged[random() % damaged.size()] = hex[random() % hex.size()];
        DecodeReadReply(damaged, 1, item);
        DecodeListEntry(damaged, item);
        SplitMessageList(damaged);
    }
}
