// What the station does with the SMS driver's events: run-log lines of the
// modem's activity and the resend list of messages that did not go out.
// Events arrive on the driver's threads; the run-log lines and the resend
// list changes are handed to the user-interface thread through post.
#pragma once

#include "notify/sms/smscomm.h"

#include <QString>

#include <functional>

class ISmsSender;

// Writes one run-log line (the main window: WriteSystemLog(text, false)).
using TRunLogSink = std::function<void(const QString& text)>;
// Runs work on the user-interface thread without waiting for it.
using TUiPost = std::function<void(std::function<void()> work)>;

class TSmsActivity
{
public:
    // Without post the work runs at once on the calling thread.
    explicit TSmsActivity(TRunLogSink runLog, TUiPost post = {});

    // Routes the driver's open and send events here.
    void Attach(TSMSComm& comm);

    void BeforeOpenModem();
    void AfterOpenModem();
    void BeforeSendSMS(const TSMSItem& item);
    void AfterSendSMS(const TSMSItem& item, bool sendOK);
    // A message that never reached the modem (it could not be opened, the
    // task list was full, the driver closed): logged as failed and kept for
    // the resend pass instead of being lost.
    void NotSent(const QString& phone, const QString& text, int phoneType);
    // A number the station refuses to send to, with the person it was for.
    void Refused(const QString& name, const QString& phone);

    // One pass over the entries of ReSendList present when it starts, each
    // sent to its phone with its own phone type; only while SMS alarms are on.
    // User-interface thread.
    static void ResendPass(ISmsSender& sender);

private:
    void OnUi(std::function<void()> work);
    void Log(const QString& text);
    // User-interface thread: the resend list changes.
    static void RemoveEntry(const QString& phone, const QString& text);
    static void KeepEntry(const QString& phone, const QString& message, const QString& unsent,
                          int phoneType);

    TRunLogSink runLog_;
    TUiPost post_;
};
