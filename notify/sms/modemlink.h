// The AT command exchanges with the GSM modem in numeric-result and PDU mode:
// each writes one command and reads the reply a byte at a time into the
// receive queue, recognising the end of the reply by its last bytes.
#pragma once

#include "notify/sms/commqueue.h"
#include "notify/sms/modemtimings.h"
#include "notify/sms/smstypes.h"
#include "platform/serialport.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Waits ms milliseconds, ending early when stop answers true. On the
// user-interface thread it keeps processing events meanwhile.
void ModemPause(int ms, const std::function<bool()>& stop = {});

class TModemLink
{
public:
    TModemLink(TComPort& port, TCommQueue& queue) : port_(port), queue_(queue) {}

    TModemTimings Timings;
    // Ends every wait at once when it answers true (closing).
    std::function<bool()> ShouldStop;
    // A new-message indication announced the store index of a message.
    std::function<void(int index)> OnIncoming;

    // One attempt of the modem's initialisation.
    bool Initialise();
    // One part of a message; the phone and text are not empty.
    bool SendPduPart(const QString& phone, const QString& part, TPhoneStyle phoneStyle,
                     TEncodeStyle encodeStyle);
    // status 0 to 4 (another value lists with 4); reply gets the modem's text.
    bool ListMessages(int status, QString& reply);
    bool ReadMessage(int index, QString& reply);
    bool DeleteMessage(int index);
    bool SetServiceCentre(const QString& number);
    bool SaveSettings();
    // Reads what the modem sent unasked until a read brings nothing.
    void IdleRead();

private:
    enum class Incoming { None, Seen };
    bool Stopped() const { return ShouldStop && ShouldStop(); }
    void Pause(int ms) { ModemPause(ms, ShouldStop); }
    bool ReadByte(char& byte);
    bool WriteText(const QByteArray& text) { return port_.Write(text); }
    Incoming CheckIncoming();
    bool PrepareExchange(const QByteArray& command);
    bool WaitLastTwo(bool watchIncoming);
    bool WaitReplyText(QString& reply, int silenceMs, bool isListing);

    TComPort& port_;
    TCommQueue& queue_;
};
