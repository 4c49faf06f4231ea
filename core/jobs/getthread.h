// The panel poller: one background thread that reads the device on screen
// again and again and calls the open panel back on the user-interface thread.
//
// The target (host, community, family tag) and the two callbacks form one
// unit, set and cleared together by the user-interface thread. Each poll
// works on a copy taken when it starts, and its callbacks run only while that
// same target is still set and the panel that owns the callbacks and the
// poller itself still exist: a cleared or re-armed target, a destroyed panel
// or a destroyed poller gets no call, not even one already queued.
// The trap receiver addresses belong to the target they were read from: a
// new arming or a clearing empties them, so a panel never stores another
// device's receivers.
//
// Loop: poll; after the fourth and every later failure in a row, OnReset;
// after a success, OnSnmp; empty lists 1 to 3; wait PollInterval after a
// success (a shorter interval set meanwhile cuts the wait), 50 ms after a
// failure. Waits end at once when the poller is stopped, the SNMP waits of a
// poll under way included (the poll then fails and nothing is called back).
#pragma once

#include "core/jobs/pollsteps.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TGetThread
{
public:
    using PollFunction = std::function<bool(const TPollTarget&, TPollResults&)>;
    using Callback = std::function<void()>;

    // Starts the thread. poll is the poll of one target (tests give their own).
    explicit TGetThread(PollFunction poll = PollDevice);
    // Stops and joins.
    ~TGetThread();
    TGetThread(const TGetThread&) = delete;
    TGetThread& operator=(const TGetThread&) = delete;

    // User-interface thread. owner is the panel the callbacks belong to; they
    // are never called once it is destroyed.
    void Arm(const QString& host, const QString& community, const QString& tag, QObject* owner,
             Callback onSnmp, Callback onReset);
    // Host "0.0.0.0", no tag, no callbacks.
    void Clear();
    // Drops OnSnmp only (a panel being destroyed).
    void ClearOnSnmp();

    // Returns once no poll is under way and holds the poller there until
    // Resume; pauses nest. Safe from any thread but the poller's own.
    void Pause();
    void Resume();

    // Asks the thread to stop and waits for it.
    void Stop();

    // What the main window and the panels read.
    TPollTarget Target() const;
    QString Host() const { return Target().Host; }
    QString Community() const { return Target().Community; }
    QString Tag() const { return Target().Tag; }
    bool Success() const { return LastSuccess; }
    int FailCount() const { return Fails; }
    int Countdown() const { return CountdownMs; }
    int Failed() const { return FailedFlag; }
    QDateTime LastRefresh() const;
    // The results of the last poll (read them in a callback).
    QString TemperatureText() const;
    QString TrapReceiver1() const;
    QString TrapReceiver2() const;
    QStringList ResultList(int number) const; // 1 to 5

    // Polls started so far (status and tests).
    int PollCount() const { return Polls; }

private:
    struct Shared;
    enum class Which { Snmp, Reset };

    void Run(std::stop_token stop);
    bool WaitWhilePaused(std::stop_token stop);
    void Sleep(std::stop_token stop, int milliseconds);
    bool CallBack(Which which, quint64 generation, std::stop_token stop);
    // Makes results readable; the trap receiver addresses only while the
    // target they were read from (generation) is still set.
    void Publish(const TPollResults& results, quint64 generation);
    void ForgetTrapReceivers();

    PollFunction Poll;
    std::shared_ptr<Shared> State;

    std::atomic<bool> LastSuccess{false};
    std::atomic<int> Fails{0};
    std::atomic<int> CountdownMs{0};
    std::atomic<int> FailedFlag{0};
    std::atomic<int> Polls{0};

    mutable std::mutex ResultsMutex;
    TPollResults Published;
    QDateTime Refreshed;

    std::mutex PauseMutex;
    std::condition_variable_any PauseChanged;
    int PauseCount = 0;
    bool Polling = false;

    std::mutex SleepMutex;
    std::condition_variable_any SleepWake;

    std::jthread Thread; // last: starts after every member above exists
};

// The station's panel poller, owned by the main window (none while it does
// not exist).
extern TGetThread* GetThread;

// Holds the poller between two polls for its lifetime (nothing without one).
class TPanelPollerPause
{
public:
    explicit TPanelPollerPause(TGetThread* poller);
    ~TPanelPollerPause();
    TPanelPollerPause(const TPanelPollerPause&) = delete;
    TPanelPollerPause& operator=(const TPanelPollerPause&) = delete;

private:
    TGetThread* Poller;
};
