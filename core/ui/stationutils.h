// Small shared conversions, address checks, picture colours and list helpers
// of the station. None keeps state; wrong input gives the result noted.
#pragma once

#include "core/base/ipaddress.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

// ---- Conversions ----

// Octets of the BER contents of the OID, less one (the length arc of an
// OID-valued row index); -1 when the text is no OID.
int OidIndexLength(const QString& oid);
// n >= 0 in base 2 without leading zeros; "0" for 0 (and for n < 0).
QString IntToBinText(std::int64_t n);
// The character's code in base 2, cut to its last 4 or 8 digits; empty for a
// text that is not one character or another width.
QString CharToBinText(const QString& character, int width);
// The upper-cased text read digit by digit: value * 2 + (code - 48); no
// character is rejected ("12" gives 4).
int BinTextToInt(const QString& text);
// Two upper-case hexadecimal digits per octet.
QString OctetsToHexText(const QByteArray& octets);
QString ReverseText(const QString& text);
// Whole days since 1970-01-01 x 86400 + the seconds of the time of day, read
// from the local date and time as they stand (no time zone).
std::int64_t DateTimeToUnixSeconds(const QDateTime& local);

// ---- Addresses ----

// IsValidIP and CompareIP: core/base/ipaddress.h.
// True for a usable range; otherwise shows why (a box) and gives false.
bool CheckIPRange(const QString& first, const QString& last);
// The workstation's own IPv4 addresses (the loopback address only when there
// is no other).
QStringList GetLocalIPList();

// ---- Chassis picture colours and slots ----

QColor AlarmStateColor(int state); // 2 yellow, 3 red, else black
QColor LedStateColor(int state);   // 2 yellow, 3 red, else lime
int PlatformSlotIndex(int platformKind, int slot);

// ---- Lists ----

// True when the group table holds a live group (read on connHFC; a failed
// read is reported by the query function and gives false).
bool RingNetExists();

// True when lines 0 and 1 end in the same field (from the last ",", comma
// included; the whole line without one), without case.
bool SameLastField(const QStringList& lines);
// Items given column after column (n columns) rewritten row after row; false
// and unchanged when the count is not a multiple of n (or n < 1).
bool TransposeList(int columns, QStringList& list);
