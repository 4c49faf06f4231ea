// Where the alarm road puts its alarm lines: the main window's alarm list
// (spoken when voice alarms are on). The main window gives the threads one
// that hands the line to the user-interface thread; tests record them.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

class IAlarmLineSink
{
public:
    virtual ~IAlarmLineSink() = default;
    // Called on worker threads; must not block on the user interface.
    virtual void AddAlarmLine(const QString& chinese, const QString& english, bool speak) = 0;
};

// The main window's alarm list: the station's AddAlarmLine, which hands the
// line (and its speech) to the user-interface thread and returns at once.
// Lines given while earlier ones still wait go with them: a flood costs the
// window one event per burst, not one per alarm.
class TStationAlarmLines : public IAlarmLineSink
{
public:
    void AddAlarmLine(const QString& chinese, const QString& english, bool speak) override;

private:
    struct TLine
    {
        QString Chinese;
        QString English;
        bool Speak = false;
    };
    struct TWaiting
    {
        std::mutex Lock;
        QList<TLine> Lines;
        bool Posted = false;
    };
    // Shared with the posted call, which may run after the sink is gone.
    std::shared_ptr<TWaiting> Waiting = std::make_shared<TWaiting>();
};

// Keeps every line it is given (tests, and a station without a window).
class TRecordingAlarmLines : public IAlarmLineSink
{
public:
    struct Line
    {
        QString Chinese;
        QString English;
        bool Speak = false;
    };
    void AddAlarmLine(const QString& chinese, const QString& english, bool speak) override
    {
        std::lock_guard lock(Mutex);
        Lines.append({chinese, english, speak});
    }
    QList<Line> Taken() const
    {
        std::lock_guard lock(Mutex);
        return Lines;
    }

private:
    mutable std::mutex Mutex;
    QList<Line> Lines;
};
