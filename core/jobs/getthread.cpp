#include "core/jobs/getthread.h"

#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/snmp/snmpstop.h"
#include "core/ui/uithread.h"

#include <exception>

TGetThread* GetThread = nullptr;

// What a callback posted to the user-interface thread needs; shared so a call
// still queued when the poller is gone finds it alive.
struct TGetThread::Shared
{
    std::mutex Mutex;
    TPollTarget Target;
    QPointer<QObject> Owner; // read on the user-interface thread only
    bool HasOwner = false;
    Callback OnSnmp;
    Callback OnReset;
    quint64 Generation = 0; // changes with every arming and clearing
};

namespace {
constexpr int FailedWaitMs = 50;
constexpr int WaitStepMs = 50;
constexpr int ResetAfterFailures = 3;
} // namespace

TGetThread::TGetThread(PollFunction poll) : Poll(std::move(poll)), State(std::make_shared<Shared>())
{
    Thread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

TGetThread::~TGetThread()
{
    Stop();
    // A call the stop left queued still finds the shared state: it must find
    // no callback there, as what the callbacks refer to may go with the poller.
    Clear();
    if (GetThread == this)
        GetThread = nullptr;
}

void TGetThread::Stop()
{
    Thread.request_stop();
    if (Thread.joinable() && Thread.get_id() != std::this_thread::get_id())
        Thread.join();
}

void TGetThread::Arm(const QString& host, const QString& community, const QString& tag,
                     QObject* owner, Callback onSnmp, Callback onReset)
{
    std::unique_lock lock(State->Mutex);
    State->Target = TPollTarget{host, community, tag};
    State->Owner = owner;
    State->HasOwner = owner != nullptr;
    State->OnSnmp = std::move(onSnmp);
    State->OnReset = std::move(onReset);
    ++State->Generation;
    lock.unlock();
    ForgetTrapReceivers();
}

void TGetThread::Clear()
{
    std::unique_lock lock(State->Mutex);
    State->Target = TPollTarget{};
    State->Owner = nullptr;
    State->HasOwner = false;
    State->OnSnmp = nullptr;
    State->OnReset = nullptr;
    ++State->Generation;
    lock.unlock();
    ForgetTrapReceivers();
}

void TGetThread::ForgetTrapReceivers()
{
    std::lock_guard lock(ResultsMutex);
    Published.TrapReceiver1.clear();
    Published.TrapReceiver2.clear();
}

void TGetThread::ClearOnSnmp()
{
    std::lock_guard lock(State->Mutex);
    State->OnSnmp = nullptr;
}

TPollTarget TGetThread::Target() const
{
    std::lock_guard lock(State->Mutex);
    return State->Target;
}

void TGetThread::Pause()
{
    std::unique_lock lock(PauseMutex);
    ++PauseCount;
    PauseChanged.wait(lock, [this] { return !Polling; });
}

void TGetThread::Resume()
{
    {
        std::lock_guard lock(PauseMutex);
        if (PauseCount > 0)
            --PauseCount;
    }
    PauseChanged.notify_all();
}

bool TGetThread::WaitWhilePaused(std::stop_token stop)
{
    std::unique_lock lock(PauseMutex);
    if (!PauseChanged.wait(lock, stop, [this] { return PauseCount == 0; }))
        return false;
    Polling = true; // under the same lock as the pause test
    return true;
}

void TGetThread::Sleep(std::stop_token stop, int milliseconds)
{
    std::unique_lock lock(SleepMutex);
    SleepWake.wait_for(lock, stop, std::chrono::milliseconds(milliseconds), [] { return false; });
}

QDateTime TGetThread::LastRefresh() const
{
    std::lock_guard lock(ResultsMutex);
    return Refreshed;
}

QString TGetThread::TemperatureText() const
{
    std::lock_guard lock(ResultsMutex);
    return Published.TemperatureText;
}

QString TGetThread::TrapReceiver1() const
{
    std::lock_guard lock(ResultsMutex);
    return Published.TrapReceiver1;
}

QString TGetThread::TrapReceiver2() const
{
    std::lock_guard lock(ResultsMutex);
    return Published.TrapReceiver2;
}

QStringList TGetThread::ResultList(int number) const
{
    if (number < 1 || number > int(Published.Lists.size()))
        return {};
    std::lock_guard lock(ResultsMutex);
    return Published.Lists[std::size_t(number - 1)];
}

void TGetThread::Publish(const TPollResults& results, quint64 generation)
{
    // The results lock is held across the target test, so an arming or a
    // clearing either comes first (and this poll's addresses are dropped) or
    // forgets them after they are written.
    std::lock_guard lock(ResultsMutex);
    Published = results;
    bool sameTarget = false;
    {
        std::lock_guard stateLock(State->Mutex);
        sameTarget = State->Generation == generation;
    }
    if (!sameTarget) {
        Published.TrapReceiver1.clear();
        Published.TrapReceiver2.clear();
    }
}

bool TGetThread::CallBack(Which which, quint64 generation, std::stop_token stop)
{
    {
        std::lock_guard lock(State->Mutex);
        if (State->Generation != generation)
            return false; // another target since this poll began
        if (!(which == Which::Snmp ? State->OnSnmp : State->OnReset))
            return false;
    }
    // The decision is taken again on the user-interface thread, where the
    // target is cleared and panels are destroyed: nothing can change between
    // that test and the call.
    auto call = [state = State, which, generation]() -> bool {
        Callback fn;
        {
            std::lock_guard lock(state->Mutex);
            if (state->Generation != generation || (state->HasOwner && !state->Owner))
                return false;
            fn = which == Which::Snmp ? state->OnSnmp : state->OnReset;
        }
        if (!fn)
            return false;
        const QString source = which == Which::Snmp ? QStringLiteral("onsnmp failed")
                                                    : QStringLiteral("onreset failed");
        try {
            fn();
        } catch (const std::exception& e) {
            LogException(e, source);
        } catch (...) {
            WriteLog(QStringLiteral("unknown error"), source);
        }
        return true;
    };
    const std::optional<bool> called = ui::CallOnUi(std::move(call), stop);
    return called.value_or(false);
}

void TGetThread::Run(std::stop_token stop)
{
    // The poll's SNMP calls, however deep, end their waits on a stop.
    const TSnmpStopScope snmpStop(stop);
    TPollResults work;
    quint64 workGeneration = 0;
    while (!stop.stop_requested()) {
        if (!WaitWhilePaused(stop))
            break;
        ++Fails;
        quint64 generation = 0;
        TPollTarget target;
        {
            std::lock_guard lock(State->Mutex);
            target = State->Target;
            generation = State->Generation;
        }
        // A failed address read keeps what was read before: only ever from
        // this same target.
        if (generation != workGeneration) {
            work.TrapReceiver1.clear();
            work.TrapReceiver2.clear();
            workGeneration = generation;
        }
        ++Polls;
        bool ok = false;
        try {
            ok = Poll && Poll(target, work);
        } catch (...) {
            ok = false; // an error inside a poll is a failed poll
        }
        {
            std::lock_guard lock(PauseMutex);
            Polling = false;
        }
        PauseChanged.notify_all();
        if (stop.stop_requested())
            break; // a poll cut short says nothing of the device: no result, no call
        LastSuccess = ok;
        Publish(work, generation);

        if (Fails > ResetAfterFailures)
            CallBack(Which::Reset, generation, stop);
        if (ok) {
            FailedFlag = 0;
            Fails = 0;
            if (CallBack(Which::Snmp, generation, stop) && !target.Tag.isEmpty()) {
                std::lock_guard lock(ResultsMutex);
                Refreshed = QDateTime::currentDateTime();
            }
        }
        for (int i = 0; i < 3; ++i)
            work.Lists[std::size_t(i)].clear();
        Publish(work, generation);

        CountdownMs = PollInterval.load();
        if (!ok) {
            FailedFlag = 1;
            Sleep(stop, FailedWaitMs);
            continue;
        }
        do {
            Sleep(stop, WaitStepMs);
            CountdownMs -= WaitStepMs;
            const int interval = PollInterval.load();
            if (CountdownMs > interval)
                CountdownMs = interval;
        } while (CountdownMs > 0 && !stop.stop_requested());
    }
    std::lock_guard lock(PauseMutex);
    Polling = false;
    PauseChanged.notify_all();
}

TPanelPollerPause::TPanelPollerPause(TGetThread* poller) : Poller(poller)
{
    if (Poller)
        Poller->Pause();
}

TPanelPollerPause::~TPanelPollerPause()
{
    if (Poller)
        Poller->Resume();
}
