// The hand-over of rows from the reading thread to the workbook's thread.
#include "notify/sheets/rowpipe.h"
#include "notify/sheets/sheetmodel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

QVariantList Row(int n)
{
    return {n, QStringLiteral("row %1").arg(n)};
}

} // namespace

TEST(RowPipe, EveryRowIsWrittenOnceInOrderOnTheWritersThread)
{
    // Batch sizes around the row count: a part batch, exact batches, a
    // queue that makes the reader wait.
    const struct
    {
        int Rows;
        std::size_t Batch;
        std::size_t Depth;
    } cases[] = {{0, 4, 2}, {1, 4, 2}, {8, 4, 2}, {9, 4, 1}, {5000, 7, 1}, {5000, 256, 16}};
    for (const auto& c : cases) {
        std::vector<QVariantList> written;
        std::thread::id writer;
        {
            TRowPipe pipe(
                [&](const QVariantList& row) {
                    writer = std::this_thread::get_id();
                    written.push_back(row);
                },
                c.Batch, c.Depth);
            for (int n = 0; n < c.Rows; ++n)
                pipe.Push(Row(n));
            pipe.Finish();
            // Finish returns with everything written.
            ASSERT_EQ(int(written.size()), c.Rows) << c.Rows << "/" << c.Batch;
        }
        for (int n = 0; n < c.Rows; ++n)
            ASSERT_EQ(written[std::size_t(n)], Row(n)) << n;
        if (c.Rows > 0) {
            EXPECT_NE(writer, std::this_thread::get_id());
        }
    }
}

TEST(RowPipe, AWritersFailureStopsTheRowsAfterItAndComesBackToTheReader)
{
    // A failure in the first batch comes back on a later Push; one in the
    // last rows comes back from Finish.
    for (const int failAt : {3, 998}) {
        std::vector<int> written;
        TRowPipe pipe(
            [&](const QVariantList& row) {
                if (row[0].toInt() == failAt)
                    throw TSheetError(QStringLiteral("the disk is full"));
                written.push_back(row[0].toInt());
            },
            8, 2);
        int pushed = 0;
        bool caught = false;
        try {
            for (; pushed < 1000; ++pushed)
                pipe.Push(Row(pushed));
            pipe.Finish();
        } catch (const TSheetError& e) {
            caught = true;
            EXPECT_EQ(e.text(), QStringLiteral("the disk is full"));
        }
        EXPECT_TRUE(caught) << failAt;
        ASSERT_EQ(int(written.size()), failAt);
        for (int n = 0; n < failAt; ++n)
            EXPECT_EQ(written[std::size_t(n)], n);
        if (failAt < 8) {
            EXPECT_LT(pushed, 1000) << "the reader went on after the failure";
        }
    }
}

TEST(RowPipe, APipeLeftWithoutFinishStopsItsWriter)
{
    // A read that fails half way leaves the pipe: its writer stops, and
    // the rows still queued are not written after the caller's scope.
    std::atomic<int> written = 0;
    {
        TRowPipe pipe([&](const QVariantList&) { ++written; }, 4, 2);
        for (int n = 0; n < 100; ++n)
            pipe.Push(Row(n));
    }
    const int after = written;
    EXPECT_LE(after, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(written, after);
}
