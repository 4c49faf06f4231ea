// The station's single way of sending a short message: the alarm notice and
// the resend pass hand each message to sendSMS, which frees the serial port
// from the signal check, opens the modem when needed and sends.
#pragma once

#include "core/alarm/smssender.h"
#include "notify/sms/smsactivity.h"
#include "notify/sms/smscomm.h"
#include "platform/serialport.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// "300" .. "56000" to the driver's rate; any other text br9600.
TBaudRate BaudTextToBaudRate(const QString& text);

class TSmsModemSender : public ISmsSender
{
public:
    // closeSignalPort closes the signal check's use of the serial port (the
    // main window performs it on the user-interface thread).
    TSmsModemSender(TSMSComm& comm, TSmsActivity& activity,
                    std::function<void()> closeSignalPort = {});

    // Nothing while SMS alarms are off. A failure is logged under
    // "uFunction.sendSMS"; a message that could not reach the modem goes to
    // the resend list.
    bool sendSMS(const QString& phone, const QString& text, int phoneType) override;
    // A number the station's rule refuses is never sent: it is logged, with
    // the recipient's name in the run log, and not kept for resending.
    bool sendSMSTo(const QString& name, const QString& phone, const QString& text,
                   int phoneType) override;

    // Deactivate the driver (and close the signal port); failures ignored.
    void CloseSMSComm();
    void CloseSMSModem();

private:
    // Opens the modem unless it is open; false when it could not be opened.
    bool EnsureOpen();

    TSMSComm& comm_;
    TSmsActivity& activity_;
    std::function<void()> closeSignalPort_;
    // One opening at a time: the trap-check thread and the resend pass may
    // both find the modem closed, and the second must not reopen the port
    // under the first.
    std::mutex openLock_;
    std::atomic<std::thread::id> opener_{};
};
