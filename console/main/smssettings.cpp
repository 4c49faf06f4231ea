// The SMS settings window opened over the main window's signal port.
#include "console/main/mainfrm.h"
#include "console/main/mainthreads.h"
#include "notify/sms/forms/configmessagefrm.h"
#include "notify/sms/smsmodemsender.h"
#include "platform/serialport.h"

void TFrmMain::OpenSmsSettings()
{
    // The signal port (the window's msCommSignal) is held only while the
    // window tests the modem on it: the signal check opens a port of its own
    // for each question, and the driver opens the modem when messages resume.
    TComPort port;
    port.SetPort(SignalPort);
    port.SetBaudRate(BaudTextToBaudRate(SignalSettings.section(u',', 0, 0)));
    TMainThreads& work = *Work;
    OpenConfigMessage(this, TSmsSettingsHost{&port, &work.SmsComm(), [this, &work] {
                                                 work.SmsSender().CloseSMSComm();
                                                 // A check under way lets go of the line first.
                                                 if (Signal)
                                                     Signal->Stop();
                                             }});
    SignalPort = port.Port();
    SignalSettings = QString::number(BaudRateValue(port.BaudRate())) + QStringLiteral(",N,8,1");
}
