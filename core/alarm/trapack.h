// The acknowledgement of a stored alarm: a set of the common alarm-information
// object, carrying the received octets, to the trap's sender with the
// physical address as community.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// One acknowledgement due: the device's address, the community and the
// alarm information octets as received.
struct TAckRequest
{
    QString Host;
    QString Community;
    QByteArray Octets;
};

class ITrapAcknowledger
{
public:
    virtual ~ITrapAcknowledger() = default;
    virtual void Acknowledge(const QString& host, const QString& community,
                             const QByteArray& alarmInformation) = 0;
    // The acknowledgements of a stored batch, in order.
    virtual void AcknowledgeAll(const QList<TAckRequest>& acks)
    {
        for (const TAckRequest& a : acks)
            Acknowledge(a.Host, a.Community, a.Octets);
    }
};

// Sends the sets from a thread of its own with one socket. Each device's
// sets go out in the order given, several in flight at once, each answer
// matched by request id and source address; a set without an answer is
// sent again after the SNMP time-out, three attempts in all. A device that
// does not answer holds back only its own sets. Once one of its sets has
// gone unanswered for a time-out and nothing else came from it meanwhile
// (a lost datagram alone does not make it silent), at most Capacity of
// them wait, beyond that
// its oldest waiting one is dropped, and the drops are logged once with
// their count; its next answer lifts that bound again. A device that
// answers, however slowly, loses none (up to MaxWaiting, a bound for memory
// alone).
class TTrapAcknowledger : public ITrapAcknowledger
{
public:
    static constexpr int Capacity = 1024;     // waiting per silent device
    static constexpr int MaxWaiting = 100000; // waiting per answering device
    static constexpr int InFlight = 8;        // sent and unanswered per device
    static constexpr int Attempts = 3;

    using Clock = std::chrono::steady_clock;
    // Told of each answered set: its device (as given) and how long after
    // Acknowledge the answer came. Runs on the sending thread.
    using AnswerObserver = std::function<void(const QString& host, Clock::duration delay)>;

    // capacity: sets waiting per silent device at most.
    explicit TTrapAcknowledger(int capacity = Capacity, AnswerObserver observer = {});
    // Drops what still waits and abandons the sets under way.
    ~TTrapAcknowledger() override;
    TTrapAcknowledger(const TTrapAcknowledger&) = delete;
    TTrapAcknowledger& operator=(const TTrapAcknowledger&) = delete;

    // host: dotted IPv4, optionally ":port" (else the SNMP port).
    void Acknowledge(const QString& host, const QString& community,
                     const QByteArray& alarmInformation) override;
    // A batch is queued at once and wakes the sending thread once.
    void AcknowledgeAll(const QList<TAckRequest>& acks) override;
    // Waits until nothing is waiting or being sent (tests, benchmarks).
    bool WaitIdle(int timeoutMs);
    // Sets answered by their device so far.
    quint64 Answered() const;

private:
    struct TAck
    {
        QString Community;
        QByteArray Octets;
        Clock::time_point Queued;
    };
    struct TSent
    {
        std::int32_t RequestId = 0;
        QByteArray Message;
        int Attempt = 1;
        Clock::time_point Deadline;
        Clock::time_point Queued;
    };
    struct TDevice
    {
        QString Host;
        bool Valid = false;
        quint32 Address = 0; // network order
        quint16 Port = 0;    // network order
        std::deque<TAck> Waiting;
        std::vector<TSent> Sent;
        quint64 Dropped = 0;
        bool Silent = false; // a set went unanswered for a time-out
        Clock::time_point LastAnswer{};
    };
    void Run(std::stop_token stop);
    void SendMore(TDevice& device);
    void Transmit(const TDevice& device, const QByteArray& message);
    void Receive();
    void Expire(Clock::time_point now);
    // Under Lock: queues one; true when the thread must be woken.
    bool Queue(const QString& host, const QString& community, const QByteArray& octets,
               Clock::time_point now);
    void WakeThread();
    void ReportDrops(TDevice& device);
    void Trim(TDevice& device);
    bool IdleLocked() const;

    mutable std::mutex Lock;
    std::condition_variable Idle;
    std::map<QString, TDevice> Devices;
    QHash<std::int32_t, QString> ByRequest; // request id -> device key
    std::int32_t NextRequest = 1;
    quint64 AnsweredCount = 0;
    const std::size_t Waitable;
    const AnswerObserver Observer;
    std::chrono::milliseconds Timeout;
    int Socket = -1;
    int Wake = -1;      // eventfd
    bool Woken = false; // Wake was written since the thread last looked
    std::jthread Thread;
};
