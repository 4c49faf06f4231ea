// Where the alarm road puts its alarm lines: the main window's alarm list
// (spoken when voice alarms are on). The main window gives the threads one
// that hands the line to the user-interface thread (TStationAlarmLines,
// core/ui/runlog.h); tests record them.
#pragma once

#include <QList>
#include <QString>

#include <mutex>

class IAlarmLineSink
{
public:
    virtual ~IAlarmLineSink() = default;
    // Called on worker threads; must not block on the user interface.
    virtual void AddAlarmLine(const QString& chinese, const QString& english, bool speak) = 0;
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
