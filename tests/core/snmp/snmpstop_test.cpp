/*
 * Tests that SNMP calls, SNMP pauses and ICMP pings return promptly once their std::stop_token is
 * requested. The fixture's agent is silent by default and the timeout is set to 5000 ms, so a call
 * ends only through a stop. StopDuring runs the call on another thread, waits until the agent has
 * seen its request, requests the stop and measures the time to return. The tests hand tokens over
 * as an argument, as a client or device Stop field, and through a thread-wide TSnmpStopScope. They
 * check that a stopped call fails, sends nothing more and, when stopped beforehand, sends nothing
 * at all.
 */
#include "core/base/globals.h"
#include "core/snmp/devicebase.h"
#include "core/snmp/pinger.h"
#include "core/snmp/snmpsend.h"
#include "core/snmp/snmpstop.h"
#include "tests/support/fakeagent.h"
#include "tests/support/icmp.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <functional>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Long enough that an unstopped call plainly shows.
constexpr int SilentTimeoutMs = 5000;
// A stopped call returns within this of the stop request.
constexpr qint64 StopBoundMs = 250;
const QString SysName = "1.3.6.1.2.1.1.5.0";

// Its Ping returns true for any host without sending anything. SilentSingleRequestsEndAtOnce
// installs it through TScopedPinger.
class AnswersAtOnce : public IPinger
{
public:
    bool Ping(const QString&, int) override { return true; }
};

class SnmpStopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LocalIP = "0.0.0.0";
        Agent.SetValue(SysName, "node-a", 0x04);
        Agent.SetResponder(TFakeAgent::Silent());
    }
    void TearDown() override { qunsetenv("HALVEX_SNMP_TIMEOUT_MS"); }

    // This only sets the environment, and TearDown clears it again.
    static void UseTimeout(int ms) { qputenv("HALVEX_SNMP_TIMEOUT_MS", QByteArray::number(ms)); }

    // Runs call on another thread, requests stop once the agent has seen
    // requestsBeforeStop requests (plus delayMs), and returns the call's
    // result and the milliseconds from the stop request to its return.
    std::pair<bool, qint64> StopDuring(const std::function<bool(std::stop_token)>& call,
                                       int requestsBeforeStop = 1, int delayMs = 50)
    {
        // result.get() waits for the call's thread before StopDuring returns, so the locals
        // captured by reference stay alive.
        std::stop_source source;
        QElapsedTimer sinceStop;
        auto result = std::async(std::launch::async, [&] { return call(source.get_token()); });
        // Waiting for the request means the stop lands while the call waits for a reply, not
        // before it sends.
        EXPECT_TRUE(Agent.WaitForRequests(requestsBeforeStop, SilentTimeoutMs));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        // The timer starts just before request_stop, so the measured time covers only the stop up
        // to the return.
        sinceStop.start();
        source.request_stop();
        const bool ok = result.get();
        return {ok, sinceStop.elapsed()};
    }

    TFakeAgent Agent;
};

} // namespace

// Every way of handing a call its token ends a silent device's wait at
// once, as a failure, and no further attempt goes out.
TEST_F(SnmpStopTest, SilentSingleRequestsEndAtOnce)
{
    // A call that ignored the stop would run to 5000 ms, far beyond StopBoundMs.
    UseTimeout(SilentTimeoutMs);
    TScopedPinger pinger(std::make_shared<AnswersAtOnce>());
    const QString host = Agent.Target();
    struct Case
    {
        const char* name;
        std::function<bool(std::stop_token)> call;
    };
    const std::vector<Case> cases = {
        {"get, token given",
         [&](std::stop_token stop) {
             QString value = "old";
             const bool ok = SnmpSingleGet(SysName, "public", host, value, stop);
             // The case counts as passed only if the call returned false and also cleared value.
             return ok || !value.isEmpty();
         }},
        {"client field",
         [&](std::stop_token stop) {
             TSNMPSend client;
             client.TargetHost = host;
             client.Stop = stop;
             client.Query.Community = "public";
             client.Query.PduType = 0xA0;
             client.Query.AddVarbind(SysName, QString(), 0x05);
             return client.SendQuery();
         }},
        {"set with retries",
         [&](std::stop_token stop) {
             return SetOidValue(SysName, "private", host, "x", 0x04, stop);
         }},
        {"get-next with retries",
         [&](std::stop_token stop) {
             QString oid = "1.3.6.1.2.1.1";
             QString value;
             const bool ok = GetNextOidValue(oid, "public", host, value, stop);
             // A stopped get-next must also leave oid untouched.
             return ok || oid != "1.3.6.1.2.1.1";
         }},
        {"device field",
         [&](std::stop_token stop) {
             TDeviceBase device;
             device.Stop = stop;
             QString value = "old";
             const bool ok = device.GetWithRetry(SysName, "public", host, value);
             return ok || !value.isEmpty();
         }},
        {"thread's scope",
         [&](std::stop_token stop) {
             TSnmpStopScope scope(stop);
             QString value;
             return GetOidValue(SysName, "public", host, value);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the agent's record for each case makes RequestCount count only this case's
        // requests.
        Agent.ClearRequests();
        const auto [ok, ms] = StopDuring(c.call);
        EXPECT_FALSE(ok);
        EXPECT_LT(ms, StopBoundMs);
        // The pause gives any resend time to reach the agent. A count of one shows that the stop
        // also ended the retries.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(Agent.RequestCount(), 1);
    }
}

// With a token stopped in advance, nothing is sent. value is cleared, GetMany leaves results as
// they were, and all three calls finish within 100 ms.
TEST_F(SnmpStopTest, StoppedBeforehandSendsNothing)
{
    UseTimeout(SilentTimeoutMs);
    std::stop_source source;
    source.request_stop();
    QElapsedTimer clock;
    clock.start();
    QString value = "old";
    EXPECT_FALSE(SnmpSingleGet(SysName, "public", Agent.Target(), value, source.get_token()));
    EXPECT_TRUE(value.isEmpty());
    value = "old";
    TDeviceBase device;
    device.Stop = source.get_token();
    EXPECT_FALSE(device.GetWithRetry(SysName, "public", Agent.Target(), value));
    EXPECT_TRUE(value.isEmpty());
    QStringList results{"kept"};
    TSNMPRec request;
    request.Community = "public";
    request.AddVarbind(SysName, QString(), 0x05);
    EXPECT_FALSE(device.GetMany(Agent.Target(), request, ResultLinePerValue, results));
    EXPECT_EQ(results, QStringList{"kept"});
    EXPECT_LT(clock.elapsed(), 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Agent.RequestCount(), 0);
}

// A list get stopped in the 300 ms pause before a resend: no resend.
TEST_F(SnmpStopTest, ListGetStopsBetweenResends)
{
    // With a 40 ms wait, the stop comes 60 ms into the ListResendPauseMs pause. After the stop,
    // the test waits one more pause plus 100 ms to prove no third send follows.
    constexpr int ShortTimeoutMs = 40;
    UseTimeout(ShortTimeoutMs);
    TSNMPRec request;
    request.Community = "public";
    request.AddVarbind(SysName, QString(), 0x05);
    QStringList results{"kept"};
    // The second send's wait ends 40 ms after it; the stop comes 100 ms after
    // it, inside the pause before the third.
    const auto [ok, ms] = StopDuring(
        [&](std::stop_token stop) {
            TDeviceBase device;
            device.Stop = stop;
            return device.GetMany(Agent.Target(), request, ResultLinePerValue, results);
        },
        2, 100);
    EXPECT_FALSE(ok);
    EXPECT_LT(ms, 100);
    EXPECT_EQ(results, QStringList{"kept"});
    std::this_thread::sleep_for(std::chrono::milliseconds(ListResendPauseMs + 100));
    EXPECT_EQ(Agent.RequestCount(), 2);
}

// The token only ends waits: an answer that comes is taken as always.
TEST_F(SnmpStopTest, UnstoppedTokenChangesNothing)
{
    UseTimeout(1000);
    // A null responder restores the agent's normal answering.
    Agent.SetResponder(nullptr);
    std::stop_source source;
    QString value;
    EXPECT_TRUE(SnmpSingleGet(SysName, "public", Agent.Target(), value, source.get_token()));
    EXPECT_EQ(value, "node-a");
}

// CurrentSnmpStop is per thread. Scopes stack, and each restores the token it replaced; a default
// token has no stop state.
TEST(SnmpStopScope, NestsAndRestores)
{
    EXPECT_FALSE(CurrentSnmpStop().stop_possible());
    std::stop_source outer;
    std::stop_source inner;
    {
        TSnmpStopScope a(outer.get_token());
        EXPECT_EQ(CurrentSnmpStop(), outer.get_token());
        {
            TSnmpStopScope b(inner.get_token());
            EXPECT_EQ(CurrentSnmpStop(), inner.get_token());
            // A token given to the call itself wins over the thread's.
            EXPECT_EQ(EffectiveSnmpStop(outer.get_token()), outer.get_token());
            // An empty argument falls back to the innermost scope's token.
            EXPECT_EQ(EffectiveSnmpStop({}), inner.get_token());
        }
        EXPECT_EQ(CurrentSnmpStop(), outer.get_token());
        // Other threads keep their own (none).
        std::thread([] { EXPECT_FALSE(CurrentSnmpStop().stop_possible()); }).join();
    }
    EXPECT_FALSE(CurrentSnmpStop().stop_possible());
}

// SnmpPause returns true when it runs its full length and false when a stop ends it. The 55 ms
// bound allows 5 ms of timer slack.
TEST(SnmpStopPause, EndsEarlyOnlyWhenStopped)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(SnmpPause(std::chrono::milliseconds(60), {}));
    EXPECT_GE(clock.elapsed(), 55);

    std::stop_source source;
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        source.request_stop();
    });
    clock.restart();
    EXPECT_FALSE(SnmpPause(std::chrono::milliseconds(5000), source.get_token()));
    // The stop comes at about 50 ms, so the 5000 ms pause must end within StopBoundMs after that.
    EXPECT_LT(clock.elapsed(), 50 + StopBoundMs);
}

TEST(SnmpStopPing, IcmpWaitEndsOnStop)
{
    // This test runs only where HALVEX_REQUIRE_ICMP lets it.
    HALVEX_REQUIRE_ICMP();
    std::stop_source source;
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        source.request_stop();
    });
    QElapsedTimer clock;
    clock.start();
    // TEST-NET-3 never answers (at most an at-once "no route").
    EXPECT_FALSE(TIcmpPinger().StoppablePing("203.0.113.1", 5000, source.get_token()));
    EXPECT_LT(clock.elapsed(), 50 + StopBoundMs);
}
