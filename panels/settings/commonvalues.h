// The values the common settings forms send: one set per scalar, chosen by
// the parameter's name and kind, and the multicast address lines.
#pragma once

#include "core/base/setjobrecord.h"
#include "panels/settings/mibcatalog.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace settings {

enum class TValueError { None, Empty, BadTime, NotNumber };

struct TCommonValue
{
    QString Value;
    int Type = 2; // 2 INTEGER, 4 OCTET STRING
    TValueError Error = TValueError::None;
};

// A typed free value of p for a device of deviceClass. Class one: the
// logical id and trap community as octet strings, the device time as its
// seconds since 1970 (local time), any other as an integer; class two: every
// free value as an octet string.
TCommonValue FreeCommonValue(const TParam& p, int deviceClass, const QString& text);

// The device time typed by the operator; invalid when it is no date-time.
QDateTime ParseDeviceTime(const QString& text);

// A multicast address as 12 upper-case hexadecimal digits; ":" "-" and blanks
// between the octets are allowed. nullopt when it is not six octets.
std::optional<QString> NormalizeMulticastAddress(const QString& text);

struct TMulticastLine
{
    int Index = 0;
    QString Address;
};
// The set of each line to the instance of its own index.
TSetJobList MulticastJobs(const TMainNode& node, const QList<TMulticastLine>& lines);

// The station's multicast rows of the device, ordered by index.
QList<TMulticastLine> LoadMulticastLines(int stationId);
// Updates the rows of lines in one transaction; false (rolled back, the
// failure in error) when a statement fails.
bool StoreMulticastLines(int stationId, const QList<TMulticastLine>& lines, QString* error);

// Runs jobs behind the wait window ("ThreadInfo_setdev"); mac: each value as
// six octets.
bool RunCommonSets(const TSetJobList& jobs, bool mac);

} // namespace settings
