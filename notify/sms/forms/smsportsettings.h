// The SMS modem's port settings (Message.ini [MESSAGE] "Com" and "BandRate")
// and the port test of the settings window.
#pragma once

#include <QString>
#include <QStringList>

class ISerialDevices;
class TComPort;

inline const QString DefaultSmsPort = QStringLiteral("Com1");
inline const QString DefaultSmsRate = QStringLiteral("9600");

// The port names offered: Com1..Com4, every other serial device the machine
// has (an on-board port N as "ComN", N >= 5, adapters and their stable names
// by path), and the port already set when it is none of these.
QStringList SmsPortNames(const ISerialDevices& devices, const QString& current);
// The bit rates offered, "300" to "56000".
QStringList SmsRateTexts();

struct TSmsPortSettings
{
    QString Com = DefaultSmsPort;
    QString BandRate = DefaultSmsRate;
};

// Reads the file; when it does not exist it is created with the defaults
// (section written "Message"). created tells which happened; error holds
// the reason a file could not be created.
TSmsPortSettings ReadSmsPortSettings(const QString& fileName, bool* created = nullptr,
                                     QString* error = nullptr);
// Writes one key ("Com" or "BandRate") under [MESSAGE], keeping the rest.
bool WriteSmsPortSetting(const QString& fileName, const QString& key, const QString& value);

enum class TModemProbe {
    Answered,  // the port is open and the modem answered
    NotOpened, // a bad port name or the port could not be opened
    NoModem    // the port opened but nothing answered "AT"
};

// Opens port on the named device at the rate, 8 data bits, no parity, one
// stop bit, and asks the modem "AT". Unless the modem answered OK the port
// is closed again and error says why.
TModemProbe OpenAndProbeModem(TComPort& port, const QString& portName, const QString& rateText,
                              QString& error, int waitMs = 1500);
