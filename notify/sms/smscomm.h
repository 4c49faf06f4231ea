// TSMSComm drives a GSM modem on a serial port: it opens and initialises the
// modem, sends short messages in PDU mode, reads and deletes the messages the
// modem stores and clears its store periodically. A worker thread runs the
// modem work queued as tasks; a send from any other thread waits for it.
//
// Events run on the thread that does the work (usually the worker) with their
// own copy of the item; a handler that touches the user interface hands that
// work to the user-interface thread. Assign handlers before opening the modem.
#pragma once

#include "notify/sms/commqueue.h"
#include "notify/sms/modemlink.h"
#include "notify/sms/modemtimings.h"
#include "notify/sms/smstasks.h"
#include "notify/sms/smstypes.h"
#include "notify/sms/timingdelsms.h"
#include "platform/serialport.h"

#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

using TNotifyEvent = std::function<void()>;
using TOnBeforeSendSMS = std::function<void(const TSMSItem& item)>;
using TOnAfterSendSMS = std::function<void(const TSMSItem& item, bool sendOK)>;
using TOnReceiveSMS = std::function<void(const TSMSItem& item)>;

// How a send ended: Sent when every part went out; Reported when the message
// reached the modem exchange, so the send events told its outcome.
struct TSendOutcome
{
    bool Sent = false;
    bool Reported = false;
};

class TSMSComm
{
public:
    TSMSComm();
    ~TSMSComm();
    TSMSComm(const TSMSComm&) = delete;
    TSMSComm& operator=(const TSMSComm&) = delete;

    // Settings: change them while the modem is closed.
    TComPort& ComPort() { return port_; }
    TTimingDelSMS& TimingDelSMS() { return timingDelSMS_; }
    TEncodeStyle EncodeStyle() const { return encodeStyle_; }
    void SetEncodeStyle(TEncodeStyle value) { encodeStyle_ = value; }
    int PartSize() const { return PartSizeOf(encodeStyle_); }
    TPhoneStyle DestPhoneStyle() const { return destPhoneStyle_; }
    void SetDestPhoneStyle(TPhoneStyle value) { destPhoneStyle_ = value; }
    int TaskCapacity() const { return taskCapacity_; }
    void SetTaskCapacity(int value) { taskCapacity_ = value; }
    const TModemTimings& Timings() const { return link_.Timings; }
    void SetTimings(const TModemTimings& value) { link_.Timings = value; }
    // The local hour the periodic deletion compares with (tests set a clock).
    void SetHourSource(std::function<int()> source) { hourSource_ = std::move(source); }

    TNotifyEvent OnBeforeTimingDelSMS;
    TNotifyEvent OnAfterTimingDelSMS;
    TNotifyEvent OnBeforeOpenModem;
    TNotifyEvent OnAfterOpenModem;
    TOnBeforeSendSMS OnBeforeSendSMS;
    TOnAfterSendSMS OnAfterSendSMS;
    TOnReceiveSMS OnReceiveSMS;

    bool Active() const { return active_; }
    // Opens the modem (false) or closes it (true); an EComPort from opening
    // reaches the caller.
    void SetActive(bool value);
    // Reopens the port and initialises the modem; raises EComPort when the
    // port cannot be opened.
    bool OpenModem();
    void CloseModem();

    // Sends with the current DestPhoneStyle.
    bool SendShortMessage(const QString& phone, const QString& text);
    // Sends to a number of the given form; the form travels with the message,
    // so senders on two threads never mix their numbers' forms.
    TSendOutcome SendShortMessage(const QString& phone, const QString& text,
                                  TPhoneStyle phoneStyle);

    // Puts a task at position 0..count (false for another position) or, with
    // position -1, at the end.
    bool InsertTask(std::shared_ptr<TBaseTask> task, int position);
    int TaskCount() const;
    QStringList PendingDeletions() const;
    void AddPendingDeletion(int index);

private:
    void WorkerRun();
    void WorkerPass();
    void RunTask(TBaseTask& task);
    bool SplitAndSend(TSMSItem item);
    void ProcessMessageList(const QString& reply);
    void ListAndProcess();
    void QueueRead(int index);
    void SetModemSignal(bool on);
    void FailQueuedTasks();
    // Worker: the port is gone; the modem counts as closed.
    void ModemLost();
    void FinishTask(TBaseTask& task, bool result);
    int CurrentHour() const;
    bool InEventOfThisThread() const;

    template <typename Fn> void RaiseEvent(Fn&& raise);

    TComPort port_;
    TCommQueue queue_{1024};
    TTimingDelSMS timingDelSMS_;
    TModemLink link_{port_, queue_};
    std::function<int()> hourSource_;

    std::atomic<bool> active_{false};
    std::atomic<TEncodeStyle> encodeStyle_{esUnicode};
    std::atomic<TPhoneStyle> destPhoneStyle_{psMobilePhone};
    std::atomic<int> taskCapacity_{-1};
    std::atomic<bool> closing_{false};
    std::atomic<bool> closingModem_{false};
    std::atomic<int> waiters_{0}; // senders waiting for a queued task

    // Only one exchange with the modem at a time: the worker holds it for a
    // pass, opening and closing for their whole work.
    mutable std::recursive_mutex portLock_;

    mutable std::mutex taskLock_;
    std::condition_variable taskDone_;
    std::deque<std::shared_ptr<TBaseTask>> tasks_;

    std::mutex signalLock_;
    std::condition_variable signalChanged_;
    bool modemOpenSignal_ = false;

    // Worker and opening thread only, under portLock_.
    QStringList pendingDeletions_;
    std::map<QString, int> deletionFailures_;
    bool deletionDue_ = false; // the periodic clearing waits for a pass without a task
    int dueHour_ = -1;         // the hour that last made the clearing due, while it lasts

    std::thread worker_;
    std::thread::id workerId_;
};
