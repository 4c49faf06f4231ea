// Where the alarm road puts its alarm lines: the main window's alarm list
// (spoken when voice alarms are on). The main window gives the threads one
// that hands the line to the user-interface thread (TStationAlarmLines,
// core/ui/runlog.h); tests record them.
#pragma once

#include <QList>
#include <QString>

#include <mutex>

// One alarm line as the alarm road makes it.
struct TAlarmLine
{
    QString Chinese;
    QString English;
    bool Speak = false;
};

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
