#include "core/alarm/trapack.h"

#include "core/alarm/alarmstate.h"
#include "core/base/logfile.h"
#include "core/snmp/ber.h"
#include "core/snmp/devicebase.h"
#include "core/snmp/snmprec.h"

TTrapAcknowledger::TTrapAcknowledger() : Thread([this](std::stop_token stop) { Run(stop); }) {}

TTrapAcknowledger::~TTrapAcknowledger()
{
    Thread.request_stop();
    Wake.notify_all();
}

void TTrapAcknowledger::Acknowledge(const QString& host, const QString& community,
                                    const QByteArray& alarmInformation)
{
    {
        std::lock_guard lock(Lock);
        if (Waiting.size() >= Capacity) {
            const TAck dropped = Waiting.front();
            Waiting.pop_front();
            WriteLog(
                QStringLiteral("acknowledgement to %1 dropped, too many waiting").arg(dropped.Host),
                QStringLiteral("uSnmpThread"));
        }
        Waiting.push_back({host, community, alarmInformation});
    }
    Wake.notify_one();
}

bool TTrapAcknowledger::WaitIdle(int timeoutMs)
{
    std::unique_lock lock(Lock);
    return Idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [this] { return Waiting.empty() && !Busy; });
}

void TTrapAcknowledger::Run(std::stop_token stop)
{
    while (true) {
        TAck ack;
        {
            std::unique_lock lock(Lock);
            Busy = false;
            Idle.notify_all();
            // Stopped: what still waits is dropped.
            if (!Wake.wait(lock, stop, [this] { return !Waiting.empty(); }) ||
                stop.stop_requested())
                return;
            ack = std::move(Waiting.front());
            Waiting.pop_front();
            Busy = true;
        }
        // The device's answer is not examined; the set makes its own attempts.
        SetOidValue(AlarmAckOid, ack.Community, ack.Host, SnmpBytesToText(ack.Octets),
                    Asn1::OctetString, stop);
    }
}
