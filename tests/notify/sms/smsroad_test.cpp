// The road of an alarm short message: sendSMS opens the modem when needed and
// sends; the driver's events become run-log lines and resend-list changes.
#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "notify/sms/smsmodemsender.h"
#include "tests/support/fakemodem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <future>

namespace {

// Eleven-digit mobile number used as the recipient in most cases; the decoded PDUs expect it to go
// out with a "+86" prefix.
const QString kPhone = QStringLiteral("13812345678");

// Fixture that wires a real TSMSComm to the slave port of a fake modem. SMSEnabled, SMSIdle and
// ReSendList are process-wide globals, so each test starts by setting them to a known state:
// sending on, sender idle and an empty resend list.
class SmsRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Gives the code under test a fresh home directory in each test; the QTemporaryDir deletes
        // it afterwards.
        qputenv("HALVEX_HOME", home.path().toLocal8Bit());
        SMSEnabled = true;
        SMSIdle = true;
        ReSendList.clear();
        comm.ComPort().SetPort(modem.SlavePath());
        // Scaling the default timings by 0.05 keeps every modem wait at one twentieth of its
        // normal length, so tests that wait on a silent modem finish quickly.
        comm.SetTimings(TModemTimings{}.Scaled(0.05));
        // Attaching lets activity receive comm's driver events for the rest of the test.
        activity.Attach(comm);
    }
    void TearDown() override
    {
        // Resets the globals, so a later test that does not use this fixture does not start with
        // sending on or with leftover resend entries.
        SMSEnabled = false;
        ReSendList.clear();
    }

    // Returns a copy taken under the lock, because activity can append lines from the sending
    // thread while the test thread reads them.
    QStringList Lines()
    {
        std::lock_guard lock(linesLock);
        return lines;
    }
    QString DailyLog() const
    {
        // Reads the whole daily log file, or returns an empty string if it cannot be opened, in
        // which case a contains() check simply fails.
        QFile file(GetLogFileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The alarm road calls from its own thread (the trap-check thread).
    bool SendFromThread(const QString& phone, const QString& text, int phoneType)
    {
        // get() blocks until the worker thread finishes, so the call stays synchronous for the
        // test while sendSMS itself runs off the test thread.
        return std::async(std::launch::async,
                          [&] { return sender.sendSMS(phone, text, phoneType); })
            .get();
    }

    QTemporaryDir home;
    FakeModem modem;
    std::mutex linesLock;
    QStringList lines;
    // Counts the calls of the port-closed callback that is handed to the sender.
    int signalPortClosed = 0;
    TSMSComm comm;
    // Collects each run-log line; the lock is needed because the callback fires on whichever
    // thread is sending.
    TSmsActivity activity{[this](const QString& line) {
        std::lock_guard lock(linesLock);
        lines.append(line);
    }};
    // Declared after comm and activity because members initialise in declaration order, so both
    // exist when the sender is built with references to them.
    TSmsModemSender sender{comm, activity, [this] { ++signalPortClosed; }};
};

} // namespace

TEST_F(SmsRoadTest, ChineseAlarmReachesTheModemAsUcs2PartsWithItsRunLog)
{
    const QString alarm = QStringLiteral("设备'二号光接收机'输入光功率低告警,当前值-9.5dBm,"
                                         "发生时间2026-12-14 06:10:00,前端机房值班人员请立即"
                                         "检查光缆线路、光分路器和光接收机的供电情况并回复。");
    // These bounds force exactly two UCS-2 parts of at most 70 characters each: the first 70
    // characters, then the remaining 1 to 70.
    ASSERT_GT(alarm.size(), 70);
    ASSERT_LE(alarm.size(), 140);
    EXPECT_TRUE(SendFromThread(kPhone, alarm, 0));
    // One port-closed signal is expected from a send that first had to open the modem.
    EXPECT_EQ(signalPortClosed, 1);
    EXPECT_TRUE(comm.Active());

    const QString part1 = alarm.left(70), part2 = alarm.mid(70);
    EXPECT_EQ(Lines(), QStringList({
                           QStringLiteral("正在与Moden建立连接"),
                           QStringLiteral("已经与Moden建立连接"),
                           QStringLiteral("正在向%1发送短信(%2)").arg(kPhone, part1),
                           QStringLiteral("短信发送成功"),
                           QStringLiteral("正在向%1发送短信(%2)").arg(kPhone, part2),
                           QStringLiteral("短信发送成功"),
                       }));
    const auto submits = modem.Submits();
    ASSERT_EQ(submits.size(), 2u);
    const QString parts[] = {part1, part2};
    for (int i = 0; i < 2; ++i) {
        // Each submitted PDU is decoded back into fields; an "Error" key means its bytes did not
        // parse.
        auto decoded = GammuDecodePdu(submits[i].Pdu);
        ASSERT_EQ(decoded.count("Error"), 0u) << decoded["Error"].toStdString();
        // The eleven-digit national number goes out with the +86 country code in front.
        EXPECT_EQ(decoded["Number"], "+86" + kPhone);
        EXPECT_EQ(decoded["Coding"], "Unicode_No_Compression");
        EXPECT_EQ(decoded["Text"], parts[i]);
    }
    EXPECT_TRUE(ReSendList.isEmpty());

    // The modem stays open for the next recipient.
    EXPECT_TRUE(SendFromThread(kPhone, QStringLiteral("第二条"), 0));
    // AT+CMGF is sent once each time the modem is opened, so a count of one after both sends shows
    // that the second send reused the open modem.
    EXPECT_EQ(modem.CountCommands("AT+CMGF"), 1);
}

TEST_F(SmsRoadTest, TwoSendersFindingTheModemClosedOpenItOnce)
{
    // Both sends start together while the modem is closed. A single AT+CMGF shows that only one of
    // them opened the modem and the other waited and then used it; both submits still arrive.
    auto first = std::async(std::launch::async, [&] { return sender.sendSMS(kPhone, "one", 0); });
    auto second = std::async(std::launch::async, [&] { return sender.sendSMS(kPhone, "two", 0); });
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    EXPECT_EQ(modem.CountCommands("AT+CMGF"), 1);
    EXPECT_EQ(modem.Submits().size(), 2u);
}

TEST_F(SmsRoadTest, NothingIsSentWhileSmsAlarmsAreOff)
{
    SMSEnabled = false;
    // With SMS disabled, sendSMS returns false before it touches the modem, the run log or the
    // port-closed callback.
    EXPECT_FALSE(sender.sendSMS(kPhone, "abc", 0));
    EXPECT_TRUE(modem.Commands().isEmpty());
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(signalPortClosed, 0);
}

TEST_F(SmsRoadTest, ErrorAnswerFailsTheMessageAndKeepsItForResend)
{
    // Opening the modem beforehand keeps the open sequence out of this send, so the failure line
    // is the last run-log line.
    ASSERT_TRUE(comm.OpenModem());
    // ErrorAtSend is the zero-based number of the submit, counted over the fake modem's life, that
    // it answers with an error; 0 fails the very first submit.
    modem.ErrorAtSend = 0;
    EXPECT_FALSE(SendFromThread(kPhone, "abc", 0));
    EXPECT_EQ(Lines().last(), QStringLiteral("短信发送失败"));
    ASSERT_EQ(ReSendList.size(), 1);
    EXPECT_EQ(ReSendList[0].Phone, kPhone);
    EXPECT_EQ(ReSendList[0].Text, "abc");
    // Failing again adds no second entry.
    modem.ErrorAtSend = 1;
    EXPECT_FALSE(SendFromThread(kPhone, "abc", 0));
    EXPECT_EQ(ReSendList.size(), 1);
}

// Mend: a message whose modem cannot be opened used to vanish without a trace.
TEST_F(SmsRoadTest, MessageForAModemThatCannotOpenGoesToTheResendList)
{
    // The two ways opening can fail: a port path that does not exist, and a port that opens but
    // whose modem never answers.
    const struct
    {
        const char* name;
        bool missingPort;
    } cases[] = {{"port missing", true}, {"modem silent", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReSendList.clear();
        if (c.missingPort)
            comm.ComPort().SetPort("/dev/ttyHalvexMissing");
        else
            comm.ComPort().SetPort(modem.SlavePath());
        modem.Silent = !c.missingPort;
        // Phone type 1 must survive into the resend entry along with the phone and text, so a
        // later resend uses the same number form.
        EXPECT_FALSE(SendFromThread("12345", "alarm", 1));
        EXPECT_FALSE(comm.Active());
        ASSERT_EQ(ReSendList.size(), 1);
        EXPECT_EQ(ReSendList[0].Phone, "12345");
        EXPECT_EQ(ReSendList[0].Text, "alarm");
        EXPECT_EQ(ReSendList[0].PhoneType, 1);
        EXPECT_EQ(Lines().last(), QStringLiteral("短信发送失败"));
    }
    // The open failure is also written to the daily log, prefixed with the function name.
    EXPECT_TRUE(DailyLog().contains("uFunction.sendSMS : Unable to open com port"));
}

// Mend: the resend pass used to send every entry as a mobile number.
TEST_F(SmsRoadTest, ResendKeepsThePhoneTypeAndClearsTheEntryOnSuccess)
{
    TReSendSMSData special;
    special.Phone = "02887654321";
    special.Text = QStringLiteral("告警");
    special.PhoneType = 1;
    ReSendList.append(special);
    TReSendSMSData mobile;
    mobile.Phone = kPhone;
    mobile.Text = "abc";
    ReSendList.append(mobile);
    // Submit number 1 is the second list entry, so the type 1 entry goes out and the mobile one
    // fails.
    modem.ErrorAtSend = 1; // the mobile one fails this time

    // ResendPass walks the list in order, removes each entry that sends and raises Count on each
    // one that fails; SMSIdle is true again when the pass ends.
    TSmsActivity::ResendPass(sender);
    EXPECT_TRUE(SMSIdle);
    const auto submits = modem.Submits();
    ASSERT_EQ(submits.size(), 2u);
    // The type 1 entry is submitted exactly as stored, without the +86 prefix that the mobile
    // entry gets.
    EXPECT_EQ(GammuDecodePdu(submits[0].Pdu)["Number"], "02887654321");
    EXPECT_EQ(GammuDecodePdu(submits[1].Pdu)["Number"], "+86" + kPhone);
    ASSERT_EQ(ReSendList.size(), 1);
    EXPECT_EQ(ReSendList[0].Phone, kPhone);
    EXPECT_EQ(ReSendList[0].Count, 1);

    // The second pass has no error set for submit number 2, so the leftover entry sends and the
    // list empties.
    TSmsActivity::ResendPass(sender);
    EXPECT_TRUE(ReSendList.isEmpty());
}

// Mend: only the failed part used to be kept, so the parts after it were lost.
TEST_F(SmsRoadTest, PartlySentMessageKeepsItsUnsentRemainder)
{
    // 145 characters: 70 of one character, 70 of a second and 5 of a third, so each 70-character
    // part is easy to tell apart.
    const QString text =
        QString(70, QChar(0x7532)) + QString(70, QChar(0x4E59)) + QString(5, QChar(0x4E19));
    // Part one is sent and part two fails, so the entry must keep all 75 characters from part two
    // on, not just the failed 70.
    const QString unsent = text.mid(70);
    modem.ErrorAtSend = 1; // the second part
    EXPECT_FALSE(SendFromThread(kPhone, text, 0));
    ASSERT_EQ(ReSendList.size(), 1);
    EXPECT_EQ(ReSendList[0].Text, unsent);

    // The resend of the 75-character remainder uses submits 2 and 3: its first 70 characters go
    // out, its last 5 fail, and the entry shrinks to those 5.
    modem.ErrorAtSend = 3; // the remainder's second part fails on resend
    TSmsActivity::ResendPass(sender);
    ASSERT_EQ(ReSendList.size(), 1);
    EXPECT_EQ(ReSendList[0].Text, text.right(5)); // the entry shrinks, no duplicate

    TSmsActivity::ResendPass(sender);
    EXPECT_TRUE(ReSendList.isEmpty());
    QString delivered;
    // Texts are joined in submit order: 70 sent, 70 failed, the same 70 resent, 5 failed, the same
    // 5 resent.
    for (const FakeSubmit& s : modem.Submits())
        delivered += GammuDecodePdu(s.Pdu)["Text"];
    // Every part reached the modem; only the failed ones went twice.
    EXPECT_EQ(delivered, text.left(140) + text.mid(70, 70) + text.mid(140) + text.mid(140));
}

TEST_F(SmsRoadTest, BadNumbersAreLoggedNotResent)
{
    // An empty text is no bad number: nothing is sent, logged or kept.
    EXPECT_FALSE(sender.sendSMS(kPhone, "", 0));
    EXPECT_FALSE(DailyLog().contains(QStringLiteral("短信号码无效")));
    EXPECT_TRUE(ReSendList.isEmpty());

    // A number with dashes, CR LF and an AT command is refused before any command reaches the
    // modem, and it is not kept for resend.
    EXPECT_FALSE(sender.sendSMS("138-1234\r\nAT+CMGD=1", "abc", 0));
    EXPECT_TRUE(ReSendList.isEmpty());
    EXPECT_TRUE(modem.Commands().isEmpty());
    EXPECT_TRUE(DailyLog().contains(QStringLiteral("uFunction.sendSMS : 短信号码无效")));
}

TEST_F(SmsRoadTest, CountryCodeIsRemovedAndChangedNumbersAreRefusedWithTheName)
{
    // A thirteen-digit number that starts with 86 is accepted; the PDU carries it as +86 followed
    // by the eleven digits.
    EXPECT_TRUE(sender.sendSMSTo(QStringLiteral("张三"), "8613812345678", "abc", 0));
    ASSERT_EQ(modem.Submits().size(), 1u);
    EXPECT_EQ(GammuDecodePdu(modem.Submits()[0].Pdu)["Number"], "+8613812345678");

    // Nine digits would go out padded with "00": someone else's phone.
    EXPECT_FALSE(sender.sendSMSTo(QStringLiteral("李四"), "138123456", "abc", 0));
    // A foreign +49 number is refused as well; for each refused number the run log names both the
    // number and the recipient.
    EXPECT_FALSE(sender.sendSMSTo(QStringLiteral("王五"), "+4915112345678", "abc", 0));
    EXPECT_EQ(modem.Submits().size(), 1u);
    EXPECT_TRUE(ReSendList.isEmpty());
    const QStringList lines = Lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("号码138123456无效，未向李四发送短信")));
    EXPECT_TRUE(lines.contains(QStringLiteral("号码+4915112345678无效，未向王五发送短信")));
}

TEST_F(SmsRoadTest, ClosingReleasesTheModem)
{
    ASSERT_TRUE(comm.OpenModem());
    // CloseSMSModem closes the port, clears Active and fires the port-closed callback exactly
    // once.
    sender.CloseSMSModem();
    EXPECT_FALSE(comm.Active());
    EXPECT_FALSE(comm.ComPort().Connected());
    EXPECT_EQ(signalPortClosed, 1);
}

TEST(BaudText, KnownRatesAndTheRest)
{
    const struct
    {
        const char* text;
        TBaudRate rate;
    } cases[] = {{"300", br300},     {"600", br600},     {"1200", br1200},   {"2400", br2400},
                 {"4800", br4800},   {"9600", br9600},   {"14400", br14400}, {"19200", br19200},
                 {"38400", br38400}, {"56000", br56000}, {"57600", br9600},  {"115200", br9600},
                 {"", br9600},       {"abc", br9600}};
    // Texts without a matching enum value (57600, 115200), an empty text and a non-number all fall
    // back to br9600.
    for (const auto& c : cases)
        EXPECT_EQ(BaudTextToBaudRate(c.text), c.rate) << c.text;
}
