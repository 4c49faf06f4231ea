#pragma once

// Small texts and numbers of the import windows.

#include <QDateTime>
#include <QString>

// The 1-based line of a 1-based character position in a text whose lines end
// with LF (CR LF): 1 plus the line feeds before the position, counting no
// further than the character before the last.
int LineOfPosition(const QString& text, qsizetype position);
// The 0-based first visible line that puts the error line tenth from the
// top; 0 (no scrolling) for the first 11 lines.
int FirstVisibleLine(int errorLine);

QString SearchProgressHtml(const QString& module, const QString& file);
QString AnalysingHtml();

// "Oidsmith-yyyymmdd-hhnnss" for the log proposed at that moment.
QString ProposedLogName(const QDateTime& now);
