// Where the alarm road puts its alarm lines: the main window's alarm list
// (spoken when voice alarms are on). The main window gives the threads one
// that hands the line to the user-interface thread; tests record them.
#pragma once

#include "core/ui/runlog.h"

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
    // Several lines in their order, handed over as one piece.
    virtual void AddAlarmLines(const QList<TAlarmLine>& lines)
    {
        for (const TAlarmLine& l : lines)
            AddAlarmLine(l.Chinese, l.English, l.Speak);
    }
};

// The main window's alarm list: the station's AddAlarmLine, which hands the
// line (and its speech) to the user-interface thread and returns at once.
// Lines given while earlier ones still wait go with them: a flood costs the
// window one event per burst, not one per alarm.
class TStationAlarmLines : public IAlarmLineSink
{
public:
    void AddAlarmLine(const QString& chinese, const QString& english, bool speak) override;
    void AddAlarmLines(const QList<TAlarmLine>& lines) override;

private:
    struct TWaiting
    {
        std::mutex Lock;
        QList<TAlarmLine> Lines;
        bool Posted = false;
    };
    // Shared with the posted call, which may run after the sink is gone.
    std::shared_ptr<TWaiting> Waiting = std::make_shared<TWaiting>();
};

// Keeps every line it is given and how many hand-overs brought them (tests,
// and a station without a window).
class TRecordingAlarmLines : public IAlarmLineSink
{
public:
    using Line = TAlarmLine;
    void AddAlarmLine(const QString& chinese, const QString& english, bool speak) override
    {
        AddAlarmLines({Line{chinese, english, speak}});
    }
    void AddAlarmLines(const QList<TAlarmLine>& lines) override
    {
        std::lock_guard lock(Mutex);
        Lines += lines;
        ++Handovers;
    }
    QList<Line> Taken() const
    {
        std::lock_guard lock(Mutex);
        return Lines;
    }
    int HandoverCount() const
    {
        std::lock_guard lock(Mutex);
        return Handovers;
    }

private:
    mutable std::mutex Mutex;
    QList<Line> Lines;
    int Handovers = 0;
};
