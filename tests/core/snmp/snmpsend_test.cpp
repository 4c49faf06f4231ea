/*
 * Tests the SNMP client's settings and its one-shot get, get-next and set calls against an
 * in-process fake agent. Each fixture test sets the timeout environment variable to 300 ms, sends
 * from any local address and preloads three variables in OID order; TearDown clears the variable
 * again. Per-test responders replace the agent's normal answering with wrong ids, wrong PDU types,
 * empty replies, late replies or silence. The tests check the returned flag, the output value or
 * OID, and what the agent recorded. Walks rely on EndOfWalkOid replacing the OID when a get-next
 * fails to move forward.
 */
#include "core/base/globals.h"
#include "core/snmp/snmpsend.h"
#include "tests/support/fakeagent.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

// Serves as the client timeout through the environment and as the lower bound for timed-out calls,
// with 5 ms of slack for timer granularity.
constexpr int TestTimeoutMs = 300;
// The second of the three preloaded OIDs, so a walk reaches it after 1.3.6.1.2.1.1.1.0.
const QString SysName = "1.3.6.1.2.1.1.5.0";

class SnmpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the test body runs so that every client created there starts with the short
        // timeout.
        qputenv("HALVEX_SNMP_TIMEOUT_MS", QByteArray::number(TestTimeoutMs));
        LocalIP = "0.0.0.0";
        // Exactly these three variables, in this order, are what WalkEndsAtNoSuchName expects to
        // see.
        Agent.SetValue("1.3.6.1.2.1.1.1.0", "Fake agent", 0x04);
        Agent.SetValue(SysName, "node-a", 0x04);
        Agent.SetValue("1.3.6.1.2.1.1.7.0", "72", 0x02);
    }
    void TearDown() override { qunsetenv("HALVEX_SNMP_TIMEOUT_MS"); }

    // A responder that answers normally after sending the given datagrams.
    void AnswerAfter(std::function<std::vector<TFakeReply>(const TSNMPRec&)> before)
    {
        // The user's datagrams go out first and the agent's normal answer is appended last, so the
        // client must pass over everything ahead of the real reply.
        Agent.SetResponder([this, before](const TSNMPRec& request, int) {
            std::vector<TFakeReply> out = before(request);
            out.push_back({Agent.Answer(request).Encode(), 0});
            return out;
        });
    }

    TFakeAgent Agent;
};

// Builds a bare GetResponse (0xA2) that carries only the request's community and id. Tests then
// add varbinds to it or change one field to see whether the client still accepts it.
TSNMPRec ReplyTo(const TSNMPRec& request)
{
    TSNMPRec reply;
    reply.Community = request.Community;
    reply.PduType = 0xA2;
    reply.RequestId = request.RequestId;
    return reply;
}

} // namespace

// This is not a fixture test, so it clears both variables itself before checking the built-in
// defaults.
TEST(SnmpSettings, DefaultsAndEnvironment)
{
    qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
    qunsetenv("HALVEX_SNMP_PORT");
    EXPECT_EQ(SnmpDefaultTimeout(), 5000);
    EXPECT_EQ(SnmpDefaultPort(), "161");
    TSNMPSend client;
    EXPECT_EQ(client.Timeout, 5000);
    EXPECT_EQ(client.TargetPort, "161");
    EXPECT_EQ(client.ReplyFrom, "0.0.0.0");
    // The port is read from the environment on each call, so it changes without creating a new
    // client.
    qputenv("HALVEX_SNMP_PORT", "16100");
    EXPECT_EQ(SnmpDefaultPort(), "16100");
    qunsetenv("HALVEX_SNMP_PORT");
}

// Components are compared as numbers: 2 < 10 even though "2" sorts after "1" as text, and an OID
// sorts before its own extension.
TEST(SnmpSettings, CompareOidsIsNumeric)
{
    EXPECT_LT(CompareOids("1.3.6.1.2", "1.3.6.1.10"), 0);
    EXPECT_GT(CompareOids("1.3.6.2", "1.3.6.1.99"), 0);
    EXPECT_LT(CompareOids("1.3.6", "1.3.6.0"), 0);
    EXPECT_EQ(CompareOids("1.3.6.1", "1.3.6.1"), 0);
}

// The agent is asked twice, first by a hand-built client and then by SnmpSingleGet. That is why
// the test waits for two requests and inspects index 1.
TEST_F(SnmpClientTest, GetReturnsValueAndSource)
{
    TSNMPSend client;
    client.TargetHost = Agent.Target();
    client.Query.Community = "public";
    client.Query.PduType = 0xA0;
    client.Query.AddVarbind(SysName, "", 0x05);
    ASSERT_TRUE(client.SendQuery());
    EXPECT_EQ(client.Reply.ValueOf(SysName), "node-a");
    EXPECT_EQ(client.ReplyFrom, "127.0.0.1");

    // The value starts as "old" so the test can show it is overwritten.
    QString value = "old";
    EXPECT_TRUE(SnmpSingleGet(SysName, "public", Agent.Target(), value));
    EXPECT_EQ(value, "node-a");
    ASSERT_TRUE(Agent.WaitForRequests(2, 1000));
    EXPECT_EQ(Agent.Requests()[1].Message.PduType, 0xA0);
    EXPECT_EQ(Agent.Requests()[1].Message.Community, "public");
}

// The answer names 1.3.6.1.2.1.1.5 without the trailing .0. The client matches the OID text
// exactly, so the asked-for value counts as absent, yet the call still succeeds.
TEST_F(SnmpClientTest, GetOfOidAnsweredUnderAnotherTextIsEmpty)
{
    Agent.SetResponder([](const TSNMPRec& request, int) {
        TSNMPRec reply = ReplyTo(request);
        reply.AddVarbind("1.3.6.1.2.1.1.5", "other", 0x04);
        return std::vector<TFakeReply>{{reply.Encode(), 0}};
    });
    QString value = "old";
    EXPECT_TRUE(SnmpSingleGet(SysName, "public", Agent.Target(), value));
    EXPECT_EQ(value, "");
}

// This OID is not among the agent's values, and the call still reports success.
TEST_F(SnmpClientTest, GetAnsweredWithErrorStatusStillSucceeds)
{
    QString value;
    EXPECT_TRUE(SnmpSingleGet("1.3.6.1.9.9.9.0", "public", Agent.Target(), value));
    EXPECT_EQ(value, ""); // the agent echoes the NULL it was asked
}

// Each call replaces oid with the next OID. The cap of 10 rounds ends a walk that never reaches
// EndOfWalkOid.
TEST_F(SnmpClientTest, WalkEndsAtNoSuchName)
{
    QString oid = "1.3.6.1.2.1.1";
    QString value;
    QStringList seen;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(SnmpSingleGetNext(oid, "public", Agent.Target(), value));
        if (oid == EndOfWalkOid)
            break;
        seen << oid + '=' + value;
    }
    EXPECT_EQ(oid, EndOfWalkOid);
    EXPECT_EQ(seen, QStringList({"1.3.6.1.2.1.1.1.0=Fake agent", "1.3.6.1.2.1.1.5.0=node-a",
                                 "1.3.6.1.2.1.1.7.0=72"}));
    // A new client's get-next goes out with request id 2.
    EXPECT_EQ(Agent.Requests().front().Message.RequestId, 2);
    // 0xA1 is the get-next PDU type.
    EXPECT_EQ(Agent.Requests().front().Message.PduType, 0xA1);
}

// Each answer is not after the asked-for SysName: one is equal, one is earlier, and one is a
// prefix that sorts first under CompareOids. In every case the walk must end.
TEST_F(SnmpClientTest, GetNextThatDoesNotAdvanceEndsTheWalk)
{
    const QString cases[] = {"1.3.6.1.2.1.1.5.0", "1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1"};
    for (const QString& answered : cases) {
        Agent.SetResponder([answered](const TSNMPRec& request, int) {
            TSNMPRec reply = ReplyTo(request);
            reply.AddVarbind(answered, "same", 0x04);
            return std::vector<TFakeReply>{{reply.Encode(), 0}};
        });
        QString oid = SysName;
        QString value;
        EXPECT_TRUE(SnmpSingleGetNext(oid, "public", Agent.Target(), value));
        EXPECT_EQ(oid, EndOfWalkOid) << answered.toStdString();
    }
}

// With no reply the call fails after the full timeout, leaves oid as it was and clears value.
TEST_F(SnmpClientTest, GetNextWithoutReplyKeepsOidAfterTimeout)
{
    Agent.SetResponder(TFakeAgent::Silent());
    QString oid = SysName;
    QString value = "old";
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(SnmpSingleGetNext(oid, "public", Agent.Target(), value));
    EXPECT_GE(clock.elapsed(), TestTimeoutMs - 5);
    EXPECT_EQ(oid, SysName);
    EXPECT_EQ(value, "");
}

// A reply with no varbinds counts as success but yields no next OID, so oid stays and value is
// cleared.
TEST_F(SnmpClientTest, GetNextReplyWithoutVariablesKeepsOid)
{
    Agent.SetResponder([](const TSNMPRec& request, int) {
        return std::vector<TFakeReply>{{ReplyTo(request).Encode(), 0}};
    });
    QString oid = SysName;
    QString value = "old";
    EXPECT_TRUE(SnmpSingleGetNext(oid, "public", Agent.Target(), value));
    EXPECT_EQ(oid, SysName);
    EXPECT_EQ(value, "");
}

TEST_F(SnmpClientTest, SetAcceptedAndRefused)
{
    // The "private" community is used for sets. The agent's stored value is checked afterwards.
    EXPECT_TRUE(SnmpSingleSet(SysName, "private", Agent.Target(), "node-b", 0x04));
    EXPECT_EQ(Agent.ValueOf(SysName), "node-b");

    // An agent that refuses (badValue, readOnly, noSuchName) has not set anything.
    for (int status : {2, 3, 4, 5}) {
        // RefuseSet makes the agent answer sets of this OID with the given error status. Every
        // status must fail the call.
        Agent.RefuseSet(SysName, status);
        EXPECT_FALSE(SnmpSingleSet(SysName, "private", Agent.Target(), "node-c", 0x04)) << status;
    }
    EXPECT_EQ(Agent.ValueOf(SysName), "node-b");
}

// Only a GetResponse with the query's request id counts; everything else
// that arrives first is passed over.
TEST_F(SnmpClientTest, StrayDatagramsAreIgnored)
{
    // Ahead of the real answer come a reply with id + 1, a 0xA0 message with the right id, a trap
    // without id or community, a raw byte string and an empty datagram.
    AnswerAfter([](const TSNMPRec& request) {
        TSNMPRec wrongId = ReplyTo(request);
        wrongId.RequestId = request.RequestId + 1;
        wrongId.AddVarbind(SysName, "wrong id", 0x04);
        TSNMPRec wrongType = ReplyTo(request);
        wrongType.PduType = 0xA0;
        wrongType.AddVarbind(SysName, "wrong type", 0x04);
        TSNMPRec trap;
        trap.PduType = 0xA4;
        trap.AddVarbind(SysName, "trap", 0x04);
        return std::vector<TFakeReply>{{wrongId.Encode(), 0},
                                       {wrongType.Encode(), 0},
                                       {trap.Encode(), 0},
                                       {QByteArray("\x30\x05garbage", 9), 0},
                                       {QByteArray(), 0}};
    });
    QString value;
    EXPECT_TRUE(SnmpSingleGet(SysName, "public", Agent.Target(), value));
    EXPECT_EQ(value, "node-a");
}

// Both replies carry an id 100 above the request's, so neither is accepted and the set waits out
// the whole timeout.
TEST_F(SnmpClientTest, OnlyWrongRepliesMeanTimeout)
{
    Agent.SetResponder([](const TSNMPRec& request, int) {
        TSNMPRec reply = ReplyTo(request);
        reply.RequestId = request.RequestId + 100;
        reply.AddVarbind(SysName, "late", 0x04);
        return std::vector<TFakeReply>{{reply.Encode(), 0}, {reply.Encode(), 50}};
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(SnmpSingleSet(SysName, "private", Agent.Target(), "x", 0x04));
    EXPECT_GE(clock.elapsed(), TestTimeoutMs - 5);
}

// The answer comes 150 ms after the client's timeout, so the get fails and value is cleared.
TEST_F(SnmpClientTest, LateReplyIsTooLate)
{
    Agent.SetResponder(Agent.Late(TestTimeoutMs + 150));
    QString value = "old";
    EXPECT_FALSE(SnmpSingleGet(SysName, "public", Agent.Target(), value));
    EXPECT_EQ(value, "");
}

TEST_F(SnmpClientTest, RequestsLeaveFromLocalIP)
{
    LocalIP = "127.0.0.3";
    QString value;
    ASSERT_TRUE(SnmpSingleGet(SysName, "public", Agent.Target(), value));
    LocalIP = "0.0.0.0";
    ASSERT_TRUE(SnmpSingleGet(SysName, "public", Agent.Target(), value));
    ASSERT_EQ(Agent.RequestCount(), 2);
    EXPECT_EQ(Agent.Requests()[0].From, "127.0.0.3");
    EXPECT_EQ(Agent.Requests()[1].From, "127.0.0.1");
}

// The cases are an empty host, port 0, port 70000 (above 65535) and a non-numeric port. Each must
// fail before anything is sent, well inside the timeout.
TEST_F(SnmpClientTest, BadTargetFailsAtOnce)
{
    QString value;
    for (const QString& host : {QString(""), QString("127.0.0.1:0"), QString("127.0.0.1:70000"),
                                QString("127.0.0.1:x")}) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(SnmpSingleGet(SysName, "public", host, value)) << host.toStdString();
        EXPECT_LT(clock.elapsed(), TestTimeoutMs);
    }
    EXPECT_EQ(Agent.RequestCount(), 0);
}

// Address() has no port, so the port comes from TargetPort instead of from the host text that
// Target() gives.
TEST_F(SnmpClientTest, TargetPortIsUsedWithoutPortInHost)
{
    TSNMPSend client;
    client.TargetHost = Agent.Address();
    client.TargetPort = QString::number(Agent.Port());
    client.Query.PduType = 0xA0;
    client.Query.AddVarbind(SysName, "", 0x05);
    ASSERT_TRUE(client.SendQuery());
    EXPECT_EQ(client.Reply.ValueOf(SysName), "node-a");
}
