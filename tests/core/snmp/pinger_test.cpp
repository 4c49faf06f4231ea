/*
 * Checks TIcmpPinger on real addresses and the TScopedPinger override: loopback addresses answer,
 * an address that never replies fails within about its time-out, malformed addresses fail, and a
 * pinger installed for a scope is what CurrentPinger returns until the scope ends, after which an
 * ICMP pinger is current again.
 */
#include "core/snmp/pinger.h"
#include "tests/support/icmp.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class CountingPinger : public IPinger
{
public:
    // Counts each call; the result is always true because Calls is at least 1 after the increment.
    bool Ping(const QString&, int) override { return ++Calls > 0; }
    int Calls = 0;
};

} // namespace

TEST(IcmpPinger, LoopbackAnswersAndSilenceFails)
{
    HALVEX_REQUIRE_ICMP();
    TIcmpPinger pinger;
    EXPECT_TRUE(pinger.Ping("127.0.0.1", 2000));
    EXPECT_TRUE(pinger.Ping("127.0.0.5", 2000));
    // TEST-NET-3 never answers: either no route at once, or the time-out.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(pinger.Ping("203.0.113.1", 300));
    // Leaves slack above the 300 ms time-out while proving it was honoured.
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(IcmpPinger, BadAddressFails)
{
    TIcmpPinger pinger;
    EXPECT_FALSE(pinger.Ping("", 100));
    EXPECT_FALSE(pinger.Ping("not an address", 100));
}

TEST(IcmpPinger, InstalledPingerIsUsedAndRestored)
{
    auto fake = std::make_shared<CountingPinger>();
    {
        TScopedPinger scope(fake);
        EXPECT_EQ(CurrentPinger(), fake);
        EXPECT_TRUE(CurrentPinger()->Ping("10.0.0.1", 1));
        EXPECT_EQ(fake->Calls, 1);
    }
    EXPECT_NE(CurrentPinger(), fake);
    EXPECT_NE(dynamic_cast<TIcmpPinger*>(CurrentPinger().get()), nullptr);
}
