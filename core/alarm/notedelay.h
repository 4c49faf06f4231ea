// The notification delay: alarms are held for the chosen delay, the alarms
// of one device, module index and OID that arrived within it are merged, and
// only the last is passed on to the notice, and only when its state differs
// from the one last passed on for that key.
#pragma once

#include "core/alarm/alarmclock.h"
#include "core/alarm/alarmstate.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One queued alarm: the event, its key (the physical address) and when it
// was queued on the thread's monotonic clock.
struct TTrapNode
{
    TAlarmEvent Event;
    QString Key;
    IAlarmClock::Monotonic Queued{};
    bool Taken = false; // merged into an earlier alarm's step; skipped at the front
};

class TIsNoteDelayThread
{
public:
    using Notify = std::function<void(const TAlarmEvent&)>;

    // Not running until Start. notify defaults to BuildAlarmNotice.
    explicit TIsNoteDelayThread(int delayMs,
                                std::shared_ptr<IAlarmClock> clock = SystemAlarmClock(),
                                Notify notify = {});
    ~TIsNoteDelayThread(); // Stop
    TIsNoteDelayThread(const TIsNoteDelayThread&) = delete;
    TIsNoteDelayThread& operator=(const TIsNoteDelayThread&) = delete;

    // Loads the last states from the current alarms, then works the queue.
    void Start();
    // Ends the thread and waits for it. What the queue still holds is passed
    // on (merged and compared as usual) instead of being dropped.
    void Stop();

    void Enqueue(const TAlarmEvent& alarm);
    // A negative delay is refused (the delay stays).
    void SetDelay(int delayMs)
    {
        if (delayMs >= 0)
            DelayMs = delayMs;
    }
    int Delay() const { return DelayMs; }
    int QueueLength() const;

    // The steps of the thread, for tests.
    enum class TStep { Empty, Young, Handled };
    // Reads the states of the live devices' raised alarms (2-7, 9) from
    // currentAlarmTb; a failure is logged and leaves the list empty.
    void LoadStates();
    // One step: the oldest alarm (when it is old enough, or always with
    // force) and the later ones of its key within the delay are merged and
    // the last is judged.
    TStep Step(bool force = false);

private:
    struct TKey
    {
        int StationId;
        int ModuleIndex;
        QString Oid;
        bool operator==(const TKey&) const = default;
        friend size_t qHash(const TKey& k, size_t seed = 0)
        {
            return qHashMulti(seed, k.StationId, k.ModuleIndex, k.Oid);
        }
    };
    static TKey KeyOf(const TAlarmEvent& e) { return {e.StationId, e.ModuleIndex, e.Oid}; }
    void Run(std::stop_token stop);

    std::atomic<int> DelayMs;
    std::shared_ptr<IAlarmClock> Clock;
    Notify PassOn;
    mutable std::mutex QueueLock;
    std::deque<TTrapNode> Queue;
    // Each key's queued alarms by their place (FrontPlace is the front's), so
    // a step takes its key's alarms without scanning everything queued
    // within the delay: in a flood that scan made the queue's work grow with
    // the square of its length.
    QHash<TKey, std::deque<quint64>> Waiting;
    quint64 FrontPlace = 0;
    int Live = 0;            // queued and not yet taken
    QHash<TKey, int> States; // the last state passed on; the thread's own
    std::jthread Thread;
};

// Passes an alarm on: to the delay queue while the delay thread runs, else
// straight to BuildAlarmNotice. The sources call this; the check of the
// thread and the queueing happen under one lock, so an alarm never lands in
// a queue that is being stopped. holds: the caller knows the alarm holds in
// the current alarms now; a delayed alarm is checked again after its delay.
void PassOnAlarm(const TAlarmEvent& alarm, bool holds = false);

// 0 stops the delay (the held alarms are notified), another value starts the
// thread or changes its delay; writes [IniMain] "NoteTime". A negative delay
// (or one too long to count in milliseconds) is refused and logged: false,
// nothing changed.
bool SetNoteDelay(int seconds);
bool NoteDelayRunning();
// Stops the delay thread (held alarms are notified) without touching
// Message.ini: the main window's close.
void StopNoteDelay();
