/*
 * Runs the AT command exchanges with a GSM modem over a serial port, one byte at a time. Every
 * wait reads into the shared receive queue and tests its last bytes: numeric results end a command
 * ("0\r" for OK, "4\r" for error), and a trailing "+CMTI" is followed up so its store index
 * reaches OnIncoming. Listing, reading, deleting and the settings commands go through
 * PrepareExchange, which drains unasked bytes before writing. ShouldStop is polled in every loop
 * and pause.
 */
#include "notify/sms/modemlink.h"

#include "notify/sms/pducodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <thread>

void ModemPause(int ms, const std::function<bool()>& stop)
{
    // Only the thread owning the application object processes events while waiting, which keeps
    // the window responsive; other threads just sleep.
    const bool uiThread = QCoreApplication::instance() &&
                          QThread::currentThread() == QCoreApplication::instance()->thread();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (stop && stop())
            return;
        if (uiThread)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 left = ms - timer.elapsed();
        if (left > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(left, 5)));
    }
}

bool TModemLink::ReadByte(char& byte)
{
    QByteArray one;
    if (!port_.Read(one, 1))
        return false;
    byte = one.at(0);
    return true;
}

TModemLink::Incoming TModemLink::CheckIncoming()
{
    // Acts only when the queue has just received the indication's keyword, so it is cheap to call
    // after every byte.
    if (!queue_.EndsWith("+CMTI"))
        return Incoming::None;
    // Read the rest of the indication: +CMTI: "SM",<index> CR LF.
    QElapsedTimer timer;
    timer.start();
    while (!queue_.EndsWith("\r\n")) {
        // Seen is returned even when the line never completed, so a sender still treats its
        // exchange as disturbed.
        if (Stopped() || timer.elapsed() > Timings.IncomingWait)
            return Incoming::Seen;
        char byte;
        if (ReadByte(byte))
            queue_.Put(byte);
    }
    // The index is the one or two digits at the end of the line. The byte before them decides how
    // many trailing bytes are taken, and the CR LF taken with them is chopped before parsing.
    char marker = 0;
    queue_.Peek(marker, -3);
    QByteArray digits;
    queue_.PeekText(digits, marker == ',' ? -2 : -3);
    digits.chop(2); // CR LF
    bool ok = false;
    const int index = QString::fromLatin1(digits).toInt(&ok);
    if (ok && OnIncoming)
        OnIncoming(index);
    return Incoming::Seen;
}

bool TModemLink::PrepareExchange(const QByteArray& command)
{
    // IdleRead comes before the purge so that an indication arriving during the pause is still
    // reported rather than thrown away.
    Pause(Timings.CommandPause);
    IdleRead(); // what came unasked is not part of the reply
    port_.Purge();
    if (!WriteText(command))
        return false;
    queue_.Clear();
    return true;
}

bool TModemLink::WaitLastTwo(bool watchIncoming)
{
    QElapsedTimer timer;
    timer.start();
    // The time limit runs from the start of the wait, not from the last byte, and an empty read is
    // retried at once.
    while (!Stopped() && timer.elapsed() <= Timings.ResultWait) {
        char byte;
        if (!ReadByte(byte))
            continue;
        queue_.Put(byte);
        if (watchIncoming)
            CheckIncoming();
        if (queue_.EndsWith("0\r"))
            return true;
        if (queue_.EndsWith("4\r"))
            return false;
    }
    return false;
}

bool TModemLink::WaitReplyText(QString& reply, int silenceMs, bool isListing)
{
    QByteArray text;
    QElapsedTimer sinceLast;
    sinceLast.start();
    while (!Stopped()) {
        char byte;
        if (!ReadByte(byte)) {
            if (sinceLast.elapsed() > silenceMs)
                break;
            Pause(Timings.EmptyReadPause);
            continue;
        }
        sinceLast.restart();
        text.append(byte);
        // A listing with no entries is just "0\r". Any other success has text before the result,
        // so "\r\n0\r" is required.
        if (text.endsWith("\r\n0\r") || (isListing && text == "0\r")) {
            reply = QString::fromLatin1(text);
            return true;
        }
        if (text.endsWith("\r\n4\r"))
            break;
    }
    reply = QString::fromLatin1(text);
    return false;
}

bool TModemLink::Initialise()
{
    Pause(Timings.InitPause);
    port_.Purge();
    // Two plain "AT" writes and the settings line are sent with short pauses and their replies
    // unread. The purge before AT+CMGF drops whatever they produced, so PDU mode is the first
    // reply awaited.
    if (!WriteText("AT\r"))
        return false;
    Pause(Timings.ShortPause);
    if (!WriteText("AT\r"))
        return false;
    Pause(Timings.ShortPause);
    if (!WriteText("ATE0L1V0&C1&D2S0=1S7=20\r"))
        return false;
    Pause(Timings.ShortPause);
    port_.Purge();
    if (!WriteText("AT+CMGF=0\r"))
        return false;
    queue_.Clear();
    if (!WaitLastTwo(false))
        return false;
    port_.Purge();
    Pause(Timings.CnmiPause);
    if (!WriteText("AT+CNMI=3,1,0,0,1\r"))
        return false;
    Pause(Timings.ShortPause);
    queue_.Clear();
    return WaitLastTwo(false);
}

bool TModemLink::SendPduPart(const QString& phone, const QString& part, TPhoneStyle phoneStyle,
                             TEncodeStyle encodeStyle)
{
    const TSubmitPdu pdu = BuildSubmitPdu(phone, part, phoneStyle, encodeStyle);
    // The length goes out zero-padded to three digits; for example, 23 octets gives
    // "AT+CMGS=023\r".
    const QByteArray command =
        "AT+CMGS=" + QByteArray::number(pdu.TpduLength).rightJustified(3, '0') + "\r";
    if (!WriteText(command))
        return false;
    queue_.Clear();
    QElapsedTimer timer;
    timer.start();
    bool prompt = false;
    while (!prompt) {
        if (Stopped() || timer.elapsed() > Timings.PromptWait)
            return false;
        char byte;
        if (!ReadByte(byte))
            continue;
        queue_.Put(byte);
        // A new-message indication while waiting for the prompt abandons this part and returns
        // false.
        if (CheckIncoming() == Incoming::Seen)
            return false;
        prompt = queue_.EndsWith("\r\n>");
    }
    // Byte 26 (Ctrl-Z) after the hexadecimal PDU tells the modem to send it.
    if (!WriteText(pdu.Pdu.toLatin1() + char(26)))
        return false;
    queue_.Clear();
    timer.restart();
    while (!Stopped() && timer.elapsed() <= Timings.SendResultWait) {
        char byte;
        if (!ReadByte(byte))
            continue;
        queue_.Put(byte);
        if (CheckIncoming() == Incoming::Seen)
            return false;
        if (queue_.EndsWith(" 4\r"))
            return false;
        // Success is the "+CMGS" keyword itself; the reference number after it is not waited for.
        if (queue_.EndsWith("+CMGS"))
            return true;
    }
    return false;
}

bool TModemLink::ListMessages(int status, QString& reply)
{
    reply.clear();
    // Any status outside 0..4 becomes 4; for example, -1 lists with 4.
    if (status < 0 || status > 4)
        status = 4;
    if (Stopped() || !PrepareExchange("AT+CMGL=" + QByteArray::number(status) + "\r"))
        return false;
    return WaitReplyText(reply, Timings.ListSilence, true);
}

bool TModemLink::ReadMessage(int index, QString& reply)
{
    reply.clear();
    if (Stopped() || !PrepareExchange("AT+CMGR=" + QByteArray::number(index) + "\r"))
        return false;
    return WaitReplyText(reply, Timings.ReadSilence, false);
}

bool TModemLink::DeleteMessage(int index)
{
    if (Stopped() || !PrepareExchange("AT+CMGD=" + QByteArray::number(index) + "\r"))
        return false;
    return WaitLastTwo(true);
}

bool TModemLink::SetServiceCentre(const QString& number)
{
    // Only a number goes into the command line.
    const QString n = number.trimmed();
    // A single leading '+' is allowed, and the rest must be 1 to 20 digits. So "+8613800" passes,
    // and "138-000" is refused before anything is written.
    if (!IsDialableNumber(n.startsWith(QLatin1Char('+')) ? n.mid(1) : n))
        return false;
    port_.CancelIo();
    if (!PrepareExchange("AT+CSCA=" + n.toLatin1() + "\r"))
        return false;
    return WaitLastTwo(false);
}

bool TModemLink::SaveSettings()
{
    if (!PrepareExchange("AT&W\r"))
        return false;
    return WaitLastTwo(false);
}

void TModemLink::IdleRead()
{
    char byte;
    while (!Stopped() && ReadByte(byte)) {
        queue_.Put(byte);
        CheckIncoming();
    }
}
