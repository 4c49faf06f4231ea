// SET jobs: several sets on a device, one after another, stopping at the
// first failure.
//
// Each set is carried as a record (TSetJob). Lines are still read for
// callers that only have text, but a line with more than four commas is
// refused rather than guessed at.
#pragma once

#include "core/base/setjobrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The line cut at its first four commas (missing fields empty, the rest of
// the text the type). nullopt when the line has more than four commas.
std::optional<TSetJob> ParseSetJobLine(const QString& line);

// The six octets of 12 hexadecimal digits, as a byte text: pair i gives
// byte i; a missing or non-hexadecimal pair gives 0.
QString MacValueToOctets(const QString& value);

// Every set through SetOidValue, in order; false at the first failure (later
// sets are not sent). An empty list sends nothing and gives true.
bool RunSetJobList(const TSetJobList& jobs);
// The same, each value first turned into six octets.
bool RunSetJobListMac(const TSetJobList& jobs);

// Text lines (SetJobList): all parsed first; any refused line fails the
// whole job before anything is sent.
bool RunSetJobList(const QStringList& lines);
bool RunSetJobListMac(const QStringList& lines);
