/*
 * Runs one pass of presence probes over a list of targets on a single datagram link, keeping each
 * probe's state in a reusable slot. Run starts targets in list order, bounded by Bound and spaced
 * by StartSpacing, then loops over receiving answers, expiring timers and waiting on the link
 * until every target has been reported through done. A probe goes from SendRequest either to
 * Finish on a matching answer or to RequestFailed, which sends the next request, queues a pause or
 * ends the probe unanswered. Ended timers stay in their queues; a per-slot generation that moves
 * on whenever a timer's purpose ends makes those entries harmless.
 */
#include "core/alarm/presenceprobe.h"

#include "core/snmp/ber.h"
#include "core/snmp/snmprec.h"

#include <algorithm>

TPresenceProbes::TPresenceProbes(IDatagramLink& link, IAlarmClock& clock, int timeoutMs,
                                 int maxInFlight)
    : Link(link), Clock(clock), Timeout(std::max(1, timeoutMs)), Bound(std::max(1, maxInFlight))
{
    // Request ids start somewhere else in every pass, so a late answer to an
    // earlier pass's request is not taken for one of this pass.
    RequestCounter = std::int32_t(
        quint32(std::chrono::steady_clock::now().time_since_epoch().count()) & 0x3FFFFFFF);
}

// Ids run from 1 to 0x7FFFFFFE and then wrap to 1, so neither 0, the slot's mark for no request,
// nor a negative id ever goes out.
std::int32_t TPresenceProbes::NextRequestId()
{
    RequestCounter = RequestCounter >= 0x7FFFFFFE ? 1 : RequestCounter + 1;
    return RequestCounter;
}

void TPresenceProbes::Start(int index, Monotonic now)
{
    int slot;
    if (!FreeSlots.empty()) {
        slot = FreeSlots.back();
        FreeSlots.pop_back();
    } else {
        slot = int(Slots.size());
        Slots.emplace_back();
    }
    TProbe& p = Slots[std::size_t(slot)];
    p.Index = index;
    p.Attempt = 1;
    p.Request = 1;
    p.RequestId = 0;
    // A reused slot keeps its Generation and moves it on, so timers still queued from the slot's
    // previous probe can no longer match.
    ++p.Generation;
    SendRequest(slot, now);
}

void TPresenceProbes::SendRequest(int slot, Monotonic now)
{
    TProbe& p = Slots[std::size_t(slot)];
    const TPresenceTarget& target = (*Targets)[std::size_t(p.Index)];
    // The get-next of the access layer: one variable, the subtree asked.
    TSNMPRec query;
    query.Clear();
    query.RequestId = NextRequestId();
    query.Community = target.Community;
    query.PduType = Asn1::GetNextRequest;
    query.AddVarbind(target.Oid, QString(), Asn1::Null);
    // An unresolved target or a failed send counts at once as an unanswered request, with no wait.
    // An unresolved device therefore has three immediate failures, a 1 s pause, three more
    // failures, another pause and three more, and ends unanswered after about 2 s.
    if (!target.Resolved || !Link.Send(target.Peer, query.Encode())) {
        RequestFailed(slot, now);
        return;
    }
    p.RequestId = query.RequestId;
    ByRequest.emplace(p.RequestId, slot);
    Answers.push_back({now + Timeout, slot, p.Generation});
}

void TPresenceProbes::RequestFailed(int slot, Monotonic now)
{
    TProbe& p = Slots[std::size_t(slot)];
    if (p.RequestId != 0) {
        ByRequest.erase(p.RequestId);
        p.RequestId = 0;
    }
    ++p.Generation;
    // With a 5000 ms time-out, a silent device uses 3 attempts of 3 requests each, 9 × 5 s, plus 2
    // pauses of 1 s: 47 s in all.
    if (p.Request < RequestsPerAttempt) {
        // The next request of the same attempt goes out at once.
        ++p.Request;
        SendRequest(slot, now);
    } else if (p.Attempt < Attempts) {
        ++p.Attempt;
        p.Request = 1;
        Pauses.push_back({now + AttemptPause, slot, p.Generation});
    } else {
        Finish(slot, false);
    }
}

void TPresenceProbes::Finish(int slot, bool answered)
{
    TProbe& p = Slots[std::size_t(slot)];
    if (p.RequestId != 0)
        ByRequest.erase(p.RequestId);
    const int index = p.Index;
    // The reset still moves the generation on, so the answer timer left queued for an answered
    // request is ignored by Expire and dropped by FirstDue.
    p = TProbe{-1, 1, 1, 0, p.Generation + 1};
    FreeSlots.push_back(slot);
    (*Report)(index, answered);
}

void TPresenceProbes::ReceiveAll()
{
    TDatagramPeer from;
    QByteArray datagram;
    TSNMPRec reply;
    while (Link.Receive(from, datagram)) {
        if (!reply.Decode(datagram) || reply.PduType != Asn1::GetResponse)
            continue;
        const auto it = ByRequest.find(reply.RequestId);
        if (it == ByRequest.end())
            continue;
        const int slot = it->second;
        const TProbe& p = Slots[std::size_t(slot)];
        // Only the device asked may answer, as on a socket of its own.
        if (!((*Targets)[std::size_t(p.Index)].Peer == from))
            continue;
        Finish(slot, true);
    }
}

void TPresenceProbes::Expire(Monotonic now)
{
    while (!Answers.empty() && Answers.front().Due <= now) {
        const TTimer t = Answers.front();
        Answers.pop_front();
        if (Slots[std::size_t(t.Slot)].Generation == t.Generation)
            RequestFailed(t.Slot, now);
    }
    while (!Pauses.empty() && Pauses.front().Due <= now) {
        const TTimer t = Pauses.front();
        Pauses.pop_front();
        TProbe& p = Slots[std::size_t(t.Slot)];
        if (p.Generation == t.Generation) {
            // Moved on as the pause ends, so the answer timer that SendRequest queues next holds
            // the probe's only live generation.
            ++p.Generation;
            SendRequest(t.Slot, now);
        }
    }
}

bool TPresenceProbes::FirstDue(std::deque<TTimer>& queue, Monotonic& due)
{
    // Only the front needs checking: the queue is in due order, and stale entries further back are
    // skipped by Expire's generation check when they come due.
    while (!queue.empty() &&
           Slots[std::size_t(queue.front().Slot)].Generation != queue.front().Generation)
        queue.pop_front();
    if (queue.empty())
        return false;
    due = std::min(due, queue.front().Due);
    return true;
}

void TPresenceProbes::Run(const std::vector<TPresenceTarget>& targets, std::stop_token stop,
                          const Done& done)
{
    Targets = &targets;
    Slots.clear();
    FreeSlots.clear();
    ByRequest.clear();
    Answers.clear();
    Pauses.clear();
    std::stop_callback wake(stop, [this] { Link.Wake(); });

    const std::size_t count = targets.size();
    std::size_t next = 0;
    int inFlight = 0;
    Monotonic nextStart = Clock.Steady();
    // Wraps done so that each probe's end, reported through Finish from ReceiveAll or Expire,
    // frees its place in the bound.
    const Done counting = [&](int index, bool answered) {
        --inFlight;
        done(index, answered);
    };
    Report = &counting;
    while (!stop.stop_requested()) {
        ReceiveAll();
        Monotonic now = Clock.Steady();
        Expire(now);
        // Unwatched targets are reported silent straight away through done itself, so they never
        // take a slot or a place in the bound.
        while (next < count && !targets[next].Watched) {
            done(int(next), false);
            ++next;
        }
        if (next < count && inFlight < Bound && now >= nextStart) {
            ++inFlight;
            Start(int(next), now);
            ++next;
            // Measured from this start, so two first requests are never
            // closer than the spacing, however late this one went out.
            nextStart = now + StartSpacing;
            continue; // the next start may already be due
        }
        if (next >= count && inFlight == 0)
            break;
        Monotonic due = Monotonic::max();
        if (next < count && inFlight < Bound)
            due = nextStart;
        FirstDue(Answers, due);
        FirstDue(Pauses, due);
        if (due == Monotonic::max())
            due = now + std::chrono::seconds(1); // nothing timed: a safety net only
        Link.Wait(due);
    }
    Targets = nullptr;
    Report = nullptr;
}
