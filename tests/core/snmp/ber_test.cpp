/*
 * Table-driven checks of the BER codec. They cover encoding integers, arcs, lengths and wrapped
 * items, and reading one tag-length-value item into its tag and text while advancing a cursor.
 * They also cover converting OIDs between dotted text and content both ways, and a randomized walk
 * over arbitrary bytes. The cursor is passed by reference and each read starts where the last one
 * stopped, which is what lets a sequence be parsed item by item. Malformed input is expected to
 * give empty results and a cursor that stays inside the buffer.
 */
#include "core/snmp/ber.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Lets cases list octets above 0x7F as plain ints.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Space-separated hex, so a mismatch shows byte by byte.
QString Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

} // namespace

TEST(BerEncode, IntegersArcsAndLengths)
{
    struct Case
    {
        const char* what;
        QByteArray got;
        QByteArray want;
    };
    // 128 needs a leading 0x00 to keep its sign bit clear, while every negative case takes four
    // bytes. An arc is base 128 with the high bit on all but the last byte: 0x82 0xB5 0x64 is
    // 2·16384 + 53·128 + 100 = 39652. A length up to 127 is one byte; above that it is 0x80 plus
    // the count, then the big-endian bytes.
    const Case cases[] = {
        {"int 0", BerEncodeInt(0), Bytes({0x00})},
        {"int 127", BerEncodeInt(127), Bytes({0x7F})},
        {"int 128", BerEncodeInt(128), Bytes({0x00, 0x80})},
        {"int 256", BerEncodeInt(256), Bytes({0x01, 0x00})},
        {"int -1", BerEncodeInt(-1), Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"int -129", BerEncodeInt(-129), Bytes({0xFF, 0xFF, 0xFF, 0x7F})},
        {"int min", BerEncodeInt(INT32_MIN), Bytes({0x80, 0x00, 0x00, 0x00})},
        {"uint 200", BerEncodeUInt(200), Bytes({0x00, 0xC8})},
        {"uint max", BerEncodeUInt(4294967295u), Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"arc 0", BerEncodeArc(0), Bytes({0x00})},
        {"arc 39652", BerEncodeArc(39652), Bytes({0x82, 0xB5, 0x64})},
        {"length 5", BerEncodeLength(5), Bytes({0x05})},
        {"length 127", BerEncodeLength(127), Bytes({0x7F})},
        {"length 128", BerEncodeLength(128), Bytes({0x81, 0x80})},
        {"length 256", BerEncodeLength(256), Bytes({0x82, 0x01, 0x00})},
        {"wrap", BerWrap("ab", 0x04), Bytes({0x04, 0x02, 'a', 'b'})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(c.got), Hex(c.want)) << c.what;
}

TEST(BerReadItem, DecodesEachTypeToText)
{
    struct Case
    {
        QByteArray item;
        int type;
        QByteArray text;
    };
    // Tags 0x02, 0x0A and 0x01 read as signed, and 0x41, 0x42 and 0x43 as unsigned. 0x40 joins its
    // bytes with dots, whatever their count. 0x06 becomes dotted OID text, and 0x04, 0x44 and 0x80
    // return their raw bytes, zero bytes included.
    const Case cases[] = {
        {Bytes({0x02, 0x04, 0xFF, 0xFF, 0xFF, 0xFF}), 0x02, "-1"},
        {Bytes({0x43, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}), 0x43, "4294967295"},
        {Bytes({0x40, 0x04, 0x0A, 0x00, 0x00, 0x07}), 0x40, "10.0.0.7"},
        {Bytes({0x02, 0x01, 0x80}), 0x02, "-128"},
        {Bytes({0x02, 0x02, 0x00, 0x80}), 0x02, "128"},
        {Bytes({0x0A, 0x01, 0x03}), 0x0A, "3"},
        {Bytes({0x01, 0x01, 0xFF}), 0x01, "-1"},
        // Of a longer content the last four bytes count.
        {Bytes({0x02, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFE}), 0x02, "-2"},
        {Bytes({0x41, 0x01, 0xFF}), 0x41, "255"},
        {Bytes({0x42, 0x00}), 0x42, "0"},
        {Bytes({0x04, 0x03, 'a', 0x00, 0xFF}), 0x04, QByteArray("a\0\xFF", 3)},
        {Bytes({0x44, 0x01, 0x7E}), 0x44, "~"},
        {Bytes({0x05, 0x00}), 0x05, ""},
        {Bytes({0x06, 0x03, 0x2B, 0x06, 0x01}), 0x06, "1.3.6.1"},
        {Bytes({0x40, 0x02, 0x01, 0x02}), 0x40, "1.2"},
        {Bytes({0x80, 0x01, 0x41}), 0x80, "A"},
    };
    for (const Case& c : cases) {
        qsizetype cursor = 0;
        int type = -1;
        EXPECT_EQ(BerReadItem(cursor, c.item, type), c.text) << Hex(c.item).toStdString();
        EXPECT_EQ(type, c.type);
        // After a primitive item the cursor sits just past its content.
        EXPECT_EQ(cursor, c.item.size()) << Hex(c.item).toStdString();
    }
}

TEST(BerReadItem, ConstructedLeavesCursorOnContent)
{
    const QByteArray seq = Bytes({0x30, 0x03, 0x02, 0x01, 0x07, 0x04, 0x00});
    qsizetype cursor = 0;
    int type = 0;
    // For constructed 0x30 the content is returned, but the cursor stops after the two header
    // bytes. The next calls therefore read the inner items: the integer 7, then the empty octet
    // string.
    EXPECT_EQ(BerReadItem(cursor, seq, type), Bytes({0x02, 0x01, 0x07}));
    EXPECT_EQ(type, 0x30);
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(BerReadItem(cursor, seq, type), "7");
    EXPECT_EQ(BerReadItem(cursor, seq, type), "");
    EXPECT_EQ(type, 0x04);
    EXPECT_EQ(cursor, seq.size());
}

TEST(BerReadItem, ShortOrOverlongInputIsSafe)
{
    struct Case
    {
        const char* what;
        QByteArray buffer;
        int type;
        qsizetype cursorAfter;
    };
    // Every case returns empty. When even a length byte is missing, type is 0x05. Otherwise the
    // cursor ends past the tag and the length octets read: 2, 4, 6, or the buffer's end when they
    // run out.
    const Case cases[] = {
        {"empty", QByteArray(), 0x05, 0},
        {"one byte", Bytes({0x02}), 0x05, 0},
        {"length past end", Bytes({0x04, 0x05, 'a', 'b'}), 0x04, 2},
        {"long length past end", Bytes({0x04, 0x82, 0x01, 0x00, 'a'}), 0x04, 4},
        {"length octets cut", Bytes({0x04, 0x84, 0x01}), 0x04, 3},
        {"length overflows", Bytes({0x04, 0x89, 1, 1, 1, 1, 1, 1, 1, 1, 1}), 0x04, 11},
        {"huge length", Bytes({0x30, 0x84, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}), 0x30, 6},
    };
    for (const Case& c : cases) {
        qsizetype cursor = 0;
        int type = 0;
        EXPECT_EQ(BerReadItem(cursor, c.buffer, type), QByteArray()) << c.what;
        EXPECT_EQ(type, c.type) << c.what;
        EXPECT_EQ(cursor, c.cursorAfter) << c.what;
    }
}

TEST(BerOid, TextAndContentBothWays)
{
    const QByteArray enterprise =
        Bytes({0x2B, 0x06, 0x01, 0x04, 0x01, 0x82, 0xB5, 0x64, 0x01, 0x03, 0x03, 0x01, 0x06, 0x00});
    // The first two arcs combine into 40·1 + 3 = 0x2B, and 39652 takes three bytes.
    EXPECT_EQ(Hex(OidToBer("1.3.6.1.4.1.39652.1.3.3.1.6.0")), Hex(enterprise));
    EXPECT_EQ(BerToOid(enterprise), "1.3.6.1.4.1.39652.1.3.3.1.6.0");

    struct Case
    {
        QByteArray content;
        QString text;
    };
    // A first sub-identifier below 40, such as 0x06, or a multi-byte one, such as 0x81 0x34 = 180,
    // is written as it is. The single bytes 0x28 and 0x7F split into 1.0 and 3.7.
    const Case decode[] = {
        {Bytes({0x01, 0x03, 0x06, 0x01}), "1.3.6.1"},
        {Bytes({0x00, 0x05}), "0.5"},
        {Bytes({0x28}), "1.0"},
        {Bytes({0x81, 0x34, 0x01}), "180.1"},
        {Bytes({0x06, 0x03}), "6.3"},
        {Bytes({0x2B}), "1.3"},
        {Bytes({0x7F, 0x00}), "3.7.0"},
        {Bytes({0x2B, 0x09, 0x0A, 0x63, 0x64, 0x87, 0x67, 0x87, 0x68}), "1.3.9.10.99.100.999.1000"},
        {Bytes({0x2B, 0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         "1.3.18446744073709551615"},
        {Bytes({0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x01}), "4294967295.1"},
        {QByteArray(), ""},
        // Cut inside a sub-identifier: what is there counts, nothing more is read.
        {Bytes({0x2B, 0x82}), "1.3.2"},
    };
    for (const Case& c : decode)
        EXPECT_EQ(BerToOid(c.content), c.text) << Hex(c.content).toStdString();

    // A non-numeric or empty arc encodes as 0, and a lone "1" as 1.0. "2.999" is 80 + 999 = 1079 =
    // 0x88 0x37. An arc past 32 bits becomes 0.
    const struct
    {
        QString text;
        QByteArray content;
    } encode[] = {
        {"1", Bytes({0x28})},
        {"1.3.x.1", Bytes({0x2B, 0x00, 0x01})},
        {"1.3..6", Bytes({0x2B, 0x00, 0x06})},
        {"2.999", Bytes({0x88, 0x37})},
        {"1.3.6.1.4294967295", Bytes({0x2B, 0x06, 0x01, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"1.3.4294967296", Bytes({0x2B, 0x00})},
    };
    for (const auto& c : encode)
        EXPECT_EQ(Hex(OidToBer(c.text)), Hex(c.content)) << c.text.toStdString();
}

TEST(BerDecodeLength, ReadsBothFormsAndStaysInBuffer)
{
    struct Case
    {
        QByteArray buffer;
        qint64 length;
        qsizetype cursorAfter;
    };
    // Long-form octets that run out give -1 with the cursor at the end. An empty buffer gives 0
    // and the cursor does not move.
    const Case cases[] = {
        {Bytes({0x05}), 5, 1},
        {Bytes({0x81, 0x80}), 128, 2},
        {Bytes({0x82, 0x01, 0x00}), 256, 3},
        {Bytes({0x82, 0x01}), -1, 2},
        {QByteArray(), 0, 0},
    };
    for (const Case& c : cases) {
        qsizetype cursor = 0;
        EXPECT_EQ(BerDecodeLength(cursor, c.buffer), c.length) << Hex(c.buffer).toStdString();
        EXPECT_EQ(cursor, c.cursorAfter);
    }
}

// Walking any buffer item by item ends, never reads outside it, and every
// read with two or more bytes left moves on.
TEST(BerReadItem, RandomBuffersAlwaysMakeProgress)
{
    // The fixed seed makes every run use the same buffers, so a failure reproduces.
    std::mt19937 random(20261214);
    for (int round = 0; round < 20000; ++round) {
        QByteArray buffer(int(random() % 64), Qt::Uninitialized);
        for (char& c : buffer)
            c = char(random() & 0xFF);
        qsizetype cursor = 0;
        int steps = 0;
        // The loop stops with one byte left, because advancing is only required when two or more
        // bytes remain.
        while (cursor < buffer.size() - 1) {
            const qsizetype before = cursor;
            int type = 0;
            BerReadItem(cursor, buffer, type);
            ASSERT_GT(cursor, before);
            ASSERT_LE(cursor, buffer.size());
            ASSERT_LT(++steps, 1000);
        }
        qsizetype arcCursor = 0;
        BerToOid(buffer);
        while (arcCursor < buffer.size())
            BerDecodeArc(arcCursor, buffer);
        // Arc decoding must stop exactly at the buffer's end, never short of it or past it.
        ASSERT_EQ(arcCursor, buffer.size());
    }
}
