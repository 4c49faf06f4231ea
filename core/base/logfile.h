// The daily log file LogFiles/Halvex<YYYYMMDD>.log in the station folder.
#pragma once

#include "core/base/stationpath.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

// GetExePath() + "LogFiles/Halvex" + local date "yyyyMMdd" + ".log".
QString GetLogFileName();

// Appends "yyyy-MM-dd hh:mm:ss <source> : <message>\r\n" to the daily file,
// one line at a time across threads; the file is closed before it returns.
// A failure shows a box (posted to the user-interface thread when called on
// a worker) and is never itself logged.
void WriteLog(const QString& message, const QString& source);

// WriteLog of the exception's message.
void LogException(const std::exception& e, const QString& source);

// The source of the time stamp: the database layer installs one that gives the
// server time while the main connection is already open (nullopt otherwise).
// It must never open a connection or write to the log. Without one, or when it
// gives nullopt, the local clock stamps the line.
using LogTimeStampProvider = std::function<std::optional<QDateTime>()>;
void SetLogTimeStampProvider(LogTimeStampProvider provider);
