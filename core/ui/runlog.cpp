/*
 * Carries run-log lines, alarm lines and speech onto the user-interface thread through
 * ui::RunOnUi, where the View set by SetRunLogView shows them. WriteSystemLog shows a line, stores
 * a SystemLogInfo row with the text cut to 200 GBK bytes, and falls back to the daily log when the
 * row fails. AddAlarmLines captions lines by language and speaks the chosen ones through SpeakText
 * and SpeechVoice. TStationAlarmLines gathers lines from worker threads in a shared TWaiting, so
 * at most one posted call per sink is pending at a time.
 */
#include "core/ui/runlog.h"

#include "core/base/convert.h"
#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/db/queries.h"
#include "core/db/servertime.h"
#include "core/ui/uithread.h"

#include <QLocale>

#include <iconv.h>

std::shared_ptr<ISpeech> SpeechVoice;

namespace {
// Only touched inside calls run on the user-interface thread, so it needs no lock; nullptr means
// lines are not shown.
IRunLogView* View = nullptr; // user-interface thread only

// One Han character anywhere marks the whole text as Chinese, even among Latin text.
bool HasChinese(const QString& text)
{
    for (QChar c : text)
        if (c.script() == QChar::Script_Han)
            return true;
    return false;
}

// Bytes of one character (UTF-8 form given) in GBK.
int GbkWidth(iconv_t cd, QByteArray utf8)
{
    // Without a converter the width is estimated: a one-byte UTF-8 character counts 1, any other
    // 2.
    if (cd == iconv_t(-1))
        return utf8.size() == 1 ? 1 : 2;
    char out[8];
    char* in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    char* outPtr = out;
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return 1; // stored as "?"
    return int(sizeof out - outLeft);
}
} // namespace

void SetRunLogView(IRunLogView* view)
{
    View = view;
}

QString CutToGbkBytes(const QString& text, int maxBytes)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    int used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A surrogate pair is measured as one character so it is never cut in half; a high
        // surrogate at the very end is taken alone.
        const qsizetype len = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const int width = GbkWidth(cd, text.mid(end, len).toUtf8());
        // Stops at the first character that would overflow: with maxBytes 5, "ab中文" takes 1 + 1 +
        // 2 = 4, then 文 would make 6, so "ab中" is kept.
        if (used + width > maxBytes)
            break;
        used += width;
        end += len;
    }
    if (cd != iconv_t(-1))
        iconv_close(cd);
    return text.left(end);
}

QString RunLogTimeText(const QDateTime& time)
{
    const QLocale locale;
    return locale.toString(time.date(), QLocale::ShortFormat) + u' ' +
           time.time().toString(QStringLiteral("HH:mm:ss"));
}

std::shared_ptr<ISpeech> CreateStationSpeech()
{
    try {
        // The engine is built inside the try, so a failure to start is caught; its error callback
        // writes the same daily-log line as a failed Speak.
        return std::make_shared<EspeakSpeech>(EspeakSpeech::Output::Audio, [](const QString&) {
            WriteLog(QStringLiteral("TTS Read Error"), QStringLiteral("OpenCallConnection"));
        });
    } catch (const std::exception& e) {
        LogException(e, QStringLiteral("CreateSpeech"));
        return nullptr;
    }
}

void SpeakText(const QString& text)
{
    ui::RunOnUi([text] {
        if (!SpeechVoice)
            return;
        // The Windows speech markup is not sent: the engine reads plain text,
        // with the voice of the text's own language.
        const bool mandarin = HasChinese(text);
        if (!SpeechVoice->Speak(text, mandarin ? QString() : QStringLiteral("en")))
            WriteLog(QStringLiteral("TTS Read Error"), QStringLiteral("OpenCallConnection"));
    });
}

void WriteSystemLog(const QString& text, bool speak)
{
    ui::RunOnUi([text, speak] {
        if (View) {
            try {
                View->AddRunLogLine(RunLogTimeText(GetServerTime()), text);
                View->RefreshListViews();
            } catch (...) {
            }
        }
        const QString cut = CutToGbkBytes(text, 200);
        // The run log never bothers the operator with its own failure, but a
        // row that cannot be stored (database locked, read-only, gone) goes
        // to the daily log instead of vanishing.
        QString failure;
        try {
            TQuery query;
            if (!ExcuteQuery(
                    query,
                    SqlStatement(QStringLiteral("INSERT INTO SystemLogInfo (LogTime, LogInfo, "
                                                "LogInfo_e, LogOpeName) VALUES (?, ?, ?, ?)"),
                                 {GetServerTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                  cut, cut, CurrentOperator.OpeName}),
                    true))
                failure = QStringLiteral("no connection");
        } catch (const std::exception& e) {
            failure = QString::fromStdString(e.what());
        } catch (...) {
            failure = QStringLiteral("unknown error");
        }
        if (!failure.isEmpty())
            WriteLog(QStringLiteral("[%1] %2 (%3)").arg(CurrentOperator.OpeName, text, failure),
                     QStringLiteral("WriteSystemLog"));
        if (speak && VoiceAlarmEnabled)
            SpeakText(text);
    });
}

void AddAlarmLine(const QString& chinese, const QString& english, bool speak)
{
    AddAlarmLines({TAlarmLine{chinese, english, speak}});
}

void AddAlarmLines(const QList<TAlarmLine>& lines)
{
    if (lines.isEmpty())
        return;
    ui::RunOnUi([lines] {
        // With no language file the captions are Chinese and the English text is spoken; with one,
        // the captions are English and the Chinese text is spoken.
        const bool noLanguage = LanguageName.trimmed().isEmpty();
        if (View) {
            try {
                View->AddAlarmLines(lines, !noLanguage);
            } catch (...) {
            }
        }
        if (!VoiceAlarmEnabled)
            return;
        for (const TAlarmLine& l : lines)
            if (l.Speak)
                SpeakText(noLanguage ? l.English : l.Chinese);
    });
}

void TStationAlarmLines::AddAlarmLine(const QString& chinese, const QString& english, bool speak)
{
    AddAlarmLines({TAlarmLine{chinese, english, speak}});
}

void TStationAlarmLines::AddAlarmLines(const QList<TAlarmLine>& lines)
{
    if (lines.isEmpty())
        return;
    if (ui::IsUiThread()) {
        ::AddAlarmLines(lines);
        return;
    }
    {
        std::lock_guard lock(Waiting->Lock);
        Waiting->Lines += lines;
        // A call already posted and not yet run takes these lines too: three worker calls before
        // the user-interface thread runs cost one posted call that shows all three.
        if (Waiting->Posted)
            return;
        Waiting->Posted = true;
    }
    // The lambda holds its own reference to TWaiting, so it may run after this sink is destroyed.
    const bool posted = ui::RunOnUi([waiting = Waiting] {
        QList<TAlarmLine> taken;
        {
            std::lock_guard lock(waiting->Lock);
            // Taking the lines and clearing Posted under one lock means lines added afterwards
            // post a new call rather than being lost.
            taken.swap(waiting->Lines);
            waiting->Posted = false;
        }
        ::AddAlarmLines(taken); // on this thread: one step into the list
    });
    // When nothing could be posted the queued lines are dropped and Posted cleared, so a later
    // call tries again.
    if (!posted) {
        // No window to show them (no application object).
        std::lock_guard lock(Waiting->Lock);
        Waiting->Lines.clear();
        Waiting->Posted = false;
    }
}
