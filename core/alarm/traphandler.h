// What the trap receiver does with one datagram: an alarm trap becomes the
// current alarm, a notice, a history row and an acknowledgement; generic
// traps 0 and 2 leave an event row; anything else is dropped.
#pragma once

#include "core/alarm/alarmclock.h"
#include "core/alarm/alarminfo.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class ITrapAcknowledger;
class TSNMPRec;
struct TAlarmEvent;

enum class TTrapOutcome {
    Dropped,      // not a trap, another generic trap, no alarm information
    Unregistered, // no live device with the source address
    EventRow,     // generic trap 0 or 2
    CurrentOnly,  // current alarm written, stopped at the gate
    Stored,       // history row written, acknowledgement sent
    Failed,       // logged under "uSnmpThread"
};

class TTrapHandler
{
public:
    using Notify = std::function<void(const TAlarmEvent&)>;

    // ack may be null (no acknowledgements); notify defaults to PassOnAlarm.
    explicit TTrapHandler(ITrapAcknowledger* ack,
                          std::shared_ptr<IAlarmClock> clock = SystemAlarmClock(),
                          Notify notify = {});

    // Never throws: every failure is logged and the next datagram follows.
    TTrapOutcome HandleDatagram(const QByteArray& datagram, const QString& sourceAddress);

    // Traps that arrive together are stored in one transaction: one commit
    // instead of one per statement. Their acknowledgements wait for the
    // commit, so a device is only acknowledged for what is really stored.
    // Without a transaction (it cannot begin) each trap stands alone.
    void BeginBatch();
    void EndBatch();

    // The alarm of the last alarm trap (tests).
    const TAlarmRecord& LastAlarm() const { return Alarm; }

private:
    TTrapOutcome HandleAlarm(const TSNMPRec& message, const QByteArray& datagram,
                             const QString& source);
    TTrapOutcome HandleEvent(const TSNMPRec& message);

    void Acknowledge(const QString& host, const QString& community, const QByteArray& octets);

    struct TPendingAck
    {
        QString Host;
        QString Community;
        QByteArray Octets;
    };
    ITrapAcknowledger* Ack;
    std::shared_ptr<IAlarmClock> Clock;
    Notify PassOn;
    TAlarmRecord Alarm;
    bool Batching = false;
    std::unique_lock<std::recursive_mutex> BatchLock;
    QList<TPendingAck> Pending;
};
