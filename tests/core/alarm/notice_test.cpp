// The alarm notice and the trap-check pass.
#include "alarm_fixture.h"

#include "core/alarm/alarmnotice.h"
#include "core/alarm/smssender.h"
#include "core/alarm/trapcheck.h"
#include "core/base/globals.h"

#include <QTest>

namespace {

// The object OID held in the current-alarm rows written by Current; LevelAlarm's event OID is this
// value with ".2" appended, the module index it also carries.
const QString Level = QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.12");

// Stands in for the modem: each send is only recorded, with the value SMSIdle had at that moment,
// and reports success unless FailAll is set. sendSMS goes through sendSMSTo with an empty name, so
// both paths land in one list.
class TRecordingSms : public ISmsSender
{
public:
    struct Sent
    {
        QString Phone;
        QString Text;
        int Type;
        // The global SMSIdle as read during the send, so a test can check that a pass marks the
        // modem busy while it sends.
        bool IdleDuringSend;
        QString Name;
    };
    bool sendSMS(const QString& phone, const QString& text, int phoneType) override
    {
        return sendSMSTo(QString(), phone, text, phoneType);
    }
    bool sendSMSTo(const QString& name, const QString& phone, const QString& text,
                   int phoneType) override
    {
        // TTrapCheckThread sends from its own thread while the test reads Taken, so both sides
        // take the mutex.
        std::lock_guard lock(Mutex);
        Messages.append({phone, text, phoneType, SMSIdle.load(), name});
        // With FailAll every send reports failure, which lets a test check that the pass still
        // tries the remaining recipients.
        return !FailAll;
    }
    // Returns a copy taken under the lock, so the caller can iterate it while another thread
    // appends.
    QList<Sent> Taken() const
    {
        std::lock_guard lock(Mutex);
        return Messages;
    }
    bool FailAll = false;

private:
    // Mutable so the const Taken can still lock it.
    mutable std::mutex Mutex;
    QList<Sent> Messages;
};

// Sets up one device in sub-area 5, with a named module 2 in otxModuleTable. Each test starts with
// SMS alarms off and the modem idle.
class NoticeTest : public AlarmDbTest
{
protected:
    void SetUp() override
    {
        AlarmDbTest::SetUp();
        // The sub-area's name is the first field of the SMS text; the Chinese and English lines
        // leave it out.
        Exec("insert into nm_SubArea (SubAreaId, SubAreaName, AreaId, Del) values (5, '一号机房', "
             "1, 0)");
        // The device's name and model appear in the texts as "发射机A(OTX-1550)"; the last argument
        // matches the sub-area inserted above.
        Station = AddDevice("127.0.0.31", "0011aabb2233", 2, 7, "发射机A", "OTX-1550", 5);
        // mdname and mdnamee become the module field of the Chinese and English lines
        // respectively.
        Exec("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) "
             "values (?, 2, '模块2', 'Module2', 'otxModuleTable')",
             {Station});
        // SMSEnabled and SMSIdle are globals, so they are reset here and SMS is switched off again
        // in TearDown, keeping one test's settings out of the next.
        SMSEnabled = false;
        SMSIdle = true;
    }
    void TearDown() override
    {
        SMSEnabled = false;
        AlarmDbTest::TearDown();
    }
    // Adds a current-alarm row for the device. The ID is max + 1 (or 1 on an empty table), so
    // repeated calls never collide.
    void Current(const QVariant& oid, int module, int state)
    {
        Exec("insert into currentAlarmTb (ID, StationID, ip, currentAlarmOID, mdindex, "
             "currentAlarmType, currentAlarmState) values ((select coalesce(max(ID), 0) + 1 from "
             "currentAlarmTb), ?, '127.0.0.31', ?, ?, ?, '')",
             {Station, oid, module, state});
    }
    // A recipient is chosen only when station, module, table name and alarm state all match the
    // alarm. The name is derived from the phone so a test can check which name went with which
    // number.
    void Recipient(const QString& phone, int type, int module, const QString& table, int state)
    {
        Exec("insert into m_Module_Alarm (Stationid, Moduleid, TableName, OpePhone, AlarmState, "
             "PhoneType, OpeTrueName) values (?, ?, ?, ?, ?, ?, ?)",
             {Station, module, table, phone, state, type, "name of " + phone});
    }
    // The fixed time keeps the texts comparable byte for byte. An empty value removes the value
    // field from the Chinese and English lines but leaves an empty field in the SMS.
    TAlarmEvent LevelAlarm(int state, const QString& value = QStringLiteral("12.5")) const
    {
        TAlarmEvent a;
        a.StationId = Station;
        a.ModuleIndex = 2;
        a.AlarmState = state;
        a.TableName = QStringLiteral("otxModuleTable");
        a.Oid = Level + ".2";
        a.ValueText = value;
        a.Unit = QStringLiteral("dBuV");
        a.LabelCn = QStringLiteral("输入电平");
        a.LabelEn = QStringLiteral("Input RF level");
        a.Time = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        return a;
    }

    int Station = 0;
    TRecordingAlarmLines Lines;
    TRecordingSms Sms;
};

// State 3 is rendered as 高告警 in Chinese and "HI alarm" in English.
TEST_F(NoticeTest, TextsOfAModuleAlarmWithAndWithoutValue)
{
    const TAlarmTexts t = ComposeAlarmText(LevelAlarm(3));
    EXPECT_EQ(
        t.Sms,
        QStringLiteral(
            "一号机房,发射机A(OTX-1550),模块2,输入电平,高告警,12.5 dBuV,2026-01-02 03:04:05"));
    EXPECT_EQ(t.Chinese,
              QStringLiteral("发射机A,模块2,输入电平,高告警,12.5 dBuV,2026-01-02 03:04:05"));
    EXPECT_EQ(
        t.English,
        QStringLiteral("发射机A,Module2,Input RF level,HI alarm,12.5 dBuV,2026-01-02 03:04:05"));

    const TAlarmTexts bare = ComposeAlarmText(LevelAlarm(3, {}));
    EXPECT_EQ(
        bare.Sms,
        QStringLiteral("一号机房,发射机A(OTX-1550),模块2,输入电平,高告警,,2026-01-02 03:04:05"));
    EXPECT_EQ(bare.Chinese, QStringLiteral("发射机A,模块2,输入电平,高告警,2026-01-02 03:04:05"));

    // An unknown device and no module: the object's label by the OID as passed.
    TAlarmEvent device = LevelAlarm(9, {});
    // No device has this ID, so the texts fall back to the OID's object label.
    device.StationId = -99;
    device.ModuleIndex = 0;
    device.Oid = QStringLiteral("1.3.6.1.4.1.39652.1.3.1.1");
    device.LabelCn = QStringLiteral("连接");
    EXPECT_EQ(ComposeAlarmText(device).Chinese,
              QStringLiteral("逻辑标识,连接,断开连接,2026-01-02 03:04:05"));
}

// A unit noted in a Chinese word (the RF switch's temperature): the English
// line has it in the interface language; the Chinese line and the message
// keep it as noted.
TEST_F(NoticeTest, AUnitNotedInChineseIsTheLanguagesInTheEnglishLine)
{
    TAlarmEvent a = LevelAlarm(3);
    a.Unit = QStringLiteral("摄氏度");
    const QString chinese =
        QStringLiteral("发射机A,模块2,输入电平,高告警,12.5 摄氏度,2026-01-02 03:04:05");
    const TAlarmTexts plain = ComposeAlarmText(a);
    EXPECT_EQ(plain.Chinese, chinese);
    EXPECT_TRUE(plain.English.endsWith(QStringLiteral(",12.5 摄氏度,2026-01-02 03:04:05")));

    // LanguageName is a global and switches the English line at once; it is cleared afterwards so
    // later texts are built without the language file.
    ASSERT_TRUE(CopyShippedLanguage());
    LanguageName = QStringLiteral("english");
    const TAlarmTexts english = ComposeAlarmText(a);
    LanguageName.clear();
    EXPECT_EQ(english.English, QStringLiteral("发射机A,Module2,Input RF level,HI alarm,12.5 ℃,"
                                              "2026-01-02 03:04:05"));
    EXPECT_EQ(english.Chinese, chinese);
    EXPECT_TRUE(english.Sms.contains(QStringLiteral("12.5 摄氏度")));
    // Back in Chinese the line follows at once.
    EXPECT_EQ(ComposeAlarmText(a).English, plain.English);

    // Language files older than the text leave the unit as noted, not blank.
    for (const char* file : {"language/older.lng", "standard.ini"}) {
        // Each file holds only the section header and no entries.
        QFile f(Home() + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[UserMessage]\r\n");
    }
    LanguageName = QStringLiteral("older");
    const TAlarmTexts older = ComposeAlarmText(a);
    LanguageName.clear();
    EXPECT_TRUE(older.English.endsWith(QStringLiteral(",12.5 摄氏度,2026-01-02 03:04:05")));
}

// A notice is built only while the current-alarm row holds the event's state. A row at state 1
// refuses an event with state 3: false is returned and nothing is queued.
TEST_F(NoticeTest, NoticeOnlyWhileTheCurrentAlarmHoldsThatState)
{
    Current(Level, 2, 1);
    EXPECT_FALSE(BuildAlarmNotice(LevelAlarm(3)));
    EXPECT_EQ(TrapList.Count(), 0);
    Exec("update currentAlarmTb set currentAlarmType = 3");
    EXPECT_TRUE(BuildAlarmNotice(LevelAlarm(3)));
    EXPECT_EQ(TrapList.Count(), 1);
    // The connection row (null OID, module -1) makes a connection alarm hold.
    TAlarmEvent lost;
    lost.StationId = Station;
    lost.ModuleIndex = -1;
    lost.AlarmState = 9;
    // No connection row exists yet, so the connection alarm is refused.
    EXPECT_FALSE(BuildAlarmNotice(lost));
    Exec("insert into currentAlarmTb (ID, StationID, currentAlarmType) values (50, ?, 9)",
         {Station});
    EXPECT_TRUE(BuildAlarmNotice(lost));
}

// Of the four recipients only the two matching module 2, the table and state 3 are kept, in the
// order they were inserted.
TEST_F(NoticeTest, RecipientsOfDeviceModuleTableAndState)
{
    Current(Level, 2, 3);
    Recipient("13800000001", 0, 2, "otxModuleTable", 3);
    Recipient("0755123", 1, 2, "otxModuleTable", 3);
    Recipient("13800000003", 0, 2, "otxModuleTable", 4); // other state
    Recipient("13800000004", 0, 1, "otxModuleTable", 3); // other module
    ASSERT_TRUE(BuildAlarmNotice(LevelAlarm(3)));
    const auto n = TrapList.TakeNew();
    ASSERT_EQ(n.size(), 1u);
    ASSERT_EQ(n[0]->Recipients.size(), 2);
    EXPECT_EQ(n[0]->Recipients[0].Phone, QStringLiteral("13800000001"));
    EXPECT_EQ(n[0]->Recipients[1].PhoneType, 1);
    EXPECT_EQ(n[0]->Recipients[1].MessageText, ComposeAlarmText(LevelAlarm(3)).Sms);
}

TEST_F(NoticeTest, PassGivesLinesInOrderAndMessagesOnlyWithSmsOn)
{
    Current(Level, 2, 3);
    Recipient("13800000001", 0, 2, "otxModuleTable", 3);
    Recipient("0755123", 1, 2, "otxModuleTable", 3);
    ASSERT_TRUE(BuildAlarmNotice(LevelAlarm(3, "1")));
    ASSERT_TRUE(BuildAlarmNotice(LevelAlarm(3, "2")));
    // With SMS alarms off, the pass shows both lines in order, sends nothing, leaves SMSIdle alone
    // and empties the list.
    ProcessTrapList(Lines, &Sms);
    ASSERT_EQ(Lines.Taken().size(), 2);
    EXPECT_TRUE(Lines.Taken()[0].Chinese.contains(",1 dBuV,"));
    EXPECT_TRUE(Lines.Taken()[1].Chinese.contains(",2 dBuV,"));
    EXPECT_TRUE(Lines.Taken()[0].Speak);
    EXPECT_TRUE(Sms.Taken().isEmpty());
    EXPECT_TRUE(SMSIdle);
    EXPECT_EQ(TrapList.Count(), 0);

    // With SMS alarms on every recipient is tried, also after a failure.
    SMSEnabled = true;
    Sms.FailAll = true;
    ASSERT_TRUE(BuildAlarmNotice(LevelAlarm(3)));
    ProcessTrapList(Lines, &Sms);
    const auto sent = Sms.Taken();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].Phone, QStringLiteral("0755123"));
    EXPECT_EQ(sent[1].Type, 1);
    // The name goes along, so a refused number can be reported with it.
    EXPECT_EQ(sent[1].Name, QStringLiteral("name of 0755123"));
    // The pass clears SMSIdle while sending and sets it back afterwards, even though every send
    // failed.
    EXPECT_FALSE(sent[0].IdleDuringSend);
    EXPECT_TRUE(SMSIdle);
    // Failed sends do not stop the line: the third notice still reaches the window.
    EXPECT_EQ(Lines.Taken().size(), 3);
}

// Recipients are optional; the line is shown regardless.
TEST_F(NoticeTest, NoticeWithoutRecipientsStillGivesItsLine)
{
    SMSEnabled = true;
    Current(Level, 2, 4);
    ASSERT_TRUE(BuildAlarmNotice(LevelAlarm(4)));
    ProcessTrapList(Lines, &Sms);
    EXPECT_EQ(Lines.Taken().size(), 1);
    EXPECT_TRUE(Sms.Taken().isEmpty());
}

TEST_F(NoticeTest, SmsOffLeavesSmsIdleAsItWas)
{
    Current(Level, 2, 3);
    Recipient("13800000001", 0, 2, "otxModuleTable", 3);
    SMSIdle = false; // a send of the modem's own is under way
    ASSERT_TRUE(BuildAlarmNotice(LevelAlarm(3)));
    ProcessTrapList(Lines, &Sms);
    EXPECT_EQ(Lines.Taken().size(), 1);
    EXPECT_TRUE(Sms.Taken().isEmpty());
    // With SMS off the pass never touches SMSIdle; the next line restores it for the tests that
    // follow.
    EXPECT_FALSE(SMSIdle);
    SMSIdle = true;
}

// The lines of a pass reach the window in one hand-over. When it fails the
// pass ends with no notice handled or sent; the next pass shows and sends
// each of them once.
TEST_F(NoticeTest, FailedHandoverRedoesThePassWhole)
{
    // Throws on its first hand-over and records the lines of every later one.
    class TFailingOnce : public IAlarmLineSink
    {
    public:
        void AddAlarmLine(const QString& chinese, const QString& english, bool speak) override
        {
            // Single lines go through the batch path, so Calls counts every hand-over.
            AddAlarmLines({TAlarmLine{chinese, english, speak}});
        }
        void AddAlarmLines(const QList<TAlarmLine>& lines) override
        {
            if (++Calls == 1)
                throw std::runtime_error("alarm list gone");
            for (const TAlarmLine& l : lines)
                Shown << l.Chinese;
        }
        int Calls = 0;
        QStringList Shown;
    } lines;
    SMSEnabled = true;
    Current(Level, 2, 3);
    Recipient("13800000001", 0, 2, "otxModuleTable", 3);
    ASSERT_TRUE(BuildAlarmNotice(LevelAlarm(3, "1")));
    ASSERT_TRUE(BuildAlarmNotice(LevelAlarm(3, "2")));
    // The sink's exception leaves ProcessTrapList before anything is sent, and both notices stay
    // queued.
    EXPECT_THROW(ProcessTrapList(lines, &Sms), std::runtime_error);
    EXPECT_TRUE(Sms.Taken().isEmpty());
    EXPECT_EQ(TrapList.Count(), 2);
    ProcessTrapList(lines, &Sms);
    // The second pass hands both lines over in a single call.
    EXPECT_EQ(lines.Calls, 2);
    ASSERT_EQ(lines.Shown.size(), 2);
    EXPECT_TRUE(lines.Shown[0].contains(",1 dBuV,"));
    EXPECT_TRUE(lines.Shown[1].contains(",2 dBuV,"));
    ASSERT_EQ(Sms.Taken().size(), 2);
    EXPECT_TRUE(Sms.Taken()[1].Text.contains(",2 dBuV,"));
    EXPECT_EQ(TrapList.Count(), 0);
}

TEST_F(NoticeTest, CheckThreadWorksTheListAndStopsAtOnce)
{
    Current(Level, 2, 3);
    TTrapCheckThread check(Lines, &Sms);
    check.Start();
    ASSERT_TRUE(BuildAlarmNotice(LevelAlarm(3)));
    // Polls for up to 40 × 50 ms = 2 s for the thread to pick up the notice.
    for (int i = 0; i < 40 && Lines.Taken().isEmpty(); ++i)
        QTest::qWait(50);
    EXPECT_EQ(Lines.Taken().size(), 1);
    QElapsedTimer t;
    t.start();
    // Stop has to wake the thread rather than let it sit out its one-second wait, hence the 500 ms
    // limit.
    check.Stop();
    EXPECT_LT(t.elapsed(), 500); // its wait is a second
}

} // namespace
