// How the station tells the operator what happened: the run log (a line in
// the main window's run-log list and a SystemLogInfo row), the alarm lines of
// the main window's alarm list, and speech.
//
// All of them may be called on any thread. A call made on a worker is handed
// to the user-interface thread as a whole and returns at once; the lines,
// rows, time stamps and speech are made there, in the order of the calls.
#pragma once

#include "core/alarm/alarmline.h"
#include "platform/speech.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>

// What the main window shows of the run log and the alarms; the main window
// implements it and registers itself (user-interface thread only).
class IRunLogView
{
public:
    virtual ~IRunLogView() = default;
    // Appends to lvLog: caption = the time text, one sub-item = the text.
    virtual void AddRunLogLine(const QString& timeText, const QString& text) = 0;
    // Re-lays out the main window's lists.
    virtual void RefreshListViews() = 0;
    // Appends to lvAlarm: caption, then the Chinese and English sub-items.
    virtual void AddAlarmLine(const QString& caption, const QString& chinese,
                              const QString& english) = 0;
    // Appends several alarm lines at once, in order, captioned with the
    // English texts when englishCaption is set, else the Chinese ones.
    virtual void AddAlarmLines(const QList<TAlarmLine>& lines, bool englishCaption)
    {
        for (const TAlarmLine& l : lines)
            AddAlarmLine(englishCaption ? l.English : l.Chinese, l.Chinese, l.English);
    }
};
// nullptr when the main window goes.
void SetRunLogView(IRunLogView* view);

// The speech object (empty when it could not be created). Owned by the main
// window's lifetime; read and written on the user-interface thread.
extern std::shared_ptr<ISpeech> SpeechVoice;
// The station's speech: espeak-ng on the sound device, failures written to
// the daily log; nullptr (after a log line) when it cannot start.
std::shared_ptr<ISpeech> CreateStationSpeech();

// Adds a run-log line and a SystemLogInfo row (the text cut to 200 bytes of
// its GBK form; a row that cannot be stored goes to the daily log); speaks the
// whole text when asked and voice alarms are on.
void WriteSystemLog(const QString& text, bool speak = false);
// Adds an alarm line captioned in the current language; speaks the other
// language's text when asked and voice alarms are on.
void AddAlarmLine(const QString& chinese, const QString& english, bool speak);
// The same for several lines, handed to the user-interface thread as one
// piece of work, so a burst of alarms costs the window one list update.
void AddAlarmLines(const QList<TAlarmLine>& lines);
// The main window's alarm list as the alarm threads see it: AddAlarmLine,
// which hands the line (and its speech) to the user-interface thread and
// returns at once. Lines given while earlier ones still wait go with them: a
// flood costs the window one event per burst, not one per alarm.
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
// Speaks text with the voice of its language: Mandarin for a text with Chinese
// characters, English otherwise; a failure is logged.
void SpeakText(const QString& text);

// The longest head of text whose GBK form has at most maxBytes bytes (never
// half a character). A character GBK cannot hold counts as one byte ("?").
QString CutToGbkBytes(const QString& text, int maxBytes);

// The workstation's date-and-time text of the run-log list.
QString RunLogTimeText(const QDateTime& time);
