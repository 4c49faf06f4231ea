// The main window's alarm list at start (the current alarms of live
// devices, oldest first) and the modem signal check behind its five bars.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>

class QObject;

struct TAlarmText
{
    QString Chinese;
    QString English;
};

// The lines of the current alarms (currentAlarmTb rows not normal, of live
// devices): module and device alarms first, in the order they happened,
// then the connection alarms. False when the query failed (its box shown).
bool CurrentAlarmLines(QList<TAlarmText>& lines);

// The signal quality q of a modem's answer to "AT+CSQ": the number between
// the first ":" and the first ","; 0 for an empty answer or one without
// both, -1 when the text there is not a number.
int SignalQuality(const QString& answer);
// The colours of the five bars for q.
std::array<QColor, 5> SignalBarColours(int q);

// One signal check at a time on a worker of its own: the port is opened,
// asked "AT+CSQ" and read for a bounded time, then closed, so a modem that
// does not answer never holds the window or the SMS driver for long.
class TSignalCheck
{
public:
    // The modem's answer to "AT+CSQ\r" on port ("Com1" or a device path);
    // throws std::exception on a port failure.
    using Probe = std::function<QString(const QString& port, int baud, std::stop_token stop)>;

    // releaseSmsPort runs on the worker before the port is opened.
    explicit TSignalCheck(std::function<void()> releaseSmsPort, Probe probe = {});
    ~TSignalCheck(); // asks a check under way to stop and waits for it
    TSignalCheck(const TSignalCheck&) = delete;
    TSignalCheck& operator=(const TSignalCheck&) = delete;

    // Starts a check unless one runs (then false). done(q) runs on the
    // user-interface thread (dropped once receiver is gone); a failed check
    // is logged under "MainFrm.checkSignal" and reports nothing.
    bool Start(const QString& port, int baud, QObject* receiver, std::function<void(int)> done);
    bool Running() const { return Busy; }
    // Ends a check under way at once and waits for it, so the port is free.
    void Stop();

    // The station's probe over the serial port layer.
    static QString PortProbe(const QString& port, int baud, std::stop_token stop);

private:
    std::function<void()> Release;
    Probe Ask;
    std::atomic<bool> Busy{false};
    std::jthread Worker;
};
