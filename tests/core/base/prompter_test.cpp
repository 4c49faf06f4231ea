// Boxes posted from workers: one after another on the user-interface thread,
// never inside another box, and the same box not queued twice.
#include "core/base/prompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

void Spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Turns the event loop until done() or 10 s have passed, then a little more
// so that anything extra would show.
template <class F> void SpinUntil(F done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Spin(150);
}

// Each box stays open for a while and runs its own event loop, as a real one.
class SlowBoxes : public IPrompter
{
public:
    int Show(const QString& text, const QString&, int) override
    {
        Texts << text;
        MaxDepth = std::max(MaxDepth, ++Depth);
        Spin(100);
        --Depth;
        return IDOK;
    }
    QStringList Texts;
    int Depth = 0;
    int MaxDepth = 0;
};

class PostedBoxes : public ::testing::Test
{
protected:
    void SetUp() override { Old = SetPrompter(Boxes); }
    void TearDown() override { SetPrompter(Old); }
    std::shared_ptr<SlowBoxes> Boxes = std::make_shared<SlowBoxes>();
    std::shared_ptr<IPrompter> Old;
};

TEST_F(PostedBoxes, WorkersBoxesWaitForTheOpenOneAndComeOnceEach)
{
    // A worker posts while a box of the window is open.
    std::thread worker;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            worker = std::thread([] {
                for (int i = 0; i < 200; ++i)
                    EXPECT_EQ(PromptBox("disk full", "Sorbalin", MB_OK), IDOK);
                PromptBox("modem lost", "Sorbalin", MB_OK);
                EXPECT_EQ(PromptBox("delete?", "Sorbalin", MB_YESNO), IDNO);
            });
        },
        Qt::QueuedConnection);
    EXPECT_EQ(PromptBox("asked by the window", "Sorbalin", MB_OK), IDOK);
    worker.join();
    EXPECT_LE(QueuedBoxCount(), 3);
    SpinUntil([&] { return Boxes->Texts.size() >= 4; });
    EXPECT_EQ(Boxes->Texts,
              QStringList({"asked by the window", "disk full", "modem lost", "delete?"}));
    EXPECT_EQ(Boxes->MaxDepth, 1);
    EXPECT_EQ(QueuedBoxCount(), 0);

    // Once shown and closed, the same box may come again.
    std::thread([] { PromptBox("disk full", "Sorbalin", MB_OK); }).join();
    SpinUntil([&] { return Boxes->Texts.size() >= 5; });
    EXPECT_EQ(Boxes->Texts.count("disk full"), 2);
}

TEST_F(PostedBoxes, AKeyedBoxIsCountedWhileItWaits)
{
    EXPECT_TRUE(PostBox("first", "Sorbalin", MB_OK, "log"));
    EXPECT_EQ(QueuedBoxCount(), 0) << "nothing open: shown at once on this thread";
    bool posted = true;
    std::thread([&] {
        posted = PostBox("second", "Sorbalin", MB_OK, "log");
        EXPECT_TRUE(PostBox("other", "Sorbalin", MB_OK, ""));
        EXPECT_TRUE(PostBox("other", "Sorbalin", MB_OK, "")); // no key: every one
    }).join();
    EXPECT_TRUE(posted) << "the first was closed already";
    EXPECT_FALSE(PostBox("third", "Sorbalin", MB_OK, "log")) << "the second waits";
    SpinUntil([&] { return Boxes->Texts.size() >= 4; });
    EXPECT_EQ(Boxes->Texts, QStringList({"first", "second", "other", "other"}));
}

} // namespace
