#include "core/base/logfile.h"

#include "core/base/texts.h"
#include "station_fixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

class LogFileTest : public StationFolderTest
{
protected:
    void TearDown() override
    {
        SetLogTimeStampProvider(nullptr);
        SetLogStore(nullptr);
        StationFolderTest::TearDown();
    }

    QStringList Lines() const
    {
        const QString text = QString::fromUtf8(ReadFile(GetLogFileName()));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        EXPECT_TRUE(lines.isEmpty() || lines.last().isEmpty()) << "last line not ended";
        if (!lines.isEmpty())
            lines.removeLast();
        return lines;
    }
};

TEST_F(LogFileTest, FileNameIsDailyInTheStationFolder)
{
    // The name reads the date itself: read between two readings of the
    // date, it is the file of one of them, midnight or not.
    const QDate before = QDate::currentDate();
    const QString name = GetLogFileName();
    const QDate after = QDate::currentDate();
    const auto fileOf = [this](const QDate& day) {
        return Home() + "LogFiles/Halvex" + day.toString("yyyyMMdd") + ".log";
    };
    EXPECT_TRUE(name == fileOf(before) || name == fileOf(after)) << name.toStdString();
}

TEST_F(LogFileTest, FirstLineCreatesFolderAndLaterLinesAppend)
{
    ASSERT_FALSE(QDir(Home() + "LogFiles").exists());
    WriteLog("connection refused", "OpenDataSet");
    ASSERT_TRUE(QFile::exists(GetLogFileName()));
    WriteLog("second 中文", "ReadRegData");
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 2);
    const QRegularExpression shape(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d OpenDataSet : connection refused$)");
    EXPECT_TRUE(shape.match(lines[0]).hasMatch()) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].endsWith(" ReadRegData : second 中文"));
    EXPECT_EQ(Prompter->Count(), 0);
}

TEST_F(LogFileTest, StampComesFromTheProviderElseTheLocalClock)
{
    SetLogTimeStampProvider(
        [] { return std::optional<QDateTime>(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))); });
    WriteLog("server time", "A");
    SetLogTimeStampProvider([] { return std::optional<QDateTime>(); });
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    WriteLog("local time", "B");
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "2001-02-03 04:05:06 A : server time");
    const QDateTime stamp = QDateTime::fromString(lines[1].left(19), "yyyy-MM-dd HH:mm:ss");
    EXPECT_GE(stamp, before.addSecs(-1));
    EXPECT_LE(stamp, QDateTime::currentDateTime().addSecs(1));
}

TEST_F(LogFileTest, LineBreaksInAMessageStayOnOneLine)
{
    WriteLog("first\r\nsecond\nthird", "Src\n");
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(" Src  : first second third")) << qPrintable(lines[0]);
}

TEST_F(LogFileTest, ExceptionMessageIsLogged)
{
    LogException(std::runtime_error("disk full"), "SaveReport");
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(" SaveReport : disk full"));
}

TEST_F(LogFileTest, ThreadsWriteWholeLines)
{
    constexpr int threads = 8;
    constexpr int perThread = 150;
    const QString filler(300, 'x');
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, &filler] {
            for (int i = 0; i < perThread; ++i)
                WriteLog(QStringLiteral("%1-%2 %3").arg(t).arg(i).arg(filler),
                         QStringLiteral("Thread%1").arg(t));
        });
    for (std::thread& w : workers)
        w.join();

    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), threads * perThread);
    const QRegularExpression shape(
        QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d Thread(\d) : (\d)-(\d+) x{300}$)"));
    std::vector<int> next(threads, 0);
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = shape.match(line);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(line.left(80));
        const int t = m.captured(1).toInt();
        ASSERT_EQ(m.captured(2).toInt(), t);
        // Each thread's lines arrive whole and in its own order.
        EXPECT_EQ(m.captured(3).toInt(), next[t]++);
    }
    EXPECT_EQ(Prompter->Count(), 0);
}

TEST_F(LogFileTest, FailureShowsOneBoxAndIsNotLogged)
{
    // The station "folder" is a plain file: the log folder cannot be made.
    WriteFile("plain", "not a folder");
    qputenv("HALVEX_HOME", (Home() + "plain").toUtf8());
    WriteLog("lost line", "Src");
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_EQ(Prompter->Boxes()[0].Caption, "Sorbalin");
    EXPECT_EQ(Prompter->Boxes()[0].Flags, MB_OK);
    EXPECT_EQ(Prompter->Boxes()[0].Text, "无法创建日志文件夹 " + Home() + "plain/LogFiles");
}

// The system's reason is in the interface language: a folder at the log
// file's place once gave "Is a directory" inside the Chinese box.
TEST_F(LogFileTest, FailureGivesTheSystemsReasonInTheInterfaceLanguage)
{
    ASSERT_TRUE(QDir().mkpath(GetLogFileName()));
    ASSERT_TRUE(QDir().mkpath(Home() + "language"));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("HALVEX_SOURCE_DIR") + "/language/english.lng",
                            Home() + "language/english.lng"));
    const struct
    {
        const char* language;
        QString text;
    } cases[] = {
        {"", "无法打开日志文件 " + GetLogFileName() + "：是一个目录"},
        {"english", "Cannot open the log file " + GetLogFileName() + ": Is a directory"},
    };
    for (const auto& c : cases) {
        LanguageName = c.language;
        const int before = Prompter->Count();
        WriteLog("lost line", "Src");
        ASSERT_EQ(Prompter->Count(), before + 1) << c.language;
        EXPECT_EQ(Prompter->Boxes().back().Text, c.text);
    }
}

TEST_F(LogFileTest, FailureOnAWorkerIsPostedWithoutWaiting)
{
    WriteFile("plain", "not a folder");
    qputenv("HALVEX_HOME", (Home() + "plain").toUtf8());
    std::thread worker([] { WriteLog("lost line", "Worker"); });
    worker.join(); // returns although nobody answered
    EXPECT_EQ(Prompter->Count(), 0);
    QElapsedTimer timer;
    timer.start();
    while (Prompter->Count() == 0 && timer.elapsed() < 2000)
        QCoreApplication::processEvents();
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_EQ(Prompter->Boxes()[0].Caption, "Sorbalin");
}

// A disk that fills up: the first append that meets the full disk writes the
// first few bytes of its line, as a write cut by ENOSPC does; later ones
// write nothing.
class FullDisk : public ILogStore
{
public:
    bool MakeFolder(const QString&) override { return true; }
    Append AppendBytes(const QString&, const QByteArray& bytes, QString& error) override
    {
        std::lock_guard lock(Mutex);
        ++Calls;
        if (Full) {
            if (!Cut)
                Bytes += bytes.left(5);
            Cut = true;
            error = QStringLiteral("No space left on device");
            return Append::NotWritten;
        }
        Bytes += bytes;
        return Append::Written;
    }
    bool EndsLine(const QString&) override
    {
        std::lock_guard lock(Mutex);
        return Bytes.isEmpty() || Bytes.endsWith('\n');
    }
    void SetFull(bool full)
    {
        std::lock_guard lock(Mutex);
        Full = full;
    }
    QByteArray Contents() const
    {
        std::lock_guard lock(Mutex);
        return Bytes;
    }

private:
    mutable std::mutex Mutex;
    QByteArray Bytes;
    bool Full = true;
    bool Cut = false;
    int Calls = 0;
};

// A box that stays open, as the operator leaves it, until CloseWhen says so:
// it runs its own event loop meanwhile, so a box opened inside it shows as
// depth 2. It notes how often the window's clock ticked while it was open.
class OpenBoxes : public IPrompter
{
public:
    OpenBoxes(std::function<bool()> closeWhen, const int& clock)
        : CloseWhen(std::move(closeWhen)), Clock(clock)
    {
    }
    int Show(const QString& text, const QString&, int) override
    {
        ++Shown;
        Texts << text;
        MaxDepth = std::max(MaxDepth, ++Depth);
        const int opened = Clock;
        QElapsedTimer waited;
        waited.start();
        while (!CloseWhen() && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Left open a little longer than the flood, as an operator would.
        while (waited.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        TicksWhileOpen = std::max(TicksWhileOpen, Clock - opened);
        --Depth;
        return IDOK;
    }
    std::function<bool()> CloseWhen;
    const int& Clock;
    int Shown = 0;
    int Depth = 0;
    int MaxDepth = 0;
    int TicksWhileOpen = 0;
    QStringList Texts;
};

TEST_F(LogFileTest, FloodOfFailuresFromAWorkerOpensOneBoxAndTheLogCountsTheLostLines)
{
    auto disk = std::make_shared<FullDisk>();
    SetLogStore(disk);
    std::atomic<bool> done = false;
    // The status-bar clock of the window, and the boxes open or waiting.
    int ticks = 0;
    int mostBoxes = 0;
    std::shared_ptr<OpenBoxes> boxes;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        ++ticks;
        mostBoxes = std::max(mostBoxes, boxes->Depth + QueuedBoxCount());
    });
    clock.start(2);
    boxes = std::make_shared<OpenBoxes>([&] { return done.load(); }, ticks);
    SetPrompter(boxes);

    constexpr int lines = 1000;
    std::thread worker([&] {
        for (int i = 0; i < lines; ++i)
            WriteLog(QStringLiteral("traps rolled back %1").arg(i), "EndBatch");
        done = true;
    });
    // The first failure's box opens and stays open while the flood goes on.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && (boxes->Shown == 0 || !done))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    t.restart();
    while (t.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    EXPECT_EQ(boxes->Shown, 1) << "a box for each failure";
    EXPECT_EQ(boxes->MaxDepth, 1) << "a box opened inside another";
    EXPECT_EQ(mostBoxes, 1) << "boxes open or waiting at once";
    EXPECT_EQ(QueuedBoxCount(), 0);
    EXPECT_GT(boxes->TicksWhileOpen, 0) << "the clock stood still while the box was open";
    ASSERT_FALSE(boxes->Texts.isEmpty());
    // The system's reason in the interface's language.
    EXPECT_EQ(boxes->Texts[0], "无法写入日志文件 " + GetLogFileName() + "：磁盘空间不足");

    // Space again: the cut line is ended, and the first line written says
    // how many were lost.
    disk->SetFull(false);
    WriteLog("traps stored", "EndBatch");
    const QByteArray contents = disk->Contents();
    const QList<QByteArray> written = contents.split('\n');
    ASSERT_EQ(written.size(), 4) << contents.constData();
    EXPECT_EQ(written[0].size(), 6) << "the cut line is ended: " << written[0].constData();
    EXPECT_TRUE(written[0].endsWith('\r'));
    EXPECT_TRUE(written[1].endsWith(" WriteLog : 1000行日志未能写入，已丢失\r"))
        << written[1].constData();
    EXPECT_TRUE(written[2].endsWith(" EndBatch : traps stored\r"));
    EXPECT_TRUE(written[3].isEmpty());
    WriteLog("next", "EndBatch");
    EXPECT_EQ(disk->Contents().count('\n'), 4) << "counted once";

    // Failing again after the box was closed shows a box again.
    disk->SetFull(true);
    WriteLog("lost", "Src");
    EXPECT_EQ(boxes->Shown, 2);
    SetPrompter(Prompter);
}

TEST_F(LogFileTest, FullDeviceLosesLinesWithoutCuttingTheNextOne)
{
    // /dev/full takes the file open and fails every write with ENOSPC.
    ASSERT_TRUE(QDir().mkpath(Home() + "LogFiles"));
    ASSERT_TRUE(QFile::link("/dev/full", GetLogFileName()));
    std::thread worker([] {
        for (int i = 0; i < 3; ++i)
            WriteLog(QStringLiteral("lost %1").arg(i), "Worker");
    });
    worker.join();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_TRUE(Prompter->Boxes()[0].Text.startsWith("无法写入日志文件 " + GetLogFileName() + "："))
        << qPrintable(Prompter->Boxes()[0].Text);

    // Space again, with the start of a line left behind by the full disk.
    ASSERT_TRUE(QFile::remove(GetLogFileName()));
    WriteFile("LogFiles/" + QFileInfo(GetLogFileName()).fileName(), "2026-12-14 10:00:00 Wor");
    WriteLog("written", "Worker");
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 3) << lines.join("|").toStdString();
    EXPECT_EQ(lines[0], "2026-12-14 10:00:00 Wor");
    EXPECT_TRUE(lines[1].endsWith(" WriteLog : 3行日志未能写入，已丢失")) << qPrintable(lines[1]);
    EXPECT_TRUE(lines[2].endsWith(" Worker : written"));
    EXPECT_EQ(Prompter->Count(), 1);
}

} // namespace
