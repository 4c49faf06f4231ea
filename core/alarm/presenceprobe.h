// The presence poller's probes, many devices at once over one datagram link.
// A device's probe is up to three get-nexts of its subtree, 1 s apart, each
// made of up to three requests back to back that wait the SNMP time-out for
// their answer. Each request carries a request id of its own; an answer
// counts only when it is a GetResponse with the id of the device's request
// under way and comes from the device's address and port. Up to MaxInFlight
// devices are probed at once, far more than the silent devices of a large
// plant, so a pass lasts about its devices' start times plus 47 s; the first
// requests of the devices go out StartSpacing apart, in list order.
#pragma once

#include "core/alarm/alarmclock.h"
#include "core/snmp/datagramlink.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <stop_token>
#include <unordered_map>
#include <vector>

struct TPresenceTarget
{
    bool Watched = true;   // false: counts as silent, nothing is sent
    bool Resolved = false; // false: every request fails at once
    TDatagramPeer Peer;
    QString Community;
    QString Oid;
};

class TPresenceProbes
{
public:
    // A probe under way costs its slot, its id's entry and its timer: about
    // a hundred bytes.
    static constexpr int MaxInFlight = 65536;
    static constexpr int Attempts = 3;           // get-nexts per device
    static constexpr int RequestsPerAttempt = 3; // the access layer's tries
    static constexpr std::chrono::milliseconds AttemptPause{1000};
    // 100,000 devices start within 5 s (more when the thread wakes late:
    // two first requests are never closer than this).
    static constexpr std::chrono::microseconds StartSpacing{50};

    // Told of each device as its probe ends: its index and whether it
    // answered. Runs on the probing thread.
    using Done = std::function<void(int index, bool answered)>;

    // timeoutMs: the wait for each request's answer; maxInFlight: how many
    // devices are probed at once (tests take a small bound).
    TPresenceProbes(IDatagramLink& link, IAlarmClock& clock, int timeoutMs,
                    int maxInFlight = MaxInFlight);

    // Probes every target and returns when all have ended, or at once when
    // stop is requested (the probes under way are abandoned, unreported).
    void Run(const std::vector<TPresenceTarget>& targets, std::stop_token stop, const Done& done);

private:
    using Monotonic = IAlarmClock::Monotonic;
    struct TProbe
    {
        int Index = -1;
        int Attempt = 1;
        int Request = 1;
        std::int32_t RequestId = 0;   // the request awaiting its answer, 0: none
        std::uint32_t Generation = 0; // changes whenever a timer of the probe ends
    };
    struct TTimer
    {
        Monotonic Due;
        int Slot;
        std::uint32_t Generation;
    };

    void Start(int index, Monotonic now);
    void SendRequest(int slot, Monotonic now);
    void RequestFailed(int slot, Monotonic now);
    void Finish(int slot, bool answered);
    void ReceiveAll();
    void Expire(Monotonic now);
    std::int32_t NextRequestId();
    // The due time of the first live timer of queue, dropping ended ones.
    bool FirstDue(std::deque<TTimer>& queue, Monotonic& due);

    IDatagramLink& Link;
    IAlarmClock& Clock;
    const std::chrono::milliseconds Timeout;
    const int Bound;
    const std::vector<TPresenceTarget>* Targets = nullptr;
    const Done* Report = nullptr;
    std::vector<TProbe> Slots;
    std::vector<int> FreeSlots;
    std::unordered_map<std::int32_t, int> ByRequest; // request id -> slot
    // Both queues fill in due order: every answer is waited for as long,
    // and every pause lasts as long.
    std::deque<TTimer> Answers;
    std::deque<TTimer> Pauses;
    std::int32_t RequestCounter = 0;
};
