/*
 * Runs TModemLink against a FakeModem reached through its slave path, checking the AT commands the
 * link writes, what it reports, and how long it waits. Each test opens a TComPort on that path and
 * builds the link over the port and a TCommQueue. The link's timings are cut to a twentieth so
 * time-outs stay short, and every new-message index the link announces is collected. Knobs on the
 * fake modem choose an error, a missing prompt, silence or an unsolicited indication.
 */
#include "notify/sms/modemlink.h"
#include "tests/support/fakemodem.h"
#include "tests/support/samplepdus.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

class ModemLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(modem.SlavePath().isEmpty());
        port.SetPort(modem.SlavePath());
        port.Open();
        link.Timings = TModemTimings{}.Scaled(0.05);
        link.OnIncoming = [this](int index) { announced.push_back(index); };
    }

    FakeModem modem;
    TComPort port;
    TCommQueue queue;
    // Declared after port and queue, so both exist when the link is built from them.
    TModemLink link{port, queue};
    std::vector<int> announced;
};

} // namespace

TEST_F(ModemLinkTest, InitialisationWritesTheCommandsInOrder)
{
    ASSERT_TRUE(link.Initialise());
    EXPECT_EQ(modem.Commands(), QStringList({"AT", "AT", "ATE0L1V0&C1&D2S0=1S7=20", "AT+CMGF=0",
                                             "AT+CNMI=3,1,0,0,1"}));
}

TEST_F(ModemLinkTest, InitialisationFailsOnErrorOrSilence)
{
    modem.FailInit = true;
    EXPECT_FALSE(link.Initialise());
    // An error during initialisation stops it before the new-message setting is written.
    EXPECT_EQ(modem.CountCommands("AT+CNMI"), 0);

    modem.FailInit = false;
    modem.Silent = true;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(link.Initialise());
    // Silence is given up only after the whole result wait, and not much later.
    EXPECT_GE(timer.elapsed(), link.Timings.ResultWait);
    EXPECT_LT(timer.elapsed(), link.Timings.ResultWait + 1000);
}

TEST_F(ModemLinkTest, SendAnnouncesTheTransferUnitLengthAndWritesThePdu)
{
    ASSERT_TRUE(link.SendPduPart("13812345678", "abc", psMobilePhone, esSevenBit));
    ASSERT_EQ(modem.Submits().size(), 1u);
    // The transfer-unit length is written as three digits; 18 is the PDU's octet count less its
    // first octet, as the codec tests check.
    EXPECT_EQ(modem.Commands().last(), "AT+CMGS=018");
    EXPECT_EQ(modem.Submits()[0].Pdu, "0011000D91683118325476F800000103"
                                      "61F118");
}

TEST_F(ModemLinkTest, SendFailsOnErrorAtOnceAndOnSilenceAfterItsTimeOut)
{
    struct Case
    {
        const char* name;
        std::atomic<int>* knob;
        int minMs;
        int maxMs;
    };
    const TModemTimings& t = link.Timings;
    const Case cases[] = {
        {"error after the pdu", &modem.ErrorAtSend, 0, 1000},
        {"no prompt", &modem.NoPromptAtSend, t.PromptWait, t.PromptWait + 1000},
        {"no result", &modem.SilentAfterPduAt, t.SendResultWait, t.SendResultWait + 1000},
    };
    // Each knob holds the number of the send at which the modem misbehaves. Every case makes
    // exactly one send, counted from 0, so sendNo names this case's send, and -1 turns the knob
    // off again.
    int sendNo = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *c.knob = sendNo++;
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(link.SendPduPart("13812345678", "abc", psMobilePhone, esUnicode));
        EXPECT_GE(timer.elapsed(), c.minMs);
        EXPECT_LT(timer.elapsed(), c.maxMs);
        *c.knob = -1;
    }
}

TEST_F(ModemLinkTest, PromptTimeOutAtFullScale)
{
    link.Timings = TModemTimings{};
    modem.NoPromptAtSend = 0;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(link.SendPduPart("13812345678", "abc", psMobilePhone, esUnicode));
    // At full scale the prompt wait falls between five and six seconds.
    EXPECT_GE(timer.elapsed(), 5000);
    EXPECT_LT(timer.elapsed(), 6000);
}

TEST_F(ModemLinkTest, NewMessageDuringASendFailsThePartAndAnnouncesIt)
{
    modem.CmtiAfterPromptAt = 0;
    modem.CmtiIndex = 4;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(link.SendPduPart("13812345678", "abc", psMobilePhone, esUnicode));
    // An indication after the prompt ends the send before the result wait, and its index still
    // reaches OnIncoming.
    EXPECT_LT(timer.elapsed(), link.Timings.SendResultWait);
    EXPECT_EQ(announced, std::vector<int>{4});
}

TEST_F(ModemLinkTest, NewMessageIndexesReadWhileIdle)
{
    const struct
    {
        QByteArray indication;
        int index;
    } cases[] = {
        {"+CMTI: \"SM\",5\r\n", 5},
        {"+CMTI: \"SM\",12\r\n", 12},
        {"+CMTI: \"ME\",123\r\n", 23}, // only one or two digits are read whole
    };
    for (const auto& c : cases) {
        announced.clear();
        modem.SendUnsolicited(c.indication);
        QElapsedTimer timer;
        timer.start();
        // Polls IdleRead until an index is announced or two seconds pass.
        while (announced.empty() && timer.elapsed() < 2000)
            link.IdleRead();
        EXPECT_EQ(announced, std::vector<int>{c.index}) << c.indication.constData();
    }
}

TEST_F(ModemLinkTest, ListingReadingAndDeleting)
{
    QString reply;
    EXPECT_TRUE(link.ListMessages(4, reply));
    EXPECT_EQ(reply, "0\r"); // an empty store

    modem.Store(3, {0, kDeliverUcs2});
    modem.Store(11, {1, kDeliverUcs2});
    EXPECT_TRUE(link.ListMessages(9, reply));
    // Although the link was asked with 9, the command written is AT+CMGL=4.
    EXPECT_EQ(modem.Commands().last(), "AT+CMGL=4");
    EXPECT_TRUE(reply.startsWith("+CMGL: 3,0,,28\r\n" + kDeliverUcs2));
    EXPECT_TRUE(reply.contains("+CMGL: 11,1,,28"));

    EXPECT_TRUE(link.ReadMessage(11, reply));
    EXPECT_TRUE(reply.startsWith("+CMGR: 1,,28\r\n"));
    EXPECT_FALSE(link.ReadMessage(99, reply)); // the modem answers ERROR

    EXPECT_TRUE(link.DeleteMessage(3));
    EXPECT_EQ(modem.StoredIndexes(), std::set<int>{11});
    modem.FailDeleteOf = 11;
    EXPECT_FALSE(link.DeleteMessage(11));
    EXPECT_TRUE(link.SaveSettings());
    EXPECT_EQ(modem.Commands().last(), "AT&W");
}

TEST_F(ModemLinkTest, ServiceCentreTakesOnlyANumber)
{
    EXPECT_TRUE(link.SetServiceCentre("+8613800210500"));
    EXPECT_EQ(modem.Commands().last(), "AT+CSCA=+8613800210500");
    const int before = int(modem.Commands().size());
    // A value that is not a plain number is refused before anything reaches the modem.
    EXPECT_FALSE(link.SetServiceCentre("1;+CMGD=1"));
    EXPECT_EQ(int(modem.Commands().size()), before);
}

TEST_F(ModemLinkTest, ExchangesStopWhenTheDriverCloses)
{
    modem.Silent = true;
    std::atomic<bool> stop{false};
    link.Timings = TModemTimings{};
    link.ShouldStop = [&] { return stop.load(); };
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(link.SendPduPart("13812345678", "abc", psMobilePhone, esUnicode));
    closer.join();
    // The send returns soon after stop becomes true, far before a silent modem's full-scale
    // time-out.
    EXPECT_LT(timer.elapsed(), 2000);
}
