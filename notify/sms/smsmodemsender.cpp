/*
 * Sends one short message through the modem driver once the SMS switch, the text and the number
 * have passed their checks, and records each failure with the activity object. A refused number
 * goes to Refused. A message that could not be handed to the modem, or whose outcome the driver
 * did not report, goes to NotSent. sendSMS forwards to sendSMSTo with an empty name. Each send
 * first runs the signal-port callback, then EnsureOpen, which lets only one thread open the modem
 * at a time and uses opener_ to mark the thread doing it.
 */
#include "notify/sms/smsmodemsender.h"

#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/base/texts.h"
#include "notify/sms/phonenumber.h"

#include <map>

namespace {
const QString kSource = QStringLiteral("uFunction.sendSMS");
}

TBaudRate BaudTextToBaudRate(const QString& text)
{
    // Only an exact match counts, so "115200" or " 9600" falls back to br9600.
    static const std::map<QString, TBaudRate> rates = {
        {"300", br300},     {"600", br600},     {"1200", br1200},   {"2400", br2400},
        {"4800", br4800},   {"9600", br9600},   {"14400", br14400}, {"19200", br19200},
        {"38400", br38400}, {"56000", br56000},
    };
    auto it = rates.find(text);
    return it == rates.end() ? br9600 : it->second;
}

TSmsModemSender::TSmsModemSender(TSMSComm& comm, TSmsActivity& activity,
                                 std::function<void()> closeSignalPort)
    : comm_(comm), activity_(activity), closeSignalPort_(std::move(closeSignalPort))
{
}

bool TSmsModemSender::sendSMS(const QString& phone, const QString& text, int phoneType)
{
    return sendSMSTo(QString(), phone, text, phoneType);
}

bool TSmsModemSender::sendSMSTo(const QString& name, const QString& phone, const QString& text,
                                int phoneType)
{
    if (!SMSEnabled)
        return false;
    // An empty text is nothing to send (the driver refuses it without an event).
    if (text.isEmpty())
        return false;
    // Any nonzero phoneType means a special number, e.g. 2 gives psSpecialPhone; the same style
    // drives both the number check and the send.
    const TPhoneStyle style = phoneType != 0 ? psSpecialPhone : psMobilePhone;
    const TPhoneCheck number = CheckPhoneNumber(phone, style);
    if (!number.Ok()) {
        // Resending cannot mend a bad number, so it is logged and dropped.
        WriteLog(GetUserMessage(QStringLiteral("sms_invalid_phone"),
                                QStringLiteral("短信号码无效:%s"), {phone}),
                 kSource);
        activity_.Refused(name, phone);
        return false;
    }
    try {
        // The signal check's hold on the serial port is released before the modem is opened on
        // that port.
        if (closeSignalPort_)
            closeSignalPort_();
        if (!EnsureOpen()) {
            // NotSent records the checked number, not the raw phone text.
            activity_.NotSent(number.Number, text, phoneType);
            return false;
        }
        comm_.SetDestPhoneStyle(style);
        const TSendOutcome outcome = comm_.SendShortMessage(number.Number, text, style);
        // NotSent is called here only when the driver did not report the outcome itself; a
        // reported failure just returns Sent as false.
        if (!outcome.Reported)
            activity_.NotSent(number.Number, text, phoneType);
        return outcome.Sent;
    } catch (const std::exception& e) {
        LogException(e, kSource);
        activity_.NotSent(number.Number, text, phoneType);
        return false;
    }
}

bool TSmsModemSender::EnsureOpen()
{
    if (comm_.Active())
        return true;
    // A send made from inside this thread's own opening (an event processed
    // during the opening's pauses) cannot wait for it.
    if (opener_.load() == std::this_thread::get_id())
        return false;
    std::lock_guard lock(openLock_);
    // Checked again under the lock, because another thread may have opened the modem while this
    // one waited.
    if (comm_.Active())
        return true;
    opener_ = std::this_thread::get_id();
    // The destructor clears opener_ whether OpenModem returns or throws.
    struct Done
    {
        std::atomic<std::thread::id>& opener;
        ~Done() { opener = std::thread::id{}; }
    } done{opener_};
    return comm_.OpenModem();
}

void TSmsModemSender::CloseSMSComm()
{
    // Exceptions from deactivating are swallowed, so shutdown always goes on to close the signal
    // port.
    try {
        if (comm_.Active())
            comm_.SetActive(false);
    } catch (...) {
    }
}

void TSmsModemSender::CloseSMSModem()
{
    CloseSMSComm();
    try {
        if (closeSignalPort_)
            closeSignalPort_();
    } catch (...) {
    }
}
