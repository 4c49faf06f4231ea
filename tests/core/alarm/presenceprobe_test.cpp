// The presence probes on a scripted link and the test's clock: the attempts,
// requests and pauses of one device, which answers count, and many devices
// at once.
#include "scriptedlink.h"

#include "core/alarm/presenceprobe.h"

#include <gtest/gtest.h>

#include <QHostAddress>

#include <map>
#include <set>

namespace {

using namespace std::chrono_literals;

TPresenceTarget Target(const QString& host)
{
    TPresenceTarget t;
    t.Resolved = ResolveDatagramPeer(host, QStringLiteral("161"), t.Peer);
    t.Community = QStringLiteral("0011aabb2233");
    t.Oid = QStringLiteral("1.3.6.1.4.1.39652.1.7");
    return t;
}

struct TOutcome
{
    int Index;
    bool Answered;
    long long At; // ms since the link was made
};

std::vector<TOutcome> RunProbes(TScriptedLink& link, TFakeClock& clock,
                                const std::vector<TPresenceTarget>& targets,
                                std::stop_source stop = {})
{
    std::vector<TOutcome> out;
    TPresenceProbes probes(link, clock, 5000);
    probes.Run(targets, stop.get_token(), [&](int index, bool answered) {
        out.push_back({index, answered, link.Elapsed().count()});
    });
    return out;
}

const std::vector<long long> SilentTimes{0, 5000, 10000, 16000, 21000, 26000, 32000, 37000, 42000};

TEST(PresenceProbes, SilentDeviceGetsThreeAttemptsOfThreeRequestsOneSecondApart)
{
    auto clock = std::make_shared<TFakeClock>();
    TScriptedLink link(clock, [](const QString&, int) { return std::nullopt; });
    const auto out = RunProbes(link, *clock, {Target("10.1.1.1")});
    EXPECT_EQ(link.TimesOf("10.1.1.1"), SilentTimes);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].Answered);
    EXPECT_EQ(out[0].At, 47000);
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
         {Case{1, true, 20}, Case{2, true, 5020}, Case{3, true, 10020}, Case{4, true, 16020},
          Case{7, true, 32020}, Case{9, true, 42020}, Case{0, false, 47000}}) {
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
// answers it; the others leave the device silent.
TEST(PresenceProbes, OnlyTheAnswerToTheRequestUnderWayCounts)
{
    const quint32 other = QHostAddress(QStringLiteral("10.1.1.99")).toIPv4Address();
    for (const TScriptedReply odd : {TScriptedReply{10ms, 1, 0}, TScriptedReply{10ms, 0, other},
                                     TScriptedReply{5500ms, 0, 0}}) {
        auto clock = std::make_shared<TFakeClock>();
        TScriptedLink link(clock, [&](const QString&, int nth) -> std::optional<TScriptedReply> {
            if (nth == 1)
                return odd;
            return std::nullopt;
        });
        const auto out = RunProbes(link, *clock, {Target("10.1.1.1")});
        ASSERT_EQ(out.size(), 1u);
        EXPECT_FALSE(out[0].Answered);
        EXPECT_EQ(link.TimesOf("10.1.1.1").size(), 9u);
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
    EXPECT_EQ(out[2].Index, 1);
    EXPECT_FALSE(out[2].Answered);
    EXPECT_EQ(out[2].At, 2000);
    ASSERT_EQ(link.Sent().size(), 1u);
    EXPECT_EQ(link.Sent()[0].Host, QStringLiteral("10.1.1.3"));
}

// More silent devices than may be probed at once: the first requests go out
// a millisecond apart in list order, and a device beyond the bound waits
// for the first one's probe to end.
TEST(PresenceProbes, ManySilentDevicesAtOnceWithinTheBound)
{
    auto clock = std::make_shared<TFakeClock>();
    TScriptedLink link(clock, [](const QString&, int) { return std::nullopt; });
    const int count = TPresenceProbes::MaxInFlight + 6;
    std::vector<TPresenceTarget> targets;
    for (int i = 0; i < count; ++i)
        targets.push_back(Target(QStringLiteral("10.2.%1.%2").arg(i / 250).arg(i % 250 + 1)));
    const auto out = RunProbes(link, *clock, targets);
    ASSERT_EQ(out.size(), std::size_t(count));
    std::map<QString, long long> first;
    for (const auto& s : link.Sent())
        first.try_emplace(s.Host, s.At.count());
    ASSERT_EQ(first.size(), std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString host = QStringLiteral("10.2.%1.%2").arg(i / 250).arg(i % 250 + 1);
        const long long expected =
            i < TPresenceProbes::MaxInFlight ? i : 47000 + (i - TPresenceProbes::MaxInFlight);
        EXPECT_EQ(first[host], expected) << i;
        EXPECT_FALSE(out[std::size_t(i)].Answered);
    }
    EXPECT_EQ(link.Sent().size(), std::size_t(9 * count));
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
    EXPECT_LT(link.Elapsed().count(), 5000);
}

} // namespace
