// The acknowledgement of a stored alarm: a set of the common alarm-information
// object, carrying the received octets, to the trap's sender with the
// physical address as community.
#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class ITrapAcknowledger
{
public:
    virtual ~ITrapAcknowledger() = default;
    virtual void Acknowledge(const QString& host, const QString& community,
                             const QByteArray& alarmInformation) = 0;
};

// Sends the sets from a thread of its own, in the order given, so a device
// that does not answer (three attempts of a full time-out each) never holds
// the receiver while more traps arrive. At most Capacity sets wait; beyond
// that the oldest waiting one is dropped and logged.
class TTrapAcknowledger : public ITrapAcknowledger
{
public:
    static constexpr int Capacity = 4096;
    TTrapAcknowledger();
    // Drops what still waits and abandons the set under way.
    ~TTrapAcknowledger() override;
    void Acknowledge(const QString& host, const QString& community,
                     const QByteArray& alarmInformation) override;
    // Waits until nothing is waiting or being sent (tests, benchmarks).
    bool WaitIdle(int timeoutMs);

private:
    struct TAck
    {
        QString Host;
        QString Community;
        QByteArray Octets;
    };
    void Run(std::stop_token stop);

    std::mutex Lock;
    std::condition_variable_any Wake;
    std::condition_variable_any Idle;
    std::deque<TAck> Waiting;
    bool Busy = false;
    std::jthread Thread;
};
