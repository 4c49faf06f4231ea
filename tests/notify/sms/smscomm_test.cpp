/*
 * Drives TSMSComm against a FakeModem on a pseudo-terminal and checks both what reaches the modem
 * and which events the driver raises. The fixture points the driver at the fake modem's slave path
 * and scales all modem timings down. It routes every driver event and every PDU the modem receives
 * into one locked Journal, so that order across the sender, worker and modem threads can be
 * asserted from a single list. Most sends run on std::async threads because SendShortMessage
 * blocks until its task has run. Tests poll with WaitFor for queue counts, modem commands or
 * journal lines rather than sleeping.
 */
#include "notify/sms/smscomm.h"
#include "tests/support/fakemodem.h"
#include "tests/support/samplepdus.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include <future>

namespace {

// Eleven digits with no prefix, so PDUs for it decode as +86 followed by these digits.
const QString kPhone = QStringLiteral("13812345678");

// What happened, in order, across the driver's threads and the modem's.
class Journal
{
public:
    // Callbacks append from the driver's and the modem's threads while the test thread reads, so
    // both sides take the mutex.
    void Add(const QString& line)
    {
        std::lock_guard lock(lock_);
        lines_.append(line);
    }
    // Returns a copy taken under the lock, so callers can iterate without holding it.
    QStringList Lines() const
    {
        std::lock_guard lock(lock_);
        return lines_;
    }

private:
    mutable std::mutex lock_;
    QStringList lines_;
};

// Polls every 5 ms and gives up once more than ms milliseconds have passed. A condition that is
// already true returns at once without sleeping.
bool WaitFor(const std::function<bool()>& condition, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SmsCommTest : public ::testing::Test
{
protected:
    // An ASSERT failure here skips the test body, so no test runs without a slave path for the
    // fake modem.
    void SetUp() override
    {
        ASSERT_FALSE(modem.SlavePath().isEmpty());
        sms = std::make_unique<TSMSComm>();
        sms->ComPort().SetPort(modem.SlavePath());
        // Every modem wait and pause becomes 0.05 of its default, so retries and timeouts finish
        // within test time.
        sms->SetTimings(TModemTimings{}.Scaled(0.05));
        sms->OnBeforeOpenModem = [this] { journal.Add("opening"); };
        sms->OnAfterOpenModem = [this] { journal.Add("opened"); };
        sms->OnBeforeSendSMS = [this](const TSMSItem& item) {
            journal.Add("before " + item.Phone + " " + item.Text);
        };
        sms->OnAfterSendSMS = [this](const TSMSItem& item, bool ok) {
            journal.Add(QString("after %1 %2").arg(item.Text, ok ? "ok" : "failed"));
        };
        sms->OnReceiveSMS = [this](const TSMSItem& item) {
            journal.Add(QString("received %1 %2").arg(item.Index).arg(item.Text));
        };
        // Adds the modem's own view to the journal, so a PDU's position between a part's before
        // and after events can be asserted.
        modem.SetOnSubmit(
            [this](const FakeSubmit& submit) { journal.Add("modem pdu " + submit.Pdu); });
    }

    // ASSERT here returns only from Open, and the calling test keeps running after a failure.
    // StartStuckAndQueuedSends is wrapped in ASSERT_NO_FATAL_FAILURE for that reason.
    void Open()
    {
        ASSERT_TRUE(sms->OpenModem());
        ASSERT_TRUE(sms->Active());
    }

    // A send from a thread of its own (the trap-check thread, say).
    std::future<TSendOutcome> SendFromThread(const QString& phone, const QString& text)
    {
        // std::launch::async forces a new thread. The returned future's destructor waits for the
        // send, so a future that is never read still holds the test until the driver lets go.
        return std::async(std::launch::async,
                          [=, this] { return sms->SendShortMessage(phone, text, psMobilePhone); });
    }

    // Opens the modem with a send whose PDU it never answers and a second
    // send queued behind it.
    void StartStuckAndQueuedSends(std::future<TSendOutcome>& running,
                                  std::future<TSendOutcome>& queued)
    {
        sms->SetTimings(TModemTimings{}.Scaled(0.2)); // a send result may take 6 s
        Open();
        // Set before the first send, so that send's PDU gets no reply and the worker stays inside
        // it.
        modem.SilentAfterPduAt = 0;
        running = SendFromThread("13800000001", "running");
        // Waiting for AT+CMGS ensures the first send is already running on the worker before the
        // second one is queued.
        ASSERT_TRUE(modem.WaitForCommand("AT+CMGS", 1, std::chrono::seconds(5)));
        queued = SendFromThread("13800000002", "queued");
        // A count of one proves the second send is sitting in the list and not running.
        ASSERT_TRUE(WaitFor([&] { return sms->TaskCount() == 1; }));
    }

    // Keeps journal order, so a result can be compared with an ordered QStringList.
    QStringList Matching(const QString& prefix) const
    {
        QStringList out;
        for (const QString& line : journal.Lines())
            if (line.startsWith(prefix))
                out.append(line);
        return out;
    }

    // Members are destroyed in reverse order, so sms goes first while the modem and the journal
    // its callbacks write to are still alive.
    Journal journal;
    FakeModem modem;
    std::unique_ptr<TSMSComm> sms;
};

} // namespace

TEST_F(SmsCommTest, OpeningInitialisesListsAndClearsTheStore)
{
    // The first number in the stored pair is the status: 0 marks an unread message and 1 a read
    // one.
    modem.Store(1, {0, kDeliverUcs2}); // unread: raised, then deleted
    modem.Store(2, {1, kDeliverUcs2}); // read: only deleted
    QString dcs11 = kDeliverUcs2;
    // Replaces the two hex characters at offset 40 with 11, which gives a message the driver
    // cannot decode.
    dcs11.replace(40, 2, "11");
    modem.Store(3, {0, dcs11}); // undecodable: neither raised nor deleted
    Open();
    // Raising an event for the unread message between opening and opened shows that stored
    // messages are read and raised inside OpenModem.
    EXPECT_EQ(journal.Lines(),
              QStringList({"opening", QStringLiteral("received 1 设备告警"), "opened"}));
    const QStringList commands = modem.Commands();
    ASSERT_GE(commands.size(), 8);
    // Opening sends two AT probes, the setup string, and PDU mode (AT+CMGF=0). It then sets
    // new-message indications and lists all stored messages with AT+CMGL=4, before deleting
    // exactly indexes 1 and 2.
    EXPECT_EQ(commands.mid(0, 6), QStringList({"AT", "AT", "ATE0L1V0&C1&D2S0=1S7=20", "AT+CMGF=0",
                                               "AT+CNMI=3,1,0,0,1", "AT+CMGL=4"}));
    EXPECT_EQ(commands.mid(6, 2), QStringList({"AT+CMGD=1", "AT+CMGD=2"}));
    EXPECT_EQ(modem.StoredIndexes(), std::set<int>{3});
    // Both deletions ran during opening, so none remain pending.
    EXPECT_TRUE(sms->PendingDeletions().isEmpty());
}

TEST_F(SmsCommTest, ASilentModemFailsToOpenAfterThreeAttempts)
{
    modem.Silent = true;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(sms->OpenModem());
    const TModemTimings& t = sms->Timings();
    // Each of the three attempts may wait at most InitPause, three ShortPauses and a ResultWait.
    // The extra 2000 ms allows for scheduling.
    EXPECT_LT(timer.elapsed(), 3 * (t.InitPause + 3 * t.ShortPause + t.ResultWait) + 2000);
    EXPECT_FALSE(sms->Active());
    EXPECT_FALSE(sms->ComPort().Connected());
    // One AT+CMGF per attempt shows that the setup was tried exactly three times, even with
    // nothing answering.
    EXPECT_EQ(modem.CountCommands("AT+CMGF"), 3);
    // No opened event follows a failed open.
    EXPECT_EQ(journal.Lines(), QStringList({"opening"}));
    EXPECT_FALSE(sms->SendShortMessage(kPhone, "abc"));
}

TEST_F(SmsCommTest, OpeningAMissingPortRaises)
{
    sms->ComPort().SetPort("/dev/ttyHalvexMissing");
    // A port that cannot be opened raises EComPort instead of returning false, and SetActive(true)
    // raises the same way.
    EXPECT_THROW(sms->OpenModem(), EComPort);
    EXPECT_FALSE(sms->Active());
    EXPECT_THROW(sms->SetActive(true), EComPort);
}

TEST_F(SmsCommTest, ChineseAlarmGoesOutAsUcs2PartsInOrder)
{
    Open();
    const QString alarm =
        QStringLiteral("设备'一号光发射机'模块1输入射频电平极高告警,当前值120dBuV,"
                       "发生时间2026-12-14 06:00:00,请值班人员立即检查前端机房"
                       "的光发射机及其供电情况。");
    // Between 71 and 140 characters makes exactly two UCS-2 parts of at most 70 characters each.
    ASSERT_GT(alarm.size(), 70);
    ASSERT_LE(alarm.size(), 140);
    const QString part1 = alarm.left(70);
    const QString part2 = alarm.mid(70);

    auto outcome = SendFromThread(kPhone, alarm).get();
    EXPECT_TRUE(outcome.Sent);
    EXPECT_TRUE(outcome.Reported);

    // mid(2) skips the opening and opened lines.
    const QStringList lines = journal.Lines().mid(2); // after the opening
    // Six lines in this order show the parts go one at a time. Each part's before event, its PDU
    // and its after event all complete before the next part starts.
    ASSERT_EQ(lines.size(), 6) << lines.join("\n").toStdString();
    EXPECT_EQ(lines[0], "before " + kPhone + " " + part1);
    EXPECT_TRUE(lines[1].startsWith("modem pdu "));
    EXPECT_EQ(lines[2], "after " + part1 + " ok");
    EXPECT_EQ(lines[3], "before " + kPhone + " " + part2);
    EXPECT_TRUE(lines[4].startsWith("modem pdu "));
    EXPECT_EQ(lines[5], "after " + part2 + " ok");

    const auto submits = modem.Submits();
    ASSERT_EQ(submits.size(), 2u);
    const QString parts[] = {part1, part2};
    for (int i = 0; i < 2; ++i) {
        // The length announced in AT+CMGS is the PDU's octet count (two hex characters per octet)
        // minus one. That one octet is the leading service-centre octet, which the length
        // excludes.
        EXPECT_EQ(submits[i].Announced, submits[i].Pdu.size() / 2 - 1);
        auto decoded = GammuDecodePdu(submits[i].Pdu);
        ASSERT_EQ(decoded.count("Error"), 0u) << decoded["Error"].toStdString();
        EXPECT_EQ(decoded["Number"], "+86" + kPhone);
        EXPECT_EQ(decoded["Coding"], "Unicode_No_Compression");
        EXPECT_EQ(decoded["Text"], parts[i]);
    }
}

TEST_F(SmsCommTest, FirstFailedPartEndsTheMessage)
{
    Open();
    // With this setting the second PDU, counting from zero, gets an error reply. Of the three
    // parts (70, 70 and 10 characters), only the first two are ever submitted.
    modem.ErrorAtSend = 1;
    const QString text = QString(70, 'a') + QString(70, 'b') + QString(10, 'c');
    EXPECT_FALSE(sms->SendShortMessage(kPhone, text));
    EXPECT_EQ(Matching("before ").size(), 2);
    EXPECT_EQ(Matching("after "), QStringList({"after " + QString(70, 'a') + " ok",
                                               "after " + QString(70, 'b') + " failed"}));
    EXPECT_EQ(modem.Submits().size(), 2u);
}

TEST_F(SmsCommTest, SevenBitPartsAreOneHundredSixtyCharacters)
{
    sms->SetEncodeStyle(esSevenBit);
    // 200 seven-bit characters therefore split into 160 and 40.
    EXPECT_EQ(sms->PartSize(), 160);
    Open();
    EXPECT_TRUE(sms->SendShortMessage(kPhone, QString(200, 'x')));
    const auto submits = modem.Submits();
    ASSERT_EQ(submits.size(), 2u);
    EXPECT_EQ(GammuDecodePdu(submits[0].Pdu)["Text"], QString(160, 'x'));
    EXPECT_EQ(GammuDecodePdu(submits[1].Pdu)["Text"], QString(40, 'x'));

    // A text the GSM alphabet cannot carry goes out in UCS-2, all of it.
    const QString chinese = QStringLiteral("设备'A'告警 @ 10.0.0.1");
    // The text fits a single UCS-2 part, so exactly one more submit is expected.
    EXPECT_TRUE(sms->SendShortMessage(kPhone, chinese));
    ASSERT_EQ(modem.Submits().size(), 3u);
    auto decoded = GammuDecodePdu(modem.Submits()[2].Pdu);
    EXPECT_EQ(decoded["Coding"], "Unicode_No_Compression");
    EXPECT_EQ(decoded["Text"], chinese);
}

TEST_F(SmsCommTest, RefusedSendsRaiseNoEvent)
{
    // Each refusal, whether for a closed modem, an empty number, empty text or a control character
    // in the number, happens before any event or PDU.
    EXPECT_FALSE(sms->SendShortMessage(kPhone, "abc")); // not open
    Open();
    EXPECT_FALSE(sms->SendShortMessage("", "abc"));
    EXPECT_FALSE(sms->SendShortMessage(kPhone, ""));
    EXPECT_FALSE(sms->SendShortMessage("138\x1A"
                                       "AT+CMGD=1",
                                       "abc"));
    EXPECT_TRUE(Matching("before ").isEmpty());
    EXPECT_TRUE(modem.Submits().empty());
}

TEST_F(SmsCommTest, NewestQueuedSendGoesFirstAndCapacityLimitsTheList)
{
    Open();
    // A 400 ms reply delay keeps the first send on the worker while the list is filled.
    modem.ResultDelayMs = 400; // keeps the worker busy with the first send
    auto busy = SendFromThread("13800000001", "first");
    ASSERT_TRUE(modem.WaitForCommand("AT+CMGS", 1, std::chrono::seconds(5)));

    sms->SetTaskCapacity(1);
    auto older = SendFromThread("13800000002", "older");
    ASSERT_TRUE(WaitFor([&] { return sms->TaskCount() == 1; }));
    QElapsedTimer timer;
    timer.start();
    // With capacity 1 and one task already queued, the send is refused at once instead of waiting.
    EXPECT_FALSE(sms->SendShortMessage("13800000009", "refused"));
    EXPECT_LT(timer.elapsed(), 100);

    // After -1 a second queued task is accepted, so -1 lifts the limit.
    sms->SetTaskCapacity(-1);
    auto newer = SendFromThread("13800000003", "newer");
    ASSERT_TRUE(WaitFor([&] { return sms->TaskCount() == 2; }));
    modem.ResultDelayMs = 0;
    EXPECT_TRUE(busy.get().Sent);
    EXPECT_TRUE(older.get().Sent);
    EXPECT_TRUE(newer.get().Sent);
    // The newer send runs before the older one, so queued sends are taken newest first.
    EXPECT_EQ(Matching("before "),
              QStringList({"before 13800000001 first", "before 13800000003 newer",
                           "before 13800000002 older"}));
}

TEST_F(SmsCommTest, TasksOfEveryKindRunFromTheList)
{
    auto del = std::make_shared<TArgTask>(tkDelete, false);
    del->IntArg = 9;
    auto save = std::make_shared<TArgTask>(tkSaveSettings, false);
    auto centre = std::make_shared<TArgTask>(tkServiceCentre, false);
    centre->TextArg = "+8613800210500";
    // An index must name an existing slot or 0, and -1 means append. The three inserts below leave
    // the order as delete, service centre, save.
    EXPECT_FALSE(sms->InsertTask(del, 1)); // past the end of an empty list
    EXPECT_FALSE(sms->InsertTask(del, -2));
    EXPECT_TRUE(sms->InsertTask(del, 0));
    EXPECT_TRUE(sms->InsertTask(save, -1)); // appended
    EXPECT_TRUE(sms->InsertTask(centre, 1));
    EXPECT_EQ(sms->TaskCount(), 3);
    // Tasks queued while the modem is closed wait in the list and run once it opens.
    Open();
    // AT&W comes from the last task, so its single appearance marks the end of the list.
    ASSERT_TRUE(WaitFor([&] { return sms->TaskCount() == 0 && modem.CountCommands("AT&W") == 1; }));
    const QStringList commands = modem.Commands();
    // indexOf skips the opening commands, which come first.
    const int first = int(commands.indexOf("AT+CMGD=9"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(commands.mid(first, 3), QStringList({"AT+CMGD=9", "AT+CSCA=+8613800210500", "AT&W"}));
}

TEST_F(SmsCommTest, HandlerSendsDirectlyInsideTheEvent)
{
    Open();
    bool again = true;
    // Reassigning the handler after Open replaces the fixture's journal callback for this test.
    sms->OnAfterSendSMS = [&](const TSMSItem& item, bool ok) {
        journal.Add("after " + item.Text);
        // The flag stops the inner send's own after event from sending again without end.
        if (again) {
            again = false;
            journal.Add(QString("inner %1").arg(sms->SendShortMessage(kPhone, "inner")));
        }
    };
    EXPECT_TRUE(SendFromThread(kPhone, "outer").get().Sent);
    // The inner send's before and after lines come before its result "inner 1". This shows the
    // nested send ran to completion inside the outer event instead of queuing behind it.
    EXPECT_EQ(journal.Lines().mid(2).filter(QRegularExpression("^(before|after|inner)")),
              QStringList({"before " + kPhone + " outer", "after outer",
                           "before " + kPhone + " inner", "after inner", "inner 1"}));
}

TEST_F(SmsCommTest, FortyPendingDeletionsGoBeforeTasks)
{
    Open();
    modem.ResultDelayMs = 0;
    // Hold the worker while the deletions and the send are queued.
    modem.Silent = true;
    for (int i = 0; i < 40; ++i)
        sms->AddPendingDeletion(100 + i);
    modem.Silent = false;
    EXPECT_TRUE(SendFromThread(kPhone, "abc").get().Sent);
    const QStringList commands = modem.Commands();
    // indexOf returns -1 when the command is absent, which the ASSERT_GE checks below catch.
    const int del = int(commands.indexOf("AT+CMGD=100"));
    const int send = int(commands.indexOf(QRegularExpression("AT\\+CMGS=.*")));
    ASSERT_GE(del, 0);
    ASSERT_GE(send, 0);
    EXPECT_LT(del, send);
    // Only one AT+CMGD command reaches the modem, and it names index 100, the first one added.
    EXPECT_EQ(modem.CountCommands("AT+CMGD="), 1);
}

TEST_F(SmsCommTest, NewMessageIndicationReadsAndRaisesIt)
{
    Open();
    modem.Store(7, {0, kDeliverUcs2});
    // An unsolicited +CMTI announcing index 7 makes the driver read that message and raise it.
    modem.SendUnsolicited("+CMTI: \"SM\",7\r\n");
    ASSERT_TRUE(WaitFor([&] { return !Matching("received 7").isEmpty(); }));
    EXPECT_EQ(Matching("received "), QStringList({QStringLiteral("received 7 设备告警")}));
    // The message read is only marked for deletion, as the string "7", and is not deleted at once.
    EXPECT_TRUE(WaitFor([&] { return sms->PendingDeletions() == QStringList({"7"}); }));
}

// A message the driver cannot decode (data coding scheme 11) is read but
// neither raised nor marked for deletion: it stays in the store.
TEST_F(SmsCommTest, UndecodableNewMessageIsReadButKept)
{
    Open();
    QString dcs11 = kDeliverUcs2;
    dcs11.replace(40, 2, "11");
    modem.Store(8, {0, dcs11});
    modem.SendUnsolicited("+CMTI: \"SM\",8\r\n");
    // Waiting for the AT+CMGR read ensures the message was fetched before the checks.
    ASSERT_TRUE(modem.WaitForCommand("AT+CMGR=8", 1, std::chrono::seconds(5)));
    // A later send runs after the read task has finished.
    EXPECT_TRUE(sms->SendShortMessage(kPhone, "abc"));
    EXPECT_TRUE(Matching("received ").isEmpty());
    EXPECT_TRUE(sms->PendingDeletions().isEmpty());
    EXPECT_EQ(modem.CountCommands("AT+CMGD="), 0);
    EXPECT_EQ(modem.StoredIndexes(), std::set<int>{8});
}

TEST_F(SmsCommTest, PeriodicDeletionRunsAtItsHour)
{
    // Shared with the source: the driver's worker reads it on every pass
    // until the fixture ends the driver, after this body has returned.
    const auto hour = std::make_shared<std::atomic<int>>(5);
    sms->SetHourSource([hour] { return hour->load(); });
    sms->OnBeforeTimingDelSMS = [this] { journal.Add("before deletion"); };
    sms->OnAfterTimingDelSMS = [this] { journal.Add("after deletion"); };
    // With interval 12 at hour 5 the next hour is 12, and after the run at 12 it becomes 0.
    sms->TimingDelSMS().SetDelSMSInteval(12, 5);
    ASSERT_EQ(sms->TimingDelSMS().NextDelHour(), 12);
    Open();
    // A read message stored after opening, which the timed deletion must remove.
    modem.Store(4, {1, kDeliverUcs2});
    *hour = 12;
    ASSERT_TRUE(WaitFor([&] { return !Matching("after deletion").isEmpty(); }));
    EXPECT_EQ(Matching("before deletion").size(), 1);
    EXPECT_EQ(sms->TimingDelSMS().NextDelHour(), 0);
    // The timed deletion empties the store.
    EXPECT_TRUE(modem.StoredIndexes().empty());
}

// With a 24-hour interval the next hour is the same hour again: the store is
// still cleared once a day, not on every pass of that hour.
TEST_F(SmsCommTest, DailyDeletionRunsOncePerDay)
{
    // Interval 24 at hour 23 gives a next hour of 0, and after the run at 0 it stays 0.
    const auto hour = std::make_shared<std::atomic<int>>(23);
    sms->SetHourSource([hour] { return hour->load(); });
    sms->OnBeforeTimingDelSMS = [this] { journal.Add("before deletion"); };
    sms->TimingDelSMS().SetDelSMSInteval(24, 23);
    ASSERT_EQ(sms->TimingDelSMS().NextDelHour(), 0);
    Open();
    *hour = 0;
    ASSERT_TRUE(WaitFor([&] { return Matching("before deletion").size() == 1; }));
    // Many passes in the same hour.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Matching("before deletion").size(), 1);
    EXPECT_EQ(sms->TimingDelSMS().NextDelHour(), 0);
    // The next day.
    *hour = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    *hour = 0;
    EXPECT_TRUE(WaitFor([&] { return Matching("before deletion").size() == 2; }));
}

TEST(TimingDelSMS, NextHourFollowsTheInterval)
{
    // A new TTimingDelSMS has timed deletion on and a 12-hour interval.
    TTimingDelSMS timing(7);
    EXPECT_TRUE(timing.TimingDelSMS());
    EXPECT_EQ(timing.DelSMSInteval(), 12);
    EXPECT_EQ(timing.NextDelHour(), 12);
    // The expected hours are the next multiple of the interval past the given hour, modulo 24. So
    // 24 after 13 gives 0, and 25 after 22 with interval 5 gives 1.
    timing.SetDelSMSInteval(24, 13);
    EXPECT_EQ(timing.NextDelHour(), 0);
    timing.SetDelSMSInteval(5, 22);
    EXPECT_EQ(timing.NextDelHour(), 1);
    // 0 and 25 lie outside 1 to 24, so each throws std::invalid_argument with this message and
    // leaves the interval at 5.
    for (int bad : {0, 25}) {
        try {
            timing.SetDelSMSInteval(bad, 22);
            FAIL() << bad;
        } catch (const std::invalid_argument& e) {
            // what() holds UTF-8 bytes, so the message is decoded before comparing.
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("短信清理周期应该设置在1~24小时之间！"));
        }
        EXPECT_EQ(timing.DelSMSInteval(), 5);
    }
}

// A sender waiting for a queued task gets its failure when the modem closes
// or the driver goes, instead of waiting for ever.
TEST_F(SmsCommTest, QueuedSendsFailWhenTheModemCloses)
{
    std::future<TSendOutcome> running, queued;
    ASSERT_NO_FATAL_FAILURE(StartStuckAndQueuedSends(running, queued));

    QElapsedTimer timer;
    timer.start();
    sms->SetActive(false);
    EXPECT_FALSE(sms->Active());
    // The running send fails well before its 6 s result wait, because closing ends the wait.
    EXPECT_FALSE(running.get().Sent);
    const TSendOutcome q = queued.get();
    EXPECT_FALSE(q.Sent);
    EXPECT_FALSE(q.Reported); // never reached the modem
    EXPECT_LT(timer.elapsed(), 2000);
    // Only the running send raises an after event, since the queued one never left the list.
    EXPECT_EQ(Matching("after "), QStringList({"after running failed"}));
}

TEST_F(SmsCommTest, DestroyingTheDriverReleasesWaitingSenders)
{
    std::future<TSendOutcome> running, queued;
    ASSERT_NO_FATAL_FAILURE(StartStuckAndQueuedSends(running, queued));
    QElapsedTimer timer;
    timer.start();
    // Destroying the driver while both sends wait releases each of them with a failure.
    sms.reset();
    EXPECT_FALSE(running.get().Sent);
    EXPECT_FALSE(queued.get().Sent);
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST_F(SmsCommTest, AQueuedSendWaitsWithABound)
{
    Open();
    // Keep the worker on failing deletions well past the send's bound.
    modem.Silent = true;
    for (int i = 0; i < 60; ++i)
        sms->AddPendingDeletion(200 + i);
    const TModemTimings& t = sms->Timings();
    // A queued send waits no more than twice its own prompt, result and pause times. It then gives
    // up with Reported false.
    const int bound = 2 * (t.PromptWait + t.SendResultWait + t.CommandPause);
    QElapsedTimer timer;
    timer.start();
    const TSendOutcome outcome = SendFromThread(kPhone, "abc").get();
    EXPECT_FALSE(outcome.Sent);
    EXPECT_FALSE(outcome.Reported);
    EXPECT_GE(timer.elapsed(), bound);
    EXPECT_LT(timer.elapsed(), bound + 2000);
    EXPECT_EQ(sms->TaskCount(), 0); // the abandoned task left the list
}

// The driver notices the port vanishing by itself, refuses sends, and raises EComPort on
// reopening.
TEST_F(SmsCommTest, SurvivesThePortVanishing)
{
    Open();
    modem.Vanish();
    ASSERT_TRUE(WaitFor([&] { return !sms->Active(); }));
    EXPECT_FALSE(sms->ComPort().Connected());
    EXPECT_FALSE(sms->SendShortMessage(kPhone, "abc"));
    EXPECT_THROW(sms->OpenModem(), EComPort);
}

// A new port name that will not open closes the port under the open modem:
// the modem counts as closed instead of taking sends it can never run.
TEST_F(SmsCommTest, PortThatWillNotReopenClosesTheModem)
{
    Open();
    // Setting a port that will not open raises EComPort and also closes the open modem within 2 s.
    EXPECT_THROW(sms->ComPort().SetPort("/dev/ttyHalvexMissing"), EComPort);
    ASSERT_TRUE(WaitFor([&] { return !sms->Active(); }, 2000));
    QElapsedTimer timer;
    timer.start();
    // The send fails within 1 s, because the closed modem refuses it instead of queuing it.
    EXPECT_FALSE(SendFromThread(kPhone, "abc").get().Sent);
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST_F(SmsCommTest, SendFromTheUserInterfaceThreadKeepsEventsFlowing)
{
    Open();
    bool timerFired = false;
    // The 10 ms timer can fire only if the send keeps processing events while it waits its 100 ms
    // or more, since the test runs on the UI thread.
    QTimer::singleShot(10, [&] { timerFired = true; });
    modem.ResultDelayMs = 100;
    EXPECT_TRUE(sms->SendShortMessage(kPhone, "abc")); // the test runs on the UI thread
    EXPECT_TRUE(timerFired);
}
