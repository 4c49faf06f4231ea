// The background work the main window owns for the whole run: the trap
// receiver, the panel poller, the trap-check thread, the presence poller, the
// input-level watch, the generic-device value lookup and the SMS driver with
// its sender. Every thread here is stopped and joined before this object is
// gone, in the window's closing order.
#pragma once

#include "console/main/switches.h"
#include "core/alarm/existdevice.h"
#include "core/alarm/specialdevice.h"
#include "core/jobs/getthread.h"

#include <QString>

#include <functional>
#include <memory>

class TGenericThread;
class TSMSComm;
class TSmsActivity;
class TSmsModemSender;
class TStationAlarmLines;
class TTrapAcknowledger;
class TTrapCheckThread;
class TTrapThread;
class QObject;

// What tests and the gallery change; the defaults are the station's.
struct TMainThreadOptions
{
    // Off: no trap receiver (the gallery, which must not take port 162).
    bool TrapReceiver = true;
    TGetThread::PollFunction Poll;               // the panel poller's poll
    TIsExistDeviceThread::MakeLink PresenceLink; // the presence poller's socket
    TSpecialDeviceOidThread::Get LevelGet;       // the input-level watch's read
};

class TMainThreads : public IPresencePoller
{
public:
    explicit TMainThreads(TMainThreadOptions options = {});
    ~TMainThreads() override; // StopForClose, then StopRemaining
    TMainThreads(const TMainThreads&) = delete;
    TMainThreads& operator=(const TMainThreads&) = delete;

    // The trap receiver, the panel poller (running, no target; it becomes
    // GetThread) and the trap-check thread. A receiver whose port cannot be
    // bound is shown once and tried again by itself; the rest starts all the
    // same.
    void StartAtCreation();
    // The input-level watch, once per run.
    void StartInputLevelWatch();
    bool InputLevelWatchRunning() const;

    // The SMS driver's port ("Com" as read) and rate (its decimal text); a
    // modem already open keeps its settings until it is closed.
    void ConfigureSms(const QString& port, const QString& baudText);

    // One value lookup of a generic device at a time; done runs on the
    // user-interface thread (dropped once receiver is gone). False while
    // another lookup runs.
    bool StartOtherLookup(const QString& deviceName, std::function<void(int, const QString&)> done,
                          QObject* receiver);
    bool OtherLookupRunning() const;

    // IPresencePoller
    bool PollerRunning() const override { return bool(Presence); }
    void StartPoller(int intervalMs) override;
    void SetPollerInterval(int intervalMs) override;
    void StopPoller() override;

    // The closing order of the window: the presence poller, the panel
    // poller, the notification delay and the input-level watch. None of
    // these waits for a device: their SNMP waits end when they are stopped.
    void StopForClose();
    // After the closing notice: the value lookup, the SMS driver (closed
    // first, so a message for a modem that does not answer fails at once),
    // the trap-check thread and the trap receiver.
    void StopRemaining();

    TGetThread* PanelPoller() const { return Poller.get(); }
    TTrapThread* TrapReceiver() const { return Receiver.get(); }
    TSmsModemSender& SmsSender() const { return *Sender; }
    TSMSComm& SmsComm() const { return *Comm; }
    int PresenceInterval() const { return PresenceMs; }

private:
    TMainThreadOptions Options;
    std::unique_ptr<TStationAlarmLines> Lines;
    std::unique_ptr<TSMSComm> Comm;
    std::unique_ptr<TSmsActivity> Activity;
    std::unique_ptr<TSmsModemSender> Sender;
    std::unique_ptr<TTrapAcknowledger> Acknowledger;
    std::unique_ptr<TTrapThread> Receiver;
    std::unique_ptr<TGetThread> Poller;
    std::unique_ptr<TTrapCheckThread> TrapCheck;
    std::unique_ptr<TIsExistDeviceThread> Presence;
    std::unique_ptr<TSpecialDeviceOidThread> LevelWatch;
    std::unique_ptr<TGenericThread> Lookup;
    int PresenceMs = 0;
};
