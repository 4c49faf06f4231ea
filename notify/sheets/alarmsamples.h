// The widest texts each printed column of an alarm list can receive, in the
// interface language: the alarm state and content labels of the station's
// reference rows, an IPv4 address, a time, the units. The print widens its
// columns to them before it reads a row (its rows come from a spool and are
// laid out by count). Device names, addresses and module names are the
// operator's or the device's own and have no bound short enough to widen to:
// a longer one is drawn smaller in its cell.
#pragma once

#include <QStringList>

// column: 1 (A) to 9 (I). Empty for a column without samples.
QStringList AlarmPrintSamples(int column, bool english);
