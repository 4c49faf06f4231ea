// The presence probes on a scripted link and the test's clock: the attempts,
// requests and pauses of one device, which answers count, the spacing of the
// first requests and a plant's worth of silent devices at once. Times are in
// microseconds.
#include "scriptedlink.h"

#include "core/alarm/presenceprobe.h"

#include <gtest/gtest.h>

#include <QHostAddress>

#include <map>
#include <set>

namespace {

using namespace std::chrono_literals;

constexpr long long Ms = 1000;
constexpr long long Spacing = TPresenceProbes::StartSpacing.count();

QString Host(int i)
{
    return QStringLiteral("10.%1.%2.%3").arg(2 + i / 62500).arg(i / 250 % 250).arg(i % 250 + 1);
}

TPresenceTarget Target(const QString& host)
{
    TPresenceTarget t;
    t.Resolved = ResolveDatagramPeer(host, QStringLiteral("161"), t.Peer);
    t.Community = QStringLiteral("0011aabb2233");
    t.Oid = QStringLiteral("1.3.6.1.4.1.39652.1.7");
    return t;
}

std::vector<TPresenceTarget> Targets(int count)
{
    std::vector<TPresenceTarget> targets;
    for (int i = 0; i < count; ++i)
        targets.push_back(Target(Host(i)));
    return targets;
}

struct TOutcome
{
    int Index;
    bool Answered;
    long long At; // since the link was made
};

std::vector<TOutcome> RunProbes(TScriptedLink& link, TFakeClock& clock,
                                const std::vector<TPresenceTarget>& targets,
                                int bound = TPresenceProbes::MaxInFlight)
{
    std::vector<TOutcome> out;
    TPresenceProbes probes(link, clock, 5000, bound);
    probes.Run(targets, {}, [&](int index, bool answered) {
        out.push_back({index, answered, link.Elapsed().count()});
    });
    return out;
}

// The first request of every host, by the host's index.
std::vector<long long> FirstRequests(const TScriptedLink& link, int count)
{
    std::map<QString, long long> first;
    for (const auto& s : link.Sent())
        first.try_emplace(s.Host, s.At.count());
    std::vector<long long> times;
    for (int i = 0; i < count; ++i)
        times.push_back(first.count(Host(i)) ? first[Host(i)] : -1);
    return times;
}

const std::vector<long long> SilentTimes{0,          5000 * Ms,  10000 * Ms, 16000 * Ms, 21000 * Ms,
                                         26000 * Ms, 32000 * Ms, 37000 * Ms, 42000 * Ms};

TEST(PresenceProbes, SilentDeviceGetsThreeAttemptsOfThreeRequestsOneSecondApart)
{
    auto clock = std::make_shared<TFakeClock>();
    TScriptedLink link(clock, [](const QString&, int) { return std::nullopt; });
    const auto out = RunProbes(link, *clock, {Target("10.1.1.1")});
    EXPECT_EQ(link.TimesOf("10.1.1.1"), SilentTimes);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].Answered);
    EXPECT_EQ(out[0].At, 47000 * Ms);
    std::set<std::int32_t> ids;
    for (const auto& s : link.Sent()) {
        EXPECT_EQ(s.Request.PduType, Asn1::GetNextRequest);
        EXPECT_EQ(s.Request.Community, QStringLiteral("0011aabb2233"));
        ASSERT_EQ(s.Request.VarbindCount(), 1);
        EXPECT_EQ(s.Request.Varbinds[0].Oid, QStringLiteral("1.3.6.1.4.1.39652.1.7"));
        ids.insert(s.Request.RequestId);
    }
    EXPECT_EQ(ids.size(), 9u); // every request its own id
}

// The device answers the nth request it is sent (0: none); every request
// of the probe up to that one goes out, at the times of a silent device.
TEST(PresenceProbes, AnAnswerToAnyOfTheNineRequestsCounts)
{
    struct Case
    {
        int AnswersNth;
        bool Answered;
        long long Done;
    };
    for (const Case c :
         {Case{1, true, 20 * Ms}, Case{2, true, 5020 * Ms}, Case{3, true, 10020 * Ms},
          Case{4, true, 16020 * Ms}, Case{7, true, 32020 * Ms}, Case{9, true, 42020 * Ms},
          Case{0, false, 47000 * Ms}}) {
        SCOPED_TRACE(c.AnswersNth);
        auto clock = std::make_shared<TFakeClock>();
        TScriptedLink link(clock, [&](const QString&, int nth) -> std::optional<TScriptedReply> {
            if (nth == c.AnswersNth)
                return TScriptedReply{20ms};
            return std::nullopt;
        });
        const auto out = RunProbes(link, *clock, {Target("10.1.1.1")});
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].Answered, c.Answered);
        EXPECT_EQ(out[0].At, c.Done);
        const std::size_t sent = c.AnswersNth ? std::size_t(c.AnswersNth) : 9;
        EXPECT_EQ(link.TimesOf("10.1.1.1"),
                  std::vector<long long>(SilentTimes.begin(), SilentTimes.begin() + long(sent)));
    }
}

// Only a GetResponse to the request under way, from the device asked,
// answers it. The first device's odd reply to its first request: another
// id (the second device's request under way, so the id matches but the
// source does not), another source (the second device's address), or the
// right one after the time-out, when the next request is under way. Neither
// device counts as answering.
TEST(PresenceProbes, AnswersFromAWrongSourceOrWithAStaleIdNeverCount)
{
    const quint32 second = QHostAddress(QStringLiteral("10.1.1.99")).toIPv4Address();
    for (const TScriptedReply odd : {TScriptedReply{10ms, 1, 0}, TScriptedReply{10ms, 0, second},
                                     TScriptedReply{5500ms, 0, 0}}) {
        SCOPED_TRACE(odd.Delay.count());
        auto clock = std::make_shared<TFakeClock>();
        TScriptedLink link(clock,
                           [&](const QString& host, int nth) -> std::optional<TScriptedReply> {
                               if (host == QStringLiteral("10.1.1.1") && nth == 1)
                                   return odd;
                               return std::nullopt;
                           });
        const auto out = RunProbes(link, *clock, {Target("10.1.1.1"), Target("10.1.1.99")});
        ASSERT_EQ(out.size(), 2u);
        EXPECT_FALSE(out[0].Answered);
        EXPECT_FALSE(out[1].Answered);
        EXPECT_EQ(link.TimesOf("10.1.1.1").size(), 9u);
        EXPECT_EQ(link.TimesOf("10.1.1.99").size(), 9u);
    }
}

// A kind that is not watched is silent without a request; an address that
// does not resolve fails each request at once but keeps the pauses.
TEST(PresenceProbes, UnwatchedAndUnresolvedDevices)
{
    auto clock = std::make_shared<TFakeClock>();
    TScriptedLink link(clock, [](const QString&, int) { return TScriptedReply{1ms}; });
    TPresenceTarget unwatched = Target("10.1.1.1");
    unwatched.Watched = false;
    TPresenceTarget unresolved = Target("10.1.1.2");
    unresolved.Resolved = false;
    const auto out = RunProbes(link, *clock, {unwatched, unresolved, Target("10.1.1.3")});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].Index, 0);
    EXPECT_FALSE(out[0].Answered);
    EXPECT_EQ(out[0].At, 0);
    EXPECT_EQ(out[1].Index, 2);
    EXPECT_TRUE(out[1].Answered);
    EXPECT_EQ(out[1].At, Spacing + 1 * Ms);
    EXPECT_EQ(out[2].Index, 1);
    EXPECT_FALSE(out[2].Answered);
    EXPECT_EQ(out[2].At, 2000 * Ms);
    ASSERT_EQ(link.Sent().size(), 1u);
    EXPECT_EQ(link.Sent()[0].Host, QStringLiteral("10.1.1.3"));
}

// A plant's silent devices are all probed at once: each ends 47 s after its
// first request, and the first requests follow each other at the spacing,
// so the last of 20,000 ends about a second after the first.
TEST(PresenceProbes, TwentyThousandSilentDevicesEndInOnePass)
{
    auto clock = std::make_shared<TFakeClock>();
    TScriptedLink link(clock, [](const QString&, int) { return std::nullopt; });
    const int count = 20000;
    const auto out = RunProbes(link, *clock, Targets(count));
    ASSERT_EQ(out.size(), std::size_t(count));
    const std::vector<long long> first = FirstRequests(link, count);
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(first[std::size_t(i)], i * Spacing) << i;
        // Reported in the order they end, which is the list order here.
        ASSERT_EQ(out[std::size_t(i)].Index, i);
        ASSERT_FALSE(out[std::size_t(i)].Answered);
        ASSERT_EQ(out[std::size_t(i)].At, i * Spacing + 47000 * Ms) << i;
    }
    EXPECT_EQ(link.Sent().size(), std::size_t(9 * count));
    EXPECT_LT(link.Elapsed().count(), 49000 * Ms);
}

// More devices than the bound: a device beyond it waits for the first
// probe under way to end, and its first request still keeps the spacing.
TEST(PresenceProbes, DevicesBeyondTheBoundWaitForAProbeToEnd)
{
    auto clock = std::make_shared<TFakeClock>();
    TScriptedLink link(clock, [](const QString&, int) { return std::nullopt; });
    const int count = 7;
    const auto out = RunProbes(link, *clock, Targets(count), 4);
    ASSERT_EQ(out.size(), std::size_t(count));
    EXPECT_EQ(FirstRequests(link, count),
              (std::vector<long long>{0, Spacing, 2 * Spacing, 3 * Spacing, 47000 * Ms,
                                      47000 * Ms + Spacing, 47000 * Ms + 2 * Spacing}));
    EXPECT_EQ(link.Sent().size(), std::size_t(9 * count));
}

// The thread wakes late by varying amounts and answers wake it in the middle
// of a spacing: two first requests are never closer than the spacing, and
// a late start does not make the next one come early.
TEST(PresenceProbes, FirstRequestsNeverCloserThanTheSpacing)
{
    auto clock = std::make_shared<TFakeClock>();
    TScriptedLink link(clock, [](const QString&, int) { return TScriptedReply{13us}; });
    const std::vector<std::chrono::microseconds> late{0us, 170us, 3us, 49us, 0us, 71us, 1us};
    std::size_t wake = 0;
    link.SetLateness([&] { return late[wake++ % late.size()]; });
    const int count = 500;
    const auto out = RunProbes(link, *clock, Targets(count));
    ASSERT_EQ(out.size(), std::size_t(count));
    const std::vector<long long> first = FirstRequests(link, count);
    long long longest = 0;
    for (int i = 1; i < count; ++i) {
        const long long gap = first[std::size_t(i)] - first[std::size_t(i - 1)];
        ASSERT_GE(gap, Spacing) << i;
        longest = std::max(longest, gap);
    }
    EXPECT_GT(longest, Spacing); // the late wakes did delay some starts
    for (const TOutcome& o : out)
        EXPECT_TRUE(o.Answered);
}

// A stop ends the run at once; the probes under way are not reported.
TEST(PresenceProbes, StopAbandonsTheProbesUnderWay)
{
    auto clock = std::make_shared<TFakeClock>();
    TScriptedLink link(clock, [](const QString& host, int) -> std::optional<TScriptedReply> {
        if (host == QStringLiteral("10.1.1.1"))
            return TScriptedReply{1ms};
        return std::nullopt;
    });
    std::stop_source stop;
    std::vector<int> reported;
    TPresenceProbes probes(link, *clock, 5000);
    probes.Run({Target("10.1.1.2"), Target("10.1.1.1"), Target("10.1.1.3")}, stop.get_token(),
               [&](int index, bool) {
                   reported.push_back(index);
                   stop.request_stop();
               });
    EXPECT_EQ(reported, std::vector<int>{1});
    EXPECT_LT(link.Elapsed().count(), 5000 * Ms);
}

} // namespace
