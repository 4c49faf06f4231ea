// Our client against real agents: snmpsim serving the test device data and
// net-snmp's snmpd.
#include "core/base/globals.h"
#include "core/snmp/devicebase.h"
#include "core/snmp/snmpsend.h"
#include "tests/support/agentprocess.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Prefix of one table column in the simulator's data; WalkToTheEnd and ListGetOfTenObjects expect
// row n to hold ten times n, so Table + "3" reads "30".
const QString Table = "1.3.6.1.4.1.39652.1.1.1.1.2.";

// Every OID and value of the walk from start while inside start's subtree.
QStringList Walk(const QString& start, const QString& community, const QString& host,
                 QString* lastOid = nullptr)
{
    QStringList out;
    QString oid = start;
    QString value;
    // The guard caps a walk at 200 requests so an agent that never leaves the subtree cannot hang
    // the test; on that path lastOid gets the last OID still inside the subtree.
    for (int guard = 0; guard < 200; ++guard) {
        // The loop relies on GetNextOidValue replacing oid with the next OID; a failure ends the
        // walk with "failed" appended and leaves lastOid untouched.
        if (!GetNextOidValue(oid, community, host, value))
            return out << "failed";
        // Matching start plus a dot keeps siblings apart, so walking "1.3.6.1.2.1.1" stops at
        // "1.3.6.1.2.1.10"; the first OID outside the subtree is not listed.
        if (!oid.startsWith(start + '.'))
            break;
        out << oid + '=' + value;
    }
    // Here oid is the first OID past the subtree, or the end-of-walk OID the client reports when
    // the agent has nothing further.
    if (lastOid)
        *lastOid = oid;
    return out;
}

class AgentsEnvironment : public ::testing::Test
{
protected:
    // Suite-wide reply time-out the client reads from the environment; a test that lowers it must
    // put 2000 back afterwards.
    static void SetUpTestSuite() { qputenv("HALVEX_SNMP_TIMEOUT_MS", "2000"); }
    static void TearDownTestSuite() { qunsetenv("HALVEX_SNMP_TIMEOUT_MS"); }
    // Reset before every test so each one binds its client socket on any local address.
    void SetUp() override { LocalIP = "0.0.0.0"; }
};

class SnmpsimInterop : public AgentsEnvironment
{
protected:
    // This hides the base's SetUpTestSuite, so the base one is called explicitly before the
    // simulator starts.
    static void SetUpTestSuite()
    {
        AgentsEnvironment::SetUpTestSuite();
        // One simulator for this suite alone: its writecache is shared by
        // every data file it serves.
        Sim = std::make_unique<SnmpSimulator>(std::vector<SnmpSimulator::Data>{
            {"tests/data/snmp/public.snmprec", {}}, {"tests/data/snmp/private.snmprec", {}}});
    }
    static void TearDownTestSuite()
    {
        // Stops the simulator before the base clears the time-out, the reverse of SetUpTestSuite.
        Sim.reset();
        AgentsEnvironment::TearDownTestSuite();
    }
    void SetUp() override
    {
        AgentsEnvironment::SetUp();
        // Fails each test at once, with the reason given, when the simulator did not come up.
        ASSERT_TRUE(Sim->Ready()) << Sim->Error().toStdString();
    }
    static inline std::unique_ptr<SnmpSimulator> Sim;
};

class NetSnmpInterop : public AgentsEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        AgentsEnvironment::SetUpTestSuite();
        Agent = std::make_unique<NetSnmpAgent>();
    }
    static void TearDownTestSuite()
    {
        Agent.reset();
        AgentsEnvironment::TearDownTestSuite();
    }
    void SetUp() override
    {
        AgentsEnvironment::SetUp();
        ASSERT_TRUE(Agent->Ready()) << Agent->Error().toStdString();
    }
    static inline std::unique_ptr<NetSnmpAgent> Agent;
};

} // namespace

TEST_F(SnmpsimInterop, GetValuesOfEachType)
{
    struct Case
    {
        QString oid;
        QString value;
    };
    const Case cases[] = {
        {"1.3.6.1.2.1.1.1.0", "Test optical node"},
        {"1.3.6.1.2.1.1.2.0", "1.3.6.1.4.1.39652"},
        {"1.3.6.1.2.1.1.3.0", "123456"},
        {"1.3.6.1.2.1.1.7.0", "72"},
        // Octet strings arrive as their bytes (here GBK), one character each.
        {"1.3.6.1.4.1.39652.1.3.1.1.0", QString::fromLatin1("\xC9\xE8\xB1\xB8")},
        {"1.3.6.1.4.1.39652.1.3.1.2.0", "10.0.0.7"},
        {"1.3.6.1.4.1.39652.1.3.1.3.0", "4294967295"},
    };
    for (const Case& c : cases) {
        QString value;
        // A fresh TDeviceBase per case, so nothing from one read carries into the next.
        EXPECT_TRUE(TDeviceBase().GetWithRetry(c.oid, "public", Sim->Target(), value));
        EXPECT_EQ(value, c.value) << c.oid.toStdString();
    }
}

TEST_F(SnmpsimInterop, WalkToTheEnd)
{
    QString last;
    const QStringList walked = Walk("1.3.6.1.4.1.39652", "public", Sim->Target(), &last);
    // Thirteen objects under the subtree; the first ten are table rows 1 to 10, so walked[9] is
    // row 10.
    ASSERT_EQ(walked.size(), 13) << walked.join(' ').toStdString();
    EXPECT_EQ(walked.first(), Table + "1=10");
    EXPECT_EQ(walked[9], Table + "10=100");
    // The agent's last object: noSuchName turns into the end-of-walk OID.
    EXPECT_EQ(last, EndOfWalkOid);
}

TEST_F(SnmpsimInterop, ListGetOfTenObjects)
{
    TSNMPRec request;
    request.Community = "public";
    for (int i = 1; i <= 10; ++i)
        request.AddVarbind(Table + QString::number(i), "", 0x05);
    QStringList results;
    // Ten null-valued GET varbinds in one request; both formats return the same values, one list
    // entry each or joined by commas in a single entry.
    ASSERT_TRUE(SendGetRequest(Sim->Target(), request, results, ResultLinePerValue));
    EXPECT_EQ(results, QStringList({"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
    results.clear();
    ASSERT_TRUE(SendGetRequest(Sim->Target(), request, results, ResultOneLine));
    EXPECT_EQ(results, QStringList{"10,20,30,40,50,60,70,80,90,100"});
}

TEST_F(SnmpsimInterop, SetAcceptedAndRefused)
{
    // Written and read back with the private community, matching the private.snmprec data file.
    EXPECT_TRUE(SetOidValue("1.3.6.1.2.1.1.5.0", "private", Sim->Target(), "node-b", 0x04));
    QString value;
    EXPECT_TRUE(TDeviceBase().GetWithRetry("1.3.6.1.2.1.1.5.0", "private", Sim->Target(), value));
    EXPECT_EQ(value, "node-b");

    TSNMPRec list;
    list.Community = "private";
    list.AddVarbind(Table + "1", "11", 0x02);
    list.AddVarbind(Table + "2", "22", 0x02);
    // Both varbinds go in one SET request; row 2 reading 22 shows the second was applied.
    EXPECT_TRUE(SendSetRequest(Sim->Target(), list));
    EXPECT_TRUE(TDeviceBase().GetWithRetry(Table + "2", "private", Sim->Target(), value));
    EXPECT_EQ(value, "22");

    // Read-only objects: the simulator answers noSuchName, which is a failure.
    EXPECT_FALSE(SetOidValue("1.3.6.1.2.1.1.1.0", "private", Sim->Target(), "x", 0x04));
    // The list still holds rows 1 and 2, so this request carries three varbinds and row 3 makes
    // the whole request fail.
    list.AddVarbind(Table + "3", "33", 0x02);
    EXPECT_FALSE(SendSetRequest(Sim->Target(), list));
}

TEST_F(SnmpsimInterop, UnknownCommunityGetsNoAnswer)
{
    // An unanswered request waits out the full time-out, so it is cut to 200 ms here and restored
    // at the end.
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "200");
    QString value = "old";
    EXPECT_FALSE(SnmpSingleGet("1.3.6.1.2.1.1.1.0", "nobody", Sim->Target(), value));
    // A failed read clears the caller's value instead of leaving "old".
    EXPECT_EQ(value, "");
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "2000");
}

TEST_F(NetSnmpInterop, GetAndWalkTheSystemGroup)
{
    QString value;
    EXPECT_TRUE(TDeviceBase().GetWithRetry("1.3.6.1.2.1.1.6.0", "public", Agent->Target(), value));
    EXPECT_EQ(value, "test bench");

    QString last;
    const QStringList walked = Walk("1.3.6.1.2.1.1", "public", Agent->Target(), &last);
    // Only a lower bound, since the size of the system group depends on the agent.
    ASSERT_GE(walked.size(), 8) << walked.join(' ').toStdString();
    EXPECT_TRUE(walked.first().startsWith("1.3.6.1.2.1.1.1.0=")) << walked.first().toStdString();
    // The view ends with the system group, so v1 answers noSuchName there.
    EXPECT_EQ(last, EndOfWalkOid);
}

TEST_F(NetSnmpInterop, ListGetOfTenObjects)
{
    TSNMPRec request;
    request.Community = "public";
    // Seven scalars, skipping 7, plus three table cells make ten varbinds; results keep request
    // order.
    for (int i : {1, 2, 3, 4, 5, 6, 8})
        request.AddVarbind(QStringLiteral("1.3.6.1.2.1.1.%1.0").arg(i), "", 0x05);
    request.AddVarbind("1.3.6.1.2.1.1.9.1.2.1", "", 0x05);
    request.AddVarbind("1.3.6.1.2.1.1.9.1.2.2", "", 0x05);
    request.AddVarbind("1.3.6.1.2.1.1.9.1.3.1", "", 0x05);
    QStringList results;
    ASSERT_TRUE(SendGetRequest(Agent->Target(), request, results, ResultLinePerValue));
    ASSERT_EQ(results.size(), 10);
    // Index 5 is the sixth varbind, 1.3.6.1.2.1.1.6.0, the same object read as "test bench" above.
    EXPECT_EQ(results[5], "test bench");
    EXPECT_TRUE(results[1].startsWith("1.3.6.1.4.1.")) << results[1].toStdString();
    // Index 7 is the eighth varbind, 1.3.6.1.2.1.1.9.1.2.1, whose value is an OID expected under
    // 1.3.6.1.6.3.
    EXPECT_TRUE(results[7].startsWith("1.3.6.1.6.3.")) << results[7].toStdString();
}

TEST_F(NetSnmpInterop, SetAcceptedAndRefused)
{
    EXPECT_TRUE(SetOidValue("1.3.6.1.2.1.1.5.0", "private", Agent->Target(), "halvex-test", 0x04));
    QString value;
    // Set with private and read back with public, so both communities see the same object.
    EXPECT_TRUE(TDeviceBase().GetWithRetry("1.3.6.1.2.1.1.5.0", "public", Agent->Target(), value));
    EXPECT_EQ(value, "halvex-test");

    // Fixed by the configuration, not writable, and a wrong type.
    EXPECT_FALSE(SetOidValue("1.3.6.1.2.1.1.6.0", "private", Agent->Target(), "x", 0x04));
    EXPECT_FALSE(SetOidValue("1.3.6.1.2.1.1.1.0", "private", Agent->Target(), "x", 0x04));
    // An integer (0x02) sent to an object that the list below writes as an octet string (0x04).
    EXPECT_FALSE(SetOidValue("1.3.6.1.2.1.1.4.0", "private", Agent->Target(), "5", 0x02));
    // The read-only community may not set at all.
    EXPECT_FALSE(SetOidValue("1.3.6.1.2.1.1.5.0", "public", Agent->Target(), "x", 0x04));

    TSNMPRec list;
    list.Community = "private";
    list.AddVarbind("1.3.6.1.2.1.1.4.0", "ops@example.net", 0x04);
    list.AddVarbind("1.3.6.1.2.1.1.6.0", "elsewhere", 0x04);
    // 1.3.6.1.2.1.1.6.0 is fixed by the configuration, so the list set fails and the read below
    // shows it kept "test bench".
    EXPECT_FALSE(SendSetRequest(Agent->Target(), list));
    EXPECT_TRUE(TDeviceBase().GetWithRetry("1.3.6.1.2.1.1.6.0", "public", Agent->Target(), value));
    EXPECT_EQ(value, "test bench");
}
