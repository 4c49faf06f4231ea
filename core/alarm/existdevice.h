// The presence poller: probes every live device with a get-next and turns
// each change of its answer into the device's connection alarm ("断开连接"
// state 9, "连接正常" state 8): the connection row of the current alarms, a
// history row, an alarm line and a notice. The devices of a pass are probed
// many at once (a silent one takes 47 s); their changes are applied in list
// order as the probes end.
#pragma once

#include "core/alarm/alarmclock.h"
#include "core/alarm/alarmline.h"
#include "core/alarm/alarmstate.h"
#include "core/snmp/datagramlink.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct TDeviceThreadNode
{
    int Id = 0;
    int SortIndex = 0; // kind code
    QString IP;
    QString Mac; // community
    QString Name;
    int Mode = 0;
    bool Connected = true;
    bool NoConnectionRow = true;
    QString Key; // trimmed IP + "/" + trimmed MAC
};

class TIsExistDeviceThread
{
public:
    // The link a pass probes over, made at its start (a UDP socket bound to
    // LocalIP unless a test gives another).
    using MakeLink = std::function<std::unique_ptr<IDatagramLink>()>;

    TIsExistDeviceThread(int intervalMs, IAlarmLineSink& lines,
                         std::shared_ptr<IAlarmClock> clock = SystemAlarmClock(),
                         MakeLink makeLink = {});
    ~TIsExistDeviceThread(); // Stop
    TIsExistDeviceThread(const TIsExistDeviceThread&) = delete;
    TIsExistDeviceThread& operator=(const TIsExistDeviceThread&) = delete;

    void Start();
    // Ends at once: a probe under way is abandoned without a state change.
    void Stop();
    // The wait between passes, from the next wait on.
    void SetInterval(int intervalMs) { IntervalMs = intervalMs; }

    // The steps of the thread, for tests. Rebuild reads the live devices
    // (keeping the list when there are none or the read fails); Pass probes
    // the devices and applies their changes in list order on the calling
    // thread, returning at once when stop is requested (a change is either
    // applied whole or not at all). Both on the calling thread.
    void Rebuild();
    void Pass(std::stop_token stop = {});
    QList<TDeviceThreadNode> Nodes() const;

    // The kind of the second vendor's transmitter.
    static constexpr int SecondVendorKind = -2;
    // Kinds the poller watches: 4 and above, and the second vendor's
    // transmitter; the other devices are left out of the list.
    static bool Watched(int kind);
    // The subtree a probe of a kind walks into.
    static QString ProbeOid(int kind);

private:
    void Run(std::stop_token stop);
    // What a change tells once its rows are stored.
    struct TAnnouncement
    {
        QString Chinese;
        QString English;
        TAlarmEvent Event;
    };
    // The pause after storing changes, while the next ones gather.
    static constexpr std::chrono::milliseconds StoreSpacing{100};
    // A change of the node: its flags and its rows.
    TAnnouncement Store(TDeviceThreadNode& node, bool reachable);
    // The alarm lines (one hand-over) and notices of stored changes.
    void Announce(const std::vector<TAnnouncement>& told);

    std::atomic<int> IntervalMs;
    IAlarmLineSink& Lines;
    std::shared_ptr<IAlarmClock> Clock;
    MakeLink Link;
    mutable std::mutex NodesLock; // Nodes() from another thread
    QList<TDeviceThreadNode> List;
    std::jthread Thread;
};
