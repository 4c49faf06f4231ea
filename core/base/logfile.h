// The daily log file LogFiles/Halvex<YYYYMMDD>.log in the station folder.
#pragma once

#include "core/base/stationpath.h"

#include <QDateTime>
#include <QString>

#include <QByteArray>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// GetExePath() + "LogFiles/Halvex" + local date "yyyyMMdd" + ".log".
QString GetLogFileName();

// Appends "yyyy-MM-dd hh:mm:ss <source> : <message>\r\n" to the daily file,
// one line at a time across threads; the file is closed before it returns.
// A line that cannot be written is lost and counted: it shows a box (PostBox,
// never waited for) unless the box of an earlier failure is still open or
// queued. The next line that can be written is preceded by one line saying
// how many were lost, and a line the failure cut short is ended first.
void WriteLog(const QString& message, const QString& source);

// Where the log's bytes go: the file system, or a fake in tests.
class ILogStore
{
public:
    enum class Append { Written, NotOpened, NotWritten };

    virtual ~ILogStore() = default;
    // Makes the folder when it is missing (one level); false when it cannot.
    virtual bool MakeFolder(const QString& folder) = 0;
    // Appends bytes to the file, creating it; Written only when all of them
    // are in the file. On a failure error says why, and a part of the bytes
    // may be in the file.
    virtual Append AppendBytes(const QString& file, const QByteArray& bytes, QString& error) = 0;
    // True when the file is missing or empty or its last byte ends a line.
    virtual bool EndsLine(const QString& file) = 0;
};

// Installs the store of the log (nullptr: the file system).
void SetLogStore(std::shared_ptr<ILogStore> store);

// WriteLog of the exception's message.
void LogException(const std::exception& e, const QString& source);

// The source of the time stamp: the database layer installs one that gives the
// server time while the main connection is already open (nullopt otherwise).
// It must never open a connection or write to the log. Without one, or when it
// gives nullopt, the local clock stamps the line.
using LogTimeStampProvider = std::function<std::optional<QDateTime>()>;
void SetLogTimeStampProvider(LogTimeStampProvider provider);
