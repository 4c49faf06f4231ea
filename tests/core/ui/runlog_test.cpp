/*
 * Tests the station's run log on a test database fixture. WriteSystemLog shows a line in the
 * installed view, stores a SystemLogInfo row with the current operator and may speak the text.
 * AddAlarmLine shows an alarm in both languages and speaks the one the station does not lead with,
 * and SpeakText picks a voice from the text's language. A fake view stands in for the main window
 * and a recording speech object captures what is said; both are installed in SetUp and removed in
 * TearDown with the other globals tests change. Further cases cover hand-over from worker threads,
 * rows the database refuses, GBK byte cutting and batching of alarm lines.
 */
#include "tests/support/dbfixture.h"

#include "core/base/globals.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/ui/runlog.h"
#include "core/ui/stationutils.h"
#include "platform/speechfake.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// Records every call. Line is shared by run-log and alarm entries: run-log lines fill Caption with
// the time plus Text, and alarm lines fill Caption, Chinese and English.
struct FakeView : IRunLogView
{
    struct Line
    {
        QString Caption, Text, Chinese, English;
    };
    QList<Line> Log, Alarms;
    int Refreshes = 0;

    void AddRunLogLine(const QString& time, const QString& text) override
    {
        Log.append({time, text, {}, {}});
    }
    void RefreshListViews() override { ++Refreshes; }
    void AddAlarmLine(const QString& caption, const QString& zh, const QString& en) override
    {
        Alarms.append({caption, {}, zh, en});
    }
};

class RunLogTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Installing the view and recording speech with voice enabled before each test makes
        // speaking depend only on each test's own flag changes.
        SetRunLogView(&View);
        Speech = std::make_shared<RecordingSpeech>();
        SpeechVoice = Speech;
        VoiceAlarmEnabled = true;
    }
    void TearDown() override
    {
        // Restores every global the tests touch before the fixture drops the database, so no state
        // leaks into the next test.
        SetRunLogView(nullptr);
        SpeechVoice.reset();
        VoiceAlarmEnabled = false;
        LanguageName.clear();
        CurrentOperator = {};
        DbTest::TearDown();
    }
    struct Row
    {
        QString Time, Info, InfoE, Ope;
    };
    // Reads every stored log row back through the program's own dataset calls.
    QList<Row> Rows()
    {
        DataSet ds;
        EXPECT_TRUE(ReopenDataSet(ds, SqlStatement("SELECT * FROM SystemLogInfo"), false));
        QList<Row> rows;
        for (ds.First(); !ds.Eof(); ds.Next())
            rows.append({ds.Text("LogTime"), ds.Text("LogInfo"), ds.Text("LogInfo_e"),
                         ds.Text("LogOpeName")});
        return rows;
    }

    FakeView View;
    std::shared_ptr<RecordingSpeech> Speech;
};

TEST_F(RunLogTest, LongTextIsCutInTheRowOnly)
{
    const QString text = "a" + QString(249, QChar(0x544A)); // 250 characters, 499 GBK bytes
    CurrentOperator.OpeName = "admin";
    // The true argument asks for the text to be spoken, as the single utterance checked below
    // shows.
    WriteSystemLog(text, true);

    ASSERT_EQ(View.Log.size(), 1);
    EXPECT_EQ(View.Log[0].Text, text);
    EXPECT_EQ(View.Refreshes, 1);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Info, text.left(100)); // 1 + 99 x 2 bytes; the next would make 201
    // The English column holds the same cut text as the Chinese one.
    EXPECT_EQ(rows[0].InfoE, rows[0].Info);
    EXPECT_EQ(rows[0].Ope, "admin");
    EXPECT_TRUE(QDateTime::fromString(rows[0].Time, "yyyy-MM-dd HH:mm:ss").isValid())
        << rows[0].Time.toStdString();
    ASSERT_EQ(Speech->Utterances().size(), 1);
    EXPECT_EQ(Speech->Utterances()[0].Text, text);
    EXPECT_EQ(Speech->Utterances()[0].Language, "");
}

TEST_F(RunLogTest, BeforeLoginTheOperatorIsEmptyAndNothingIsSpokenUnasked)
{
    WriteSystemLog("系统启动", false);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Ope, "");
    EXPECT_TRUE(Speech->Utterances().isEmpty());
}

TEST_F(RunLogTest, UnreachableDatabaseStillGivesTheLineWithLocalTime)
{
    // Reconnecting to a database path that does not exist makes storing fail. The line must still
    // reach the view with a local time, and before and after bracket the second in which it was
    // written.
    Dm.reset();
    ConnectionString = JetString(Home() + "missing/nowhere/dat.mdb");
    Dm = std::make_unique<TDMConnect>();
    const QString before = RunLogTimeText(QDateTime::currentDateTime());
    WriteSystemLog("登录", false);
    const QString after = RunLogTimeText(QDateTime::currentDateTime());
    // Events are processed before the view is checked, as the line may arrive through the event
    // queue.
    ProcessEvents();
    ASSERT_EQ(View.Log.size(), 1);
    EXPECT_TRUE(View.Log[0].Caption == before || View.Log[0].Caption == after);
    EXPECT_EQ(Prompter->Count(), 0); // nothing shown to the operator
}

TEST_F(RunLogTest, AlarmLinesLeadWithTheLanguageAndSpeakTheOther)
{
    // With the default language the Chinese text leads the line and English is spoken; once
    // english is chosen the order flips.
    AddAlarmLine("设备'A'断开连接", "Device 'A'Disconnect", true);
    LanguageName = "english";
    AddAlarmLine("设备'B'断开连接", "Device 'B'Disconnect", true);

    ASSERT_EQ(View.Alarms.size(), 2);
    EXPECT_EQ(View.Alarms[0].Caption, "设备'A'断开连接");
    EXPECT_EQ(View.Alarms[0].Chinese, "设备'A'断开连接");
    EXPECT_EQ(View.Alarms[0].English, "Device 'A'Disconnect");
    EXPECT_EQ(View.Alarms[1].Caption, "Device 'B'Disconnect");
    EXPECT_EQ(View.Alarms[1].Chinese, "设备'B'断开连接");
    const auto said = Speech->Utterances();
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[0].Text, "Device 'A'Disconnect");
    EXPECT_EQ(said[1].Text, "设备'B'断开连接");
}

// The voice follows the language of the text spoken, whatever the station's
// language ("" is the Mandarin voice).
TEST_F(RunLogTest, EachTextIsSpokenWithTheVoiceOfItsLanguage)
{
    struct Case
    {
        QString StationLanguage, Chinese, English, Spoken, Voice;
    };
    const Case cases[] = {
        {"", "设备'A'断开连接", "Device 'A'Disconnect", "Device 'A'Disconnect", "en"},
        {"english", "设备'B'断开连接", "Device 'B'Disconnect", "设备'B'断开连接", ""},
        {"", "模块3告警", "Module 3 alarm 10.0.0.1", "Module 3 alarm 10.0.0.1", "en"},
        {"english", "设备 A1 告警", "Device A1 alarm", "设备 A1 告警", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Spoken.toStdString());
        LanguageName = c.StationLanguage;
        AddAlarmLine(c.Chinese, c.English, true);
        ASSERT_FALSE(Speech->Utterances().isEmpty());
        EXPECT_EQ(Speech->Utterances().last().Text, c.Spoken);
        EXPECT_EQ(Speech->Utterances().last().Language, c.Voice);
    }
    // SpeakText picks the voice from the text alone: Latin text gets "en" and Chinese gets ""
    // under either station language.
    for (const QString& language : {QString(), QString("english")}) {
        LanguageName = language;
        SpeakText("Device restored");
        EXPECT_EQ(Speech->Utterances().last().Language, "en");
        SpeakText("设备恢复");
        EXPECT_EQ(Speech->Utterances().last().Language, "");
    }
}

// A row the database refuses reaches the daily log with its text instead of
// vanishing; the operator still sees nothing.
TEST_F(RunLogTest, ARowThatCannotBeStoredGoesToTheDailyLog)
{
    struct Case
    {
        const char* Why;
        std::function<void()> Break, Mend;
    };
    // A second connection to the same file lets the test lock or rename the table underneath the
    // program. The 50 ms busy timeout keeps the locked case from waiting long.
    const QString other = "runlog-other";
    Dm->SetBusyTimeout(50);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", other);
        db.setDatabaseName(DatabaseFile());
        ASSERT_TRUE(db.open());
    }
    auto run = [&](const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(other));
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    };
    const Case cases[] = {
        {"locked", [&] { run("BEGIN EXCLUSIVE"); }, [&] { run("ROLLBACK"); }},
        {"gone", [&] { run("ALTER TABLE SystemLogInfo RENAME TO Kept"); },
         [&] { run("ALTER TABLE Kept RENAME TO SystemLogInfo"); }},
    };
    CurrentOperator.OpeName = "admin";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        const QString text = QString("设备已删除 %1").arg(c.Why);
        // Breaking just before the write and mending just after means only this write meets the
        // refusal. The daily log's last line must then carry the text, the operator and the
        // function name.
        c.Break();
        WriteSystemLog(text, false);
        c.Mend();
        const QStringList lines = LogLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().contains(text)) << lines.last().toStdString();
        EXPECT_TRUE(lines.last().contains("admin"));
        EXPECT_TRUE(lines.last().contains("WriteSystemLog"));
    }
    // Neither refused write leaves a row, and the operator is shown no prompt.
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(Prompter->Count(), 0);
    QSqlDatabase::removeDatabase(other);
}

TEST_F(RunLogTest, SilentWithVoiceOffOrWithoutSpeech)
{
    // With voice off, neither alarms nor log lines are spoken.
    VoiceAlarmEnabled = false;
    AddAlarmLine("告警", "Alarm", true);
    WriteSystemLog("告警", true);
    EXPECT_TRUE(Speech->Utterances().isEmpty());

    VoiceAlarmEnabled = true;
    // Without a speech object nothing is spoken and no daily log line is added either.
    SpeechVoice.reset();
    const int logLines = LogLines().size();
    AddAlarmLine("告警", "Alarm", true);
    EXPECT_EQ(LogLines().size(), logLines);

    SpeechVoice = Speech;
    // A failing speech object adds exactly one daily log line, ending in the message checked
    // below.
    Speech->SetFailing(true);
    SpeakText("告警");
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), logLines + 1);
    EXPECT_TRUE(lines.last().endsWith("OpenCallConnection : TTS Read Error"))
        << lines.last().toStdString();
}

TEST_F(RunLogTest, WorkerCallsAreHandedOverInOrder)
{
    // Calls from a worker return without waiting for the user-interface thread. Nothing reaches
    // the view until events are processed; then all five lines arrive in order and five rows are
    // stored.
    std::thread worker([] {
        for (int i = 0; i < 5; ++i)
            WriteSystemLog(QString("事件%1").arg(i));
        AddAlarmLine("告警", "Alarm", false);
    });
    worker.join(); // returned without the user-interface thread's help
    EXPECT_TRUE(View.Log.isEmpty());
    ProcessEvents();
    ASSERT_EQ(View.Log.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(View.Log[i].Text, QString("事件%1").arg(i));
    EXPECT_EQ(View.Alarms.size(), 1);
    EXPECT_EQ(Rows().size(), 5);
}

TEST_F(RunLogTest, RingNetExistsFollowsLiveGroups)
{
    EXPECT_FALSE(RingNetExists());
    TQuery q;
    // A group marked Del 1 does not count; only the one inserted with Del 0 makes the result true.
    ASSERT_TRUE(ExcuteQuery(
        q, SqlStatement("INSERT INTO RingNetTb (Name, Del) VALUES (?, 1)", {"x"}), false));
    EXPECT_FALSE(RingNetExists());
    ASSERT_TRUE(ExcuteQuery(
        q, SqlStatement("INSERT INTO RingNetTb (Name, Del) VALUES (?, 0)", {"y"}), false));
    EXPECT_TRUE(RingNetExists());
}

TEST(CutToGbkBytes, NeverSplitsACharacter)
{
    // Characters are taken whole while their GBK bytes fit the limit. ASCII takes one byte and
    // these Chinese characters two, so a limit of 5 keeps two of them. The row with a four-byte
    // UTF-8 character keeps all its text at limit 3.
    struct Case
    {
        QString text;
        int max;
        QString expected;
    } cases[] = {
        {"abcdef", 4, "abcd"},
        {"中文字", 4, "中文"},
        {"中文字", 5, "中文"}, // the third would end at byte 6
        {"a中", 2, "a"},
        {QString::fromUtf8("a\xF0\x9F\x98\x80"
                           "b"),
         3,
         QString::fromUtf8("a\xF0\x9F\x98\x80"
                           "b")},
        {"", 200, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutToGbkBytes(c.text, c.max), c.expected) << c.text.toStdString();
}

} // namespace

namespace {

// Joins each alarm call's three arguments with '|' so one comparison checks all of them.
class TAlarmListView : public IRunLogView
{
public:
    void AddRunLogLine(const QString&, const QString&) override {}
    void RefreshListViews() override {}
    void AddAlarmLine(const QString& caption, const QString& chinese,
                      const QString& english) override
    {
        Lines << caption + u'|' + chinese + u'|' + english;
    }
    QStringList Lines;
};

// From the trap-check thread the line reaches the main window's list on the
// user-interface thread.
TEST(StationAlarmLines, WorkerLineReachesTheAlarmList)
{
    TAlarmListView view;
    SetRunLogView(&view);
    LanguageName.clear();
    TStationAlarmLines lines;
    std::thread worker([&] {
        lines.AddAlarmLine(QStringLiteral("设备'A'断开连接"), "Device 'A'Disconnect", false);
    });
    worker.join();
    // Waits up to about 200 ms for the queued line. The view is uninstalled before asserting, so a
    // late delivery cannot touch it.
    for (int i = 0; i < 20 && view.Lines.isEmpty(); ++i)
        QTest::qWait(10);
    SetRunLogView(nullptr);
    EXPECT_EQ(view.Lines,
              QStringList{QStringLiteral("设备'A'断开连接|设备'A'断开连接|Device 'A'Disconnect")});
}

// A burst of lines from a worker reaches the list whole and in order, handed
// to the user-interface thread as one event rather than one per line.
TEST(StationAlarmLines, BurstFromAWorkerIsOneEventForTheWindow)
{
    // Counts queued meta-call events, the form cross-thread invocations take in Qt. It returns
    // false so every event is still delivered.
    class TCountCalls : public QObject
    {
    public:
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MetaCall)
                ++Calls;
            return false;
        }
        int Calls = 0;
    } counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    TAlarmListView view;
    SetRunLogView(&view);
    LanguageName.clear();
    TStationAlarmLines lines;
    std::thread worker([&] {
        for (int i = 0; i < 5000; ++i)
            lines.AddAlarmLine(QString::number(i), QString::number(i), false);
    });
    worker.join();
    // Waits up to about 2 s for all 5000 lines to be delivered.
    for (int i = 0; i < 200 && view.Lines.size() < 5000; ++i)
        QTest::qWait(10);
    SetRunLogView(nullptr);
    QCoreApplication::instance()->removeEventFilter(&counter);
    ASSERT_EQ(view.Lines.size(), 5000);
    EXPECT_EQ(view.Lines.first(), QStringLiteral("0|0|0"));
    EXPECT_EQ(view.Lines.last(), QStringLiteral("4999|4999|4999"));
    // Reaching 5000 lines in at most two such events shows they are batched rather than posted one
    // by one.
    EXPECT_LE(counter.Calls, 2);
}

} // namespace
