#include "core/base/globals.h"
#include "core/snmp/devicebase.h"
#include "core/snmp/pinger.h"
#include "tests/support/fakeagent.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

// Becomes HALVEX_SNMP_TIMEOUT_MS, and the timing checks below are scaled from it.
constexpr int TestTimeoutMs = 100;
const QString Base = "1.3.6.1.4.1.39652.1.1.1.1.";

// Records every host and time-out it is asked about and returns the answer fixed at construction,
// without touching the network.
class FakePinger : public IPinger
{
public:
    explicit FakePinger(bool answer) : Answer(answer) {}
    bool Ping(const QString& host, int timeoutMs) override
    {
        Hosts << host;
        LastTimeout = timeoutMs;
        return Answer;
    }
    bool Answer;
    QStringList Hosts;
    int LastTimeout = 0;
};

class AccessLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any request reads it. TearDown removes it so later tests get the default
        // time-out.
        qputenv("HALVEX_SNMP_TIMEOUT_MS", QByteArray::number(TestTimeoutMs));
        LocalIP = "0.0.0.0";
        for (int i = 1; i <= 10; ++i)
            Agent.SetValue(Oid(i), QString::number(i), 0x02);
    }
    void TearDown() override { qunsetenv("HALVEX_SNMP_TIMEOUT_MS"); }

    static QString Oid(int i) { return Base + QString::number(i) + ".1"; }

    TSNMPRec Request(int count, const QString& community = "public")
    {
        TSNMPRec rec;
        rec.Community = community;
        for (int i = 1; i <= count; ++i)
            rec.AddVarbind(Oid(i), "", 0x05);
        return rec;
    }

    TFakeAgent Agent;
};

} // namespace

TEST(AccessLayer, CapRowCount)
{
    // Counts are clamped to 0..4096: -5 gives 0, and both 4097 and 2^40 give 4096.
    const std::pair<qint64, int> cases[] = {{-5, 0},      {0, 0},       {17, 17},
                                            {4096, 4096}, {4097, 4096}, {qint64(1) << 40, 4096}};
    for (const auto& [count, capped] : cases)
        EXPECT_EQ(CapRowCount(count), capped) << count;
}

TEST_F(AccessLayerTest, GetOidValuePingsFirst)
{
    auto silent = std::make_shared<FakePinger>(false);
    {
        // The scope restores the previous pinger when the block ends, which is what lets the
        // answering pinger below replace this one.
        TScopedPinger scope(silent);
        QString value = "kept";
        // The silent ping fails the call before any datagram is sent, so the value is untouched
        // and the agent saw nothing. The ping waits 5000 ms, not the SNMP time-out.
        EXPECT_FALSE(GetOidValue(Oid(1), "public", Agent.Target(), value));
        EXPECT_EQ(value, "kept");
        EXPECT_EQ(silent->Hosts, QStringList{Agent.Target()});
        EXPECT_EQ(silent->LastTimeout, 5000);
        EXPECT_EQ(Agent.RequestCount(), 0);
        // The same host answers SNMP without the ping.
        EXPECT_TRUE(TDeviceBase().GetWithRetry(Oid(1), "public", Agent.Target(), value));
        EXPECT_EQ(value, "1");
    }
    TScopedPinger scope(std::make_shared<FakePinger>(true));
    QString value;
    EXPECT_TRUE(GetOidValue(Oid(2), "public", Agent.Target(), value));
    EXPECT_EQ(value, "2");
}

TEST_F(AccessLayerTest, SingleRequestsTryThreeTimesBackToBack)
{
    Agent.SetResponder(TFakeAgent::Silent());
    QString value = "old";
    EXPECT_FALSE(TDeviceBase().GetWithRetry(Oid(1), "public", Agent.Target(), value));
    // A failed GetWithRetry clears the value rather than keeping "old".
    EXPECT_EQ(value, "");
    EXPECT_EQ(Agent.RequestCount(), 3);

    Agent.ClearRequests();
    QString oid = Oid(1);
    EXPECT_FALSE(GetNextOidValue(oid, "public", Agent.Target(), value));
    EXPECT_EQ(oid, Oid(1));
    Agent.ClearRequests();
    EXPECT_FALSE(SetOidValue(Oid(1), "private", Agent.Target(), "5", 0x02));
    EXPECT_EQ(Agent.RequestCount(), 3);
}

TEST_F(AccessLayerTest, SingleRequestStopsAtFirstSuccess)
{
    // number counts requests since the last ClearRequests, so only the very first request is
    // dropped. The get needs two tries and the get-next one, three in all.
    Agent.SetResponder([this](const TSNMPRec& request, int number) {
        if (number == 0)
            return std::vector<TFakeReply>{};
        return std::vector<TFakeReply>{{Agent.Answer(request).Encode(), 0}};
    });
    QString value;
    EXPECT_TRUE(TDeviceBase().GetWithRetry(Oid(3), "public", Agent.Target(), value));
    EXPECT_EQ(value, "3");
    QString oid = Oid(3);
    EXPECT_TRUE(TDeviceBase().GetNextWithRetry(oid, "public", Agent.Target(), value));
    EXPECT_EQ(oid, Oid(4));
    EXPECT_EQ(Agent.RequestCount(), 3);
}

TEST_F(AccessLayerTest, RefusedSetFails)
{
    // Oid(1) refuses sets with error status 3.
    Agent.RefuseSet(Oid(1), 3);
    EXPECT_FALSE(SetOidValue(Oid(1), "private", Agent.Target(), "9", 0x02));
    EXPECT_EQ(Agent.ValueOf(Oid(1)), "1");
    EXPECT_EQ(Agent.RequestCount(), 3); // a failed attempt, like any other
    Agent.ClearRequests();
    EXPECT_TRUE(SetOidValue(Oid(2), "private", Agent.Target(), "9", 0x02));
    EXPECT_EQ(Agent.ValueOf(Oid(2)), "9");

    TSNMPRec list = Request(0, "private");
    list.AddVarbind(Oid(2), "20", 0x02);
    list.AddVarbind(Oid(1), "10", 0x02);
    EXPECT_FALSE(SendSetRequest(Agent.Target(), list));
    // Two requests: the single set of Oid(2), then this list set sent once.
    ASSERT_EQ(Agent.RequestCount(), 2);
    // An answer with an error status is an answer: no resend.
    EXPECT_EQ(Agent.Requests().back().Message.PduType, 0xA3);

    // Without the refused Oid(1), the list set succeeds.
    list.Varbinds.removeLast();
    EXPECT_TRUE(SendSetRequest(Agent.Target(), list));
    EXPECT_EQ(Agent.ValueOf(Oid(2)), "20");
}

TEST_F(AccessLayerTest, ListRequestOnSilenceSendsFourTimes)
{
    Agent.SetResponder(TFakeAgent::Silent());
    QStringList results{"kept"};
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(SendGetRequest(Agent.Target(), Request(10), results, ResultLinePerValue));
    // Measured by the caller, whose waits a loaded machine can only lengthen:
    // every attempt waited its time-out and the pause came between them.
    EXPECT_GE(clock.elapsed(), 4 * TestTimeoutMs + 3 * ListResendPauseMs - 20);
    // A failed list request leaves earlier results in place.
    EXPECT_EQ(results, QStringList{"kept"});

    const auto requests = Agent.Requests();
    ASSERT_EQ(requests.size(), 4u);
    for (size_t i = 1; i < requests.size(); ++i) {
        // A resend is the same datagram from the same socket.
        EXPECT_EQ(requests[i].Raw, requests[0].Raw);
        EXPECT_EQ(requests[i].FromPort, requests[0].FromPort);
    }
    // Request IDs start at 1, and 0xA0 is the get PDU.
    EXPECT_EQ(requests[0].Message.RequestId, 1);
    EXPECT_EQ(requests[0].Message.PduType, 0xA0);
    EXPECT_EQ(requests[0].Message.VarbindCount(), 10);
}

TEST_F(AccessLayerTest, ListReplyWithFewerVariablesIsResentThenFails)
{
    // A reply carrying fewer variables than asked for counts as a failure and is resent: four
    // sends, with three pauses between them.
    Agent.SetResponder(Agent.FewerVarbinds());
    QStringList results{"kept"};
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(SendGetRequest(Agent.Target(), Request(3), results, ResultLinePerValue));
    EXPECT_GE(clock.elapsed(), 3 * ListResendPauseMs - 20);
    EXPECT_EQ(results, QStringList{"kept"});
    EXPECT_EQ(Agent.RequestCount(), 4);
}

TEST_F(AccessLayerTest, ListRequestSucceedsOnALaterSend)
{
    // The first two replies lack a variable and the third is complete, so the request succeeds
    // after three sends.
    Agent.SetResponder([this](const TSNMPRec& request, int number) {
        TSNMPRec reply = Agent.Answer(request);
        if (number < 2)
            reply.Varbinds.removeLast();
        return std::vector<TFakeReply>{{reply.Encode(), 0}};
    });
    QStringList results;
    EXPECT_TRUE(SendGetRequest(Agent.Target(), Request(3), results, ResultLinePerValue));
    EXPECT_EQ(results, QStringList({"1", "2", "3"}));
    EXPECT_EQ(Agent.RequestCount(), 3);
}

TEST_F(AccessLayerTest, ResultModes)
{
    struct Case
    {
        int mode;
        int count;
        QStringList lines;
    };
    // Results are appended after "old". ResultLinePerValue adds a line per value and ResultOneLine
    // adds one comma-joined line. Modes 0 and 7 add nothing, yet the call still succeeds.
    const Case cases[] = {
        {ResultLinePerValue, 3, {"old", "1", "2", "3"}},
        {ResultOneLine, 3, {"old", "1,2,3"}},
        {ResultOneLine, 1, {"old", "1"}},
        {0, 3, {"old"}},
        {7, 3, {"old"}},
    };
    for (const Case& c : cases) {
        QStringList results{"old"};
        EXPECT_TRUE(TDeviceBase().GetMany(Agent.Target(), Request(c.count), c.mode, results));
        EXPECT_EQ(results, c.lines) << c.mode << " " << c.count;
    }
}

TEST_F(AccessLayerTest, MibLists)
{
    TMibList list;
    for (int i = 1; i <= 10; ++i)
        AddMibToList(Oid(i), list);
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list[0].Text, Oid(1));
    EXPECT_EQ(list[0].Mib.ValueType, 0x05);
    QStringList results;
    EXPECT_TRUE(GetMibList(list, "public", Agent.Target(), results));
    EXPECT_EQ(results.size(), 10);
    EXPECT_EQ(results.last(), "10");
    EXPECT_EQ(Agent.Requests().back().Message.Community, "public");

    TMibList sets;
    // Unlike AddMibToList, each entry carries its value and type, which the set uses.
    AddMibValueToList(Oid(4), "44", 0x02, sets);
    AddMibValueToList(Oid(5), "text", 0x04, sets);
    EXPECT_TRUE(SetMibList(sets, "private", Agent.Target()));
    EXPECT_EQ(Agent.ValueOf(Oid(4)), "44");
    EXPECT_EQ(Agent.ValueOf(Oid(5)), "text");
    EXPECT_EQ(Agent.Requests().back().Message.PduType, 0xA3);
    EXPECT_EQ(Agent.Requests().back().Message.Community, "private");

    // An empty list sends a request without variables; an empty reply is a success.
    Agent.ClearRequests();
    results = QStringList{"old"};
    EXPECT_TRUE(GetMibList({}, "public", Agent.Target(), results));
    // An empty reply adds no lines.
    EXPECT_EQ(results, QStringList{"old"});
    ASSERT_EQ(Agent.RequestCount(), 1);
    EXPECT_EQ(Agent.Requests()[0].Message.VarbindCount(), 0);
}
