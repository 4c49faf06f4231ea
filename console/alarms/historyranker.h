// A screen of a history search sorted by a column no index holds in order
// (module, state, content, value, unit): the database must look at every row
// of the result to find the first ones. The searched time range is cut into
// parts, each part's first rows after the key are found on a thread of its
// own, each on its own connection, and the screen is then read among the
// rows found on the caller's connection.
#pragma once

#include "notify/sheets/historyquery.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <vector>

namespace HistoryRanker {

// [from, to] cut into parts spans of time; each part's end is the next
// one's start, so a row between two whole seconds is never missed (a row
// found twice is kept once).
std::vector<std::pair<QString, QString>> TimeParts(const QString& from, const QString& to,
                                                   int parts);

// The threads a sorted screen is searched with on this machine (1: none of
// its own, the screen is read as one statement).
int Threads();

// The row keys of the rows that can be on the screen of count rows after
// key (before it when backward) in query's order, found over threads
// threads. False when a part could not be read (logged).
bool Candidates(const THistoryQuery& query, const QVariantList& key, bool backward, int count,
                int threads, QList<qint64>& rows);

} // namespace HistoryRanker
