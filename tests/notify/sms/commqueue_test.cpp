/*
 * Checks a ring of received bytes read by offsets counted from the newest byte. A fresh or cleared
 * ring reads as zeros. Writing past the default capacity of 1024 wraps, keeping the newest bytes.
 * Offsets are limited to -1023..1023, and the capacity to 1..10000, with the newest bytes kept
 * across a resize.
 */
#include "notify/sms/commqueue.h"

#include <gtest/gtest.h>

TEST(CommQueue, FreshOrClearedQueueReadsZeros)
{
    TCommQueue q;
    char b = 'x';
    q.Peek(b, 0);
    EXPECT_EQ(b, 0);
    q.PutText("0\r");
    EXPECT_TRUE(q.EndsWith("0\r"));
    q.Clear();
    q.Peek(b, -1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(q.EndsWith("0\r"));
    EXPECT_EQ(q.Head(), 0);
}

TEST(CommQueue, WrapKeepsTheLastBytesInArrivalOrder)
{
    TCommQueue q;
    QByteArray data;
    for (int i = 0; i < 1030; ++i)
        data.append(char('A' + i % 26));
    q.PutText(data);
    QByteArray last;
    // PeekText reads from the given offset through offset 0, so -4 gives the five newest bytes.
    q.PeekText(last, -4);
    EXPECT_EQ(last, data.right(5));
    // Offset -1023 is the byte just after the last one in the ring: the
    // oldest byte still held.
    char oldest = 0;
    q.Peek(oldest, -1023);
    EXPECT_EQ(oldest, data.at(1030 - 1024));
    // A positive offset walks on past the last byte.
    QByteArray ahead;
    q.PeekText(ahead, 2);
    // Reading from 0 to 2 gives the newest byte, then wraps to the two oldest held, at data index
    // 6 and 7.
    EXPECT_EQ(ahead, data.right(1) + data.mid(6, 2));
}

TEST(CommQueue, OffsetsOutsideTheRingAreRefused)
{
    TCommQueue q;
    char b;
    try {
        q.Peek(b, 1024);
        FAIL() << "no error";
    } catch (const ECommQueueError& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("偏移量只能在-1023~1023之间"));
    }
    QByteArray t;
    EXPECT_THROW(q.PeekText(t, -1024), ECommQueueError);
    EXPECT_NO_THROW(q.Peek(b, 1023));
}

TEST(CommQueue, CapacityLimits)
{
    TCommQueue q;
    for (int bad : {0, 10001}) {
        try {
            q.SetCapacity(bad);
            FAIL() << bad;
        } catch (const ECommQueueError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("缓冲区大小应设置在1~10000之间"));
        }
        // A refused size leaves the default of 1024.
        EXPECT_EQ(q.Capacity(), 1024);
    }
    q.PutText("+CMGS");
    q.SetCapacity(10000);
    EXPECT_EQ(q.Capacity(), 10000);
    EXPECT_TRUE(q.EndsWith("+CMGS")); // the newest bytes survive a resize
    // Shrinking to 3 keeps only the three newest bytes.
    q.SetCapacity(3);
    EXPECT_TRUE(q.EndsWith("MGS"));
}
