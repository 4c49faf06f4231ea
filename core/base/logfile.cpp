#include "core/base/logfile.h"

#include "core/base/convert.h"
#include "core/base/prompter.h"
#include "core/base/syserror.h"
#include "core/base/texts.h"

#include <QDir>
#include <QFile>

#include <mutex>

namespace {

const QString LogBoxKey = QStringLiteral("WriteLog");

class FileLogStore : public ILogStore
{
public:
    bool MakeFolder(const QString& folder) override
    {
        return QDir(folder).exists() || QDir().mkdir(folder);
    }

    Append AppendBytes(const QString& name, const QByteArray& bytes, QString& error) override
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            error = file.errorString();
            return Append::NotOpened;
        }
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            error = file.errorString();
            return Append::NotWritten;
        }
        return Append::Written;
    }

    bool EndsLine(const QString& name) override
    {
        QFile file(name);
        // A device (not a plain file) has no last byte to look at.
        if (!file.open(QIODevice::ReadOnly) || file.isSequential() || file.size() == 0)
            return true;
        char last = 0;
        return !file.seek(file.size() - 1) || !file.getChar(&last) || last == '\n';
    }
};

// The writer's state, one line at a time: where lines go, how many were lost
// since the last line written, and whether a failure may have cut a line.
struct LogState
{
    std::mutex Mutex;
    std::shared_ptr<ILogStore> Store = std::make_shared<FileLogStore>();
    qint64 LostLines = 0;
    bool MaybeCut = false;
};

LogState& State()
{
    static LogState s;
    return s;
}

std::mutex& ProviderMutex()
{
    static std::mutex m;
    return m;
}

LogTimeStampProvider& Provider()
{
    static LogTimeStampProvider p;
    return p;
}

QDateTime TimeStamp()
{
    LogTimeStampProvider provider;
    {
        std::lock_guard lock(ProviderMutex());
        provider = Provider();
    }
    if (provider) {
        if (const std::optional<QDateTime> t = provider(); t && t->isValid())
            return *t;
    }
    return QDateTime::currentDateTime();
}

// A line of the log is one line of the file: embedded line breaks would let
// one entry pose as several.
QString OneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

QString GetLogFileName()
{
    return GetExePath() + QStringLiteral("LogFiles/Halvex") +
           QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

void SetLogTimeStampProvider(LogTimeStampProvider provider)
{
    std::lock_guard lock(ProviderMutex());
    Provider() = std::move(provider);
}

void SetLogStore(std::shared_ptr<ILogStore> store)
{
    LogState& s = State();
    std::lock_guard lock(s.Mutex);
    s.Store = store ? std::move(store) : std::make_shared<FileLogStore>();
    s.LostLines = 0;
    s.MaybeCut = false;
}

void WriteLog(const QString& message, const QString& source)
{
    // The stamp is taken before the log lock: the provider may wait for the
    // main connection, whose holder may itself be waiting to write a line.
    const QString stamp = TimeStamp().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString line = stamp + QLatin1Char(' ') + OneLine(source) + QStringLiteral(" : ") +
                         OneLine(message) + QStringLiteral("\r\n");

    // Outside the lock too: a failing GetExePath shows its own box, which
    // must not hold up other threads' lines.
    const QString folder = GetExePath();
    const QString fileName = folder.isEmpty() ? QString() : GetLogFileName();

    std::optional<QString> failure; // the box text when the line was not written
    {
        LogState& s = State();
        std::lock_guard lock(s.Mutex);
        if (folder.isEmpty()) { // GetExePath has told the operator
            ++s.LostLines;
            return;
        }
        const QString logFolder = folder + QStringLiteral("LogFiles");
        if (!s.Store->MakeFolder(logFolder)) {
            failure = GetUserMessage(QStringLiteral("WriteLog_no_folder"),
                                     QStringLiteral("无法创建日志文件夹 %s"), {logFolder});
        } else {
            QString text;
            if (s.MaybeCut && !s.Store->EndsLine(fileName))
                text = QStringLiteral("\r\n");
            if (s.LostLines > 0)
                text += stamp + QStringLiteral(" WriteLog : ") +
                        OneLine(GetUserMessage(QStringLiteral("WriteLog_lines_lost"),
                                               QStringLiteral("%d行日志未能写入，已丢失"),
                                               {s.LostLines})) +
                        QStringLiteral("\r\n");
            text += line;
            QString error;
            switch (s.Store->AppendBytes(fileName, text.toUtf8(), error)) {
            case ILogStore::Append::Written:
                s.LostLines = 0;
                s.MaybeCut = false;
                return;
            case ILogStore::Append::NotOpened:
                failure =
                    GetUserMessage(QStringLiteral("WriteLog_open_failed"),
                                   QStringLiteral("无法打开日志文件 %s：%s"),
                                   {fileName, SystemErrorText(error)});
                break;
            case ILogStore::Append::NotWritten:
                failure =
                    GetUserMessage(QStringLiteral("WriteLog_write_failed"),
                                   QStringLiteral("无法写入日志文件 %s：%s"),
                                   {fileName, SystemErrorText(error)});
                s.MaybeCut = true;
                break;
            }
        }
        ++s.LostLines;
    }
    // Shown outside the lock and never logged, so the writer cannot call
    // itself; while the box of an earlier failure waits, this one is only
    // counted.
    PostBox(*failure, ProgramTitle, MB_OK, LogBoxKey);
}

void LogException(const std::exception& e, const QString& source)
{
    WriteLog(QString::fromUtf8(e.what()), source);
}
