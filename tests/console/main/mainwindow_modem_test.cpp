// Closing the main window while a short message waits for a modem that has
// stopped answering.
#include "tests/support/dbfixture.h"

#include "console/main/mainfrm.h"
#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "notify/sms/smscomm.h"
#include "notify/sms/smsmodemsender.h"
#include "tests/support/fakemodem.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <future>

namespace {

using MainWindowModem = DbTest;

// Short messages turned on and sent over modem; the window receives no traps,
// does not speak and closes without its notice.
TMainWindowOptions SendingOverModem(const FakeModem& modem)
{
    UpdateIniFileItem(MessageIniFile, "MESSAGE", "Com", modem.SlavePath());
    UpdateIniFileItem(MessageIniFile, "IniMain", "iniMessage", "1");
    UpdateIniFileItem(MessageIniFile, "IniMain", "inisyxd", "0");
    TMainWindowOptions o;
    o.Threads.TrapReceiver = false;
    o.MakeSpeech = [] { return std::shared_ptr<ISpeech>(); };
    o.ClosingNoticeSeconds = 0;
    return o;
}

TEST_F(MainWindowModem, ClosingDoesNotWaitForAModemThatStoppedAnswering)
{
    FakeModem modem;
    modem.SilentAfterPduAt = 0; // takes the message, never says how it went
    TMainWindowOptions o = SendingOverModem(modem);
    TFrmMain w(o);
    w.show();
    ASSERT_TRUE(SMSEnabled);
    TModemTimings t = TModemTimings{}.Scaled(0.05);
    t.SendResultWait = 60000; // a minute without an answer
    w.Threads().SmsComm().SetTimings(t);

    // As the trap-check thread would.
    auto send = std::async(std::launch::async, [&] {
        return w.Threads().SmsSender().sendSMS("13800000000", "告警", 0);
    });
    ASSERT_TRUE(modem.WaitForCommand("AT+CMGS", 1, std::chrono::seconds(10)));
    QThread::msleep(200);
    QElapsedTimer closing;
    closing.start();
    w.close();
    EXPECT_LT(closing.elapsed(), 3000);
    ASSERT_EQ(send.wait_for(std::chrono::seconds(3)), std::future_status::ready);
    EXPECT_FALSE(send.get());
}

} // namespace

namespace {

TEST_F(MainWindowModem, TheResendTimerRetriesAMessageTheModemRefused)
{
    FakeModem modem;
    modem.ErrorAtSend = 0; // the first message is refused, the next goes out
    TMainWindowOptions o = SendingOverModem(modem);
    o.SignalProbe = [](const QString&, int, std::stop_token) { return QString(); };
    TFrmMain w(o);
    w.show();
    w.Threads().SmsComm().SetTimings(TModemTimings{}.Scaled(0.05));

    // As the trap-check thread sends it.
    auto send = std::async(std::launch::async, [&] {
        return w.Threads().SmsSender().sendSMS("13800000000", "告警", 0);
    });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return send.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        10000));
    EXPECT_FALSE(send.get());
    ASSERT_TRUE(QTest::qWaitFor([] { return ReSendList.size() == 1; }, 5000));

    auto* timer = w.findChild<QTimer*>("tSMSReSend");
    ASSERT_NE(timer, nullptr);
    timer->start(200);
    EXPECT_TRUE(QTest::qWaitFor([] { return ReSendList.isEmpty(); }, 10000));
    EXPECT_EQ(modem.CountCommands("AT+CMGS"), 2);
    w.close();
}

} // namespace
