#include "core/base/logfile.h"

#include "core/base/texts.h"
#include "station_fixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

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
    EXPECT_EQ(GetLogFileName(),
              Home() + "LogFiles/Halvex" + QDate::currentDate().toString("yyyyMMdd") + ".log");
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

} // namespace
