// The input-level watch: every 30 s it reads the RF input level of each
// module of every external-modulation transmitter, classes it low, normal or
// high, and passes an alarm on when the class differs from the one kept in
// Message.ini [OtxOid].
#pragma once

#include "core/alarm/alarmclock.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

struct TAlarmEvent;

struct TSpecialDeviceNode
{
    int Id = 0;
    int SortIndex = 0;
    QString IP;
    QString Mac; // community
    QString Name;
    QString CountOid = QStringLiteral("1.3.6.1.4.1.39652.1.7.2.0");
    QString LevelOid = QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.12");
};

// Class of a reading: 1 low (below 200), 2 normal (200 to 1000), 3 high.
int InputLevelClass(int reading);
// The alarm state passed on for a class: low 4, normal 1, high 3.
int InputLevelAlarmState(int levelClass);

class TSpecialDeviceOidThread
{
public:
    // One get with its ping first (GetOidValue unless a test gives
    // another; false also when stop was requested); notify defaults to
    // PassOnAlarm.
    using Get = std::function<bool(const QString& oid, const QString& community,
                                   const QString& host, QString& value, std::stop_token stop)>;
    using Notify = std::function<void(const TAlarmEvent&)>;

    static constexpr int PassIntervalMs = 30000;

    explicit TSpecialDeviceOidThread(std::shared_ptr<IAlarmClock> clock = SystemAlarmClock(),
                                     Get get = {}, Notify notify = {});
    ~TSpecialDeviceOidThread(); // Stop
    TSpecialDeviceOidThread(const TSpecialDeviceOidThread&) = delete;
    TSpecialDeviceOidThread& operator=(const TSpecialDeviceOidThread&) = delete;

    // Runs at the lowest priority.
    void Start();
    void Stop();

    // The steps of the thread, for tests: rebuild the list when
    // SpecialDeviceReload is set, then check every device.
    void PassOnce(std::stop_token stop = {});
    QList<TSpecialDeviceNode> Nodes() const { return List; }

private:
    void Run(std::stop_token stop);
    void Rebuild();
    void Check(const TSpecialDeviceNode& node, std::stop_token stop);

    std::shared_ptr<IAlarmClock> Clock;
    Get Read;
    Notify PassOn;
    QList<TSpecialDeviceNode> List; // the thread's own
    std::jthread Thread;
};
