/*
 * Turns the SMS driver's open and send events into run-log lines and keeps the resend list in step
 * with what went out. A message whose last part went out leaves the list, and a failed one stays
 * with only its unsent text. Every log line and list change goes through OnUi, so with a post
 * function they run on the user-interface thread. ResendPass then sends each kept entry again and
 * counts its tries.
 */
#include "notify/sms/smsactivity.h"

#include "core/alarm/smssender.h"
#include "core/base/globals.h"
#include "core/base/texts.h"

TSmsActivity::TSmsActivity(TRunLogSink runLog, TUiPost post)
    : runLog_(std::move(runLog)), post_(std::move(post))
{
}

void TSmsActivity::Attach(TSMSComm& comm)
{
    comm.OnBeforeOpenModem = [this] { BeforeOpenModem(); };
    comm.OnAfterOpenModem = [this] { AfterOpenModem(); };
    comm.OnBeforeSendSMS = [this](const TSMSItem& item) { BeforeSendSMS(item); };
    comm.OnAfterSendSMS = [this](const TSMSItem& item, bool ok) { AfterSendSMS(item, ok); };
}

void TSmsActivity::OnUi(std::function<void()> work)
{
    // Without post the work runs at once on the caller's thread, so the list changes happen on
    // whatever thread raised the event.
    if (post_)
        post_(std::move(work));
    else
        work();
}

void TSmsActivity::Log(const QString& text)
{
    if (runLog_)
        OnUi([sink = runLog_, text] { sink(text); });
}

void TSmsActivity::BeforeOpenModem()
{
    Log(GetUserMessage(QStringLiteral("syslog_sms_conneting"),
                       QStringLiteral("正在与Moden建立连接")));
}

void TSmsActivity::AfterOpenModem()
{
    Log(GetUserMessage(QStringLiteral("syslog_sms_conneted"),
                       QStringLiteral("已经与Moden建立连接")));
}

void TSmsActivity::BeforeSendSMS(const TSMSItem& item)
{
    Log(GetUserMessage(QStringLiteral("syslog_sms_sending"), QStringLiteral("正在向%s发送短信(%s)"),
                       {item.Phone, item.Text}));
}

void TSmsActivity::AfterSendSMS(const TSMSItem& item, bool sendOK)
{
    // Text holds only the current part, so the list is keyed by the whole message whenever Message
    // is set.
    const QString message = item.Message.isEmpty() ? item.Text : item.Message;
    if (sendOK) {
        // A message of several parts has gone out only with its last part.
        if (item.PartIndex >= item.PartCount - 1)
            OnUi([phone = item.Phone, message] { RemoveEntry(phone, message); });
        Log(GetUserMessage(QStringLiteral("syslog_sms_send_ok"), QStringLiteral("短信发送成功")));
        return;
    }
    // Keep what is still unsent: the failed part and every later one (the
    // parts before it reached the phone already).
    const QString unsent = item.Unsent.isEmpty() ? item.Text : item.Unsent;
    const int phoneType = item.PhoneStyle == psSpecialPhone ? 1 : 0;
    OnUi([phone = item.Phone, message, unsent, phoneType] {
        KeepEntry(phone, message, unsent, phoneType);
    });
    Log(GetUserMessage(QStringLiteral("syslog_sms_send_failed"), QStringLiteral("短信发送失败")));
}

void TSmsActivity::NotSent(const QString& phone, const QString& text, int phoneType)
{
    OnUi([phone, text, phoneType] { KeepEntry(phone, text, text, phoneType); });
    Log(GetUserMessage(QStringLiteral("syslog_sms_send_failed"), QStringLiteral("短信发送失败")));
}

void TSmsActivity::Refused(const QString& name, const QString& phone)
{
    Log(GetUserMessage(QStringLiteral("syslog_sms_phone_refused"),
                       QStringLiteral("号码%s无效，未向%s发送短信"), {phone, name}));
}

void TSmsActivity::RemoveEntry(const QString& phone, const QString& text)
{
    for (qsizetype i = 0; i < ReSendList.size(); ++i) {
        // Only the first match is removed; KeepEntry never adds a second entry with the same phone
        // and text.
        if (ReSendList[i].Phone == phone && ReSendList[i].Text == text) {
            ReSendList.removeAt(i);
            return;
        }
    }
}

void TSmsActivity::KeepEntry(const QString& phone, const QString& message, const QString& unsent,
                             int phoneType)
{
    for (TReSendSMSData& entry : ReSendList) {
        if (entry.Phone != phone)
            continue;
        // Already kept with this text: no duplicate is added and its Count is left as it is.
        if (entry.Text == unsent)
            return;
        // A resend that failed part-way: the entry shrinks to what is left.
        if (entry.Text == message) {
            entry.Text = unsent;
            return;
        }
    }
    TReSendSMSData entry;
    entry.Phone = phone;
    entry.Text = unsent;
    // The count starts at zero; each resend pass raises it by one.
    entry.Count = 0;
    entry.PhoneType = phoneType;
    ReSendList.append(entry);
}

void TSmsActivity::ResendPass(ISmsSender& sender)
{
    if (!SMSEnabled || ReSendList.isEmpty())
        return;
    SMSIdle = false;
    // The pass walks a copy, so entries added, removed or shrunk while it sends do not disturb the
    // loop.
    const QList<TReSendSMSData> entries = ReSendList;
    for (const TReSendSMSData& entry : entries) {
        sender.sendSMS(entry.Phone, entry.Text, entry.PhoneType);
        for (TReSendSMSData& kept : ReSendList) {
            // The count goes to the entry still in the list with the same phone and text. An entry
            // removed or shrunk during the send gets no count.
            if (kept.Phone == entry.Phone && kept.Text == entry.Text) {
                ++kept.Count;
                break;
            }
        }
    }
    SMSIdle = true;
}
