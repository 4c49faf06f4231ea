/*
 * Alarms are queued with their arrival time on the injected clock and worked by one thread. Each
 * step takes the oldest alarm once it has waited the delay and merges the later alarms of its
 * station, module index and OID that arrived within the delay of it. It passes the last one on
 * only when that alarm's state differs from the one last passed on for the key. States is seeded
 * from the current alarms when the thread starts. A process-wide instance, guarded by
 * DispatchLock, is created, retimed and stopped through SetNoteDelay.
 */
#include "core/alarm/notedelay.h"

#include "core/alarm/alarmdb.h"
#include "core/alarm/alarmnotice.h"
#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/base/logfile.h"

#include <algorithm>
#include <limits>

using namespace std::chrono_literals;

// A null clock falls back to the system clock, and an empty notify falls back to BuildAlarmNotice
// with its default arguments.
TIsNoteDelayThread::TIsNoteDelayThread(int delayMs, std::shared_ptr<IAlarmClock> clock,
                                       Notify notify)
    : DelayMs(delayMs), Clock(clock ? std::move(clock) : SystemAlarmClock()),
      PassOn(notify ? std::move(notify) : Notify([](const TAlarmEvent& a) { BuildAlarmNotice(a); }))
{
}

TIsNoteDelayThread::~TIsNoteDelayThread()
{
    Stop();
}

void TIsNoteDelayThread::Start()
{
    if (!Thread.joinable())
        Thread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void TIsNoteDelayThread::Stop()
{
    if (Thread.joinable()) {
        Thread.request_stop();
        Thread.join();
    }
}

void TIsNoteDelayThread::Enqueue(const TAlarmEvent& alarm)
{
    // Places are absolute counters: the new alarm's place is the front's place plus the queue
    // length, so it stays valid as the front is popped.
    TTrapNode node{alarm, alarm.PhysAddress, Clock->Steady()};
    std::lock_guard lock(QueueLock);
    Waiting[KeyOf(alarm)].push_back(FrontPlace + Queue.size());
    Queue.push_back(std::move(node));
    ++Live;
}

int TIsNoteDelayThread::QueueLength() const
{
    std::lock_guard lock(QueueLock);
    return Live;
}

void TIsNoteDelayThread::LoadStates()
{
    States.clear();
    try {
        DataSet rows = AlarmRows(
            AlarmConnection(&TDMConnect::connThread),
            SqlStatement("select c.StationID, c.mdindex, c.currentAlarmOID, c.currentAlarmType "
                         "from currentAlarmTb c inner join Devicestation d on c.StationID = d.id "
                         "where d.del = 0 and c.currentAlarmType in (2, 3, 4, 5, 6, 7, 9) "
                         "order by c.ID"));
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const TKey key{rows.Int("StationID"), rows.Int("mdindex"),
                           rows.Text("currentAlarmOID")};
            // The first row of a key counts, as the list's search found it.
            if (!States.contains(key))
                States.insert(key, rows.Int("currentAlarmType"));
        }
    } catch (const std::exception& e) {
        LogException(e, QStringLiteral("TIsNoteDelayThread"));
        // Cleared so that no partial list is used: every key then counts as new, and its first
        // alarm is passed on.
        States.clear();
    }
}

TIsNoteDelayThread::TStep TIsNoteDelayThread::Step(bool force)
{
    std::vector<TTrapNode> group;
    {
        std::lock_guard lock(QueueLock);
        // Alarms merged into an earlier step leave their place when they reach the front.
        while (!Queue.empty() && Queue.front().Taken) {
            Queue.pop_front();
            ++FrontPlace;
        }
        if (Queue.empty())
            return TStep::Empty;
        const auto delay = std::chrono::milliseconds(DelayMs.load());
        TTrapNode& head = Queue.front();
        if (!force && Clock->Steady() - head.Queued < delay)
            return TStep::Young;
        const auto at = head.Queued;
        // The head's key is in Waiting with the head's place first, because every earlier alarm of
        // that key has already been taken from the front of its list.
        const auto places = Waiting.find(KeyOf(head.Event));
        group.push_back(std::move(head));
        Queue.pop_front();
        ++FrontPlace;
        std::deque<quint64>& later = *places;
        later.pop_front(); // the head's own place
        // The later alarms of the key, in the order they came, while within the delay.
        while (!later.empty()) {
            // A merged node is moved from but stays queued, marked Taken, so later places still
            // map to indexes: FrontPlace 10 and place 13 give Queue[3].
            TTrapNode& node = Queue[later.front() - FrontPlace];
            // The distance is taken in both directions, so a clock reading earlier than the head's
            // still compares as a non-negative gap.
            const auto apart = node.Queued > at ? node.Queued - at : at - node.Queued;
            if (apart > delay)
                break;
            group.push_back(std::move(node));
            node.Taken = true;
            later.pop_front();
        }
        if (later.empty())
            Waiting.erase(places);
        Live -= int(group.size());
    }
    // Only the last merged alarm is judged, and this happens outside the lock, so Enqueue is not
    // held up by the notice.
    const TAlarmEvent& last = group.back().Event;
    auto known = States.find(KeyOf(last));
    if (known == States.end()) {
        States.insert(KeyOf(last), last.AlarmState);
    } else if (*known != last.AlarmState) {
        *known = last.AlarmState;
    } else {
        return TStep::Handled;
    }
    try {
        PassOn(last);
    } catch (const std::exception& e) {
        LogException(e, QStringLiteral("TIsNoteDelayThread"));
    }
    return TStep::Handled;
}

void TIsNoteDelayThread::Run(std::stop_token stop)
{
    LoadStates();
    while (!stop.stop_requested()) {
        // The thread waits 1 s on an empty queue and 100 ms on a young head, which bounds how late
        // a due alarm is taken. Each wait is given the stop token.
        switch (Step()) {
        case TStep::Empty:
            Clock->Wait(stop, 1000ms);
            break;
        case TStep::Young:
            Clock->Wait(stop, 100ms);
            break;
        case TStep::Handled:
            break; // a backlog drains at full speed
        }
    }
    // The alarms still held were already recorded; their notices must not
    // vanish because the delay was switched off or the window closed.
    while (Step(true) == TStep::Handled) {
    }
}

// ---- The station's delay thread ----

namespace {

std::mutex DispatchLock;
std::unique_ptr<TIsNoteDelayThread> NoteDelayThread;

} // namespace

void PassOnAlarm(const TAlarmEvent& alarm, bool holds)
{
    {
        std::lock_guard lock(DispatchLock);
        // The holds flag goes only to the direct call; a queued alarm is passed on without it.
        if (NoteDelayThread) {
            NoteDelayThread->Enqueue(alarm);
            return;
        }
    }
    // This is called outside the lock, so a slow notice does not block other sources or
    // SetNoteDelay.
    BuildAlarmNotice(alarm, TrapList, holds);
}

void StopNoteDelay()
{
    std::unique_ptr<TIsNoteDelayThread> stopping;
    {
        std::lock_guard lock(DispatchLock);
        stopping = std::move(NoteDelayThread);
    }
    // Joined outside the lock: the thread's last notices must not wait on a
    // source that wants to pass an alarm on.
    stopping.reset();
}

bool SetNoteDelay(int seconds)
{
    // A delay cannot lie in the past, nor beyond what the thread can count.
    if (seconds < 0 || seconds > std::numeric_limits<int>::max() / 1000) {
        WriteLog(QStringLiteral("notification delay of %1 s refused").arg(seconds),
                 QStringLiteral("SetNoteDelay"));
        return false;
    }
    // Both branches reach the ini update, so 0 is written too. Example: 5 becomes a delay of 5000
    // ms, and the bound above keeps that product within int.
    if (seconds == 0) {
        StopNoteDelay();
    } else {
        std::lock_guard lock(DispatchLock);
        if (NoteDelayThread) {
            NoteDelayThread->SetDelay(seconds * 1000);
        } else {
            NoteDelayThread = std::make_unique<TIsNoteDelayThread>(seconds * 1000);
            NoteDelayThread->Start();
        }
    }
    UpdateIniFileItem(MessageIniFile, QStringLiteral("IniMain"), QStringLiteral("NoteTime"),
                      QString::number(seconds));
    return true;
}

bool NoteDelayRunning()
{
    std::lock_guard lock(DispatchLock);
    return bool(NoteDelayThread);
}
