#include "core/base/logfile.h"

#include "core/base/prompter.h"
#include "core/base/texts.h"

#include <QDir>
#include <QFile>

#include <mutex>

namespace {

std::mutex& LogMutex()
{
    static std::mutex m;
    return m;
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

void WriteLog(const QString& message, const QString& source)
{
    // The stamp is taken before the log lock: the provider may wait for the
    // main connection, whose holder may itself be waiting to write a line.
    const QString stamp = TimeStamp().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QByteArray line = (stamp + QLatin1Char(' ') + OneLine(source) + QStringLiteral(" : ") +
                             OneLine(message) + QStringLiteral("\r\n"))
                                .toUtf8();

    std::optional<QString> failure; // the box text when the line was not written
    {
        std::lock_guard lock(LogMutex());
        const QString folder = GetExePath();
        if (!folder.isEmpty()) { // else GetExePath has told the operator
            const QString logFolder = folder + QStringLiteral("LogFiles");
            QFile file(GetLogFileName());
            if (!QDir(logFolder).exists() && !QDir().mkdir(logFolder)) {
                failure = GetUserMessage(QStringLiteral("WriteLog_no_folder"),
                                         QStringLiteral("无法创建日志文件夹 %s"), {logFolder});
            } else if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
                failure = GetUserMessage(QStringLiteral("WriteLog_open_failed"),
                                         QStringLiteral("无法打开日志文件 %s：%s"),
                                         {file.fileName(), file.errorString()});
            } else if (file.write(line) != line.size() || !file.flush()) {
                failure = GetUserMessage(QStringLiteral("WriteLog_write_failed"),
                                         QStringLiteral("无法写入日志文件 %s：%s"),
                                         {file.fileName(), file.errorString()});
            }
        }
    }
    // Shown outside the lock; never logged, so the writer cannot call itself.
    if (failure)
        PromptBox(*failure, ProgramTitle, MB_OK);
}

void LogException(const std::exception& e, const QString& source)
{
    WriteLog(QString::fromUtf8(e.what()), source);
}
