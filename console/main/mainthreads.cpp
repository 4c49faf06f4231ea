/*
 * Owns the main window's background threads and the SMS driver, creating each one on demand and
 * stopping them in two stages. The constructor wires the SMS parts in order: the activity writes
 * to the system log and hands work to the user-interface thread, it is attached to the port
 * driver, and only then is the sender built over both. Each start call checks its pointer first,
 * so a second call leaves a running thread alone. Each stop call stops a thread and then resets
 * its pointer, so a later start builds a fresh one.
 */
#include "console/main/mainthreads.h"

#include "core/alarm/notedelay.h"
#include "core/alarm/trapack.h"
#include "core/alarm/trapcheck.h"
#include "core/alarm/trapthread.h"
#include "core/generic/genericthreads.h"
#include "core/ui/runlog.h"
#include "core/ui/uithread.h"
#include "notify/sms/smsactivity.h"
#include "notify/sms/smscomm.h"
#include "notify/sms/smsmodemsender.h"

TMainThreads::TMainThreads(TMainThreadOptions options)
    : Options(std::move(options)), Lines(std::make_unique<TStationAlarmLines>()),
      Comm(std::make_unique<TSMSComm>()),
      Activity(std::make_unique<TSmsActivity>(
          [](const QString& text) { WriteSystemLog(text, false); },
          [](std::function<void()> work) { ui::PostToUi(std::move(work)); }))
{
    Activity->Attach(*Comm);
    Sender = std::make_unique<TSmsModemSender>(*Comm, *Activity);
}

TMainThreads::~TMainThreads()
{
    StopForClose();
    StopRemaining();
}

void TMainThreads::StartAtCreation()
{
    if (Options.TrapReceiver && !Receiver) {
        Acknowledger = std::make_unique<TTrapAcknowledger>();
        TTrapThreadOptions trapOptions;
        trapOptions.RunLog = [](const QString& text) { WriteSystemLog(text, false); };
        // The handler gets a raw pointer to Acknowledger, which is why StopRemaining resets
        // Receiver before Acknowledger.
        Receiver = std::make_unique<TTrapThread>(std::make_unique<TTrapHandler>(Acknowledger.get()),
                                                 std::move(trapOptions));
        Receiver->Start();
    }
    if (!Poller) {
        // A poll function from the options replaces the thread's default one. GetThread then
        // points at this poller until StopForClose clears it.
        Poller = Options.Poll ? std::make_unique<TGetThread>(Options.Poll)
                              : std::make_unique<TGetThread>();
        GetThread = Poller.get();
    }
    if (!TrapCheck) {
        TrapCheck = std::make_unique<TTrapCheckThread>(*Lines, Sender.get());
        TrapCheck->Start();
    }
}

void TMainThreads::StartInputLevelWatch()
{
    if (LevelWatch)
        return;
    LevelWatch = std::make_unique<TSpecialDeviceOidThread>(SystemAlarmClock(), Options.LevelGet);
    LevelWatch->Start();
}

bool TMainThreads::InputLevelWatchRunning() const
{
    return bool(LevelWatch);
}

void TMainThreads::ConfigureSms(const QString& port, const QString& baudText)
{
    if (Comm->Active())
        return;
    Comm->ComPort().SetPort(port);
    Comm->ComPort().SetBaudRate(BaudTextToBaudRate(baudText));
}

bool TMainThreads::StartOtherLookup(const QString& deviceName,
                                    std::function<void(int, const QString&)> done,
                                    QObject* receiver)
{
    // A lookup counts as running only once started and not yet finished, so a finished one is
    // replaced by the new lookup.
    if (OtherLookupRunning())
        return false;
    auto lookup = std::make_unique<TgetothThread>();
    lookup->DeviceName = deviceName;
    lookup->SetOnFinished(std::move(done), receiver);
    Lookup = std::move(lookup); // the previous, finished one is joined here
    Lookup->Resume();
    return true;
}

bool TMainThreads::OtherLookupRunning() const
{
    return Lookup && Lookup->Started() && !Lookup->Finished();
}

void TMainThreads::StartPoller(int intervalMs)
{
    // A poller that is already running keeps going and only takes the new interval.
    if (Presence) {
        SetPollerInterval(intervalMs);
        return;
    }
    PresenceMs = intervalMs;
    Presence = std::make_unique<TIsExistDeviceThread>(intervalMs, *Lines, SystemAlarmClock(),
                                                      Options.PresenceLink);
    Presence->Start();
}

void TMainThreads::SetPollerInterval(int intervalMs)
{
    PresenceMs = intervalMs;
    if (Presence)
        Presence->SetInterval(intervalMs);
}

void TMainThreads::StopPoller()
{
    if (Presence)
        Presence->Stop();
    Presence.reset();
}

void TMainThreads::StopForClose()
{
    StopPoller();
    if (Poller) {
        // Stopping ends a poll under way at once; pausing first would wait
        // for it, up to a full time-out on a silent device.
        Poller->Clear();
        Poller->Stop();
        // GetThread is cleared only while it still points at this poller, leaving it untouched if
        // it points elsewhere.
        if (GetThread == Poller.get())
            GetThread = nullptr;
        Poller.reset();
    }
    StopNoteDelay();
    if (LevelWatch)
        LevelWatch->Stop();
    LevelWatch.reset();
}

void TMainThreads::StopRemaining()
{
    if (Lookup) {
        Lookup->Terminate();
        Lookup->WaitFor();
        Lookup.reset();
    }
    if (Sender)
        Sender->CloseSMSComm();
    if (TrapCheck)
        TrapCheck->Stop();
    TrapCheck.reset();
    if (Receiver)
        Receiver->Stop();
    Receiver.reset();
    // Comes last because the trap handler owned by Receiver held a pointer to it.
    Acknowledger.reset();
}
