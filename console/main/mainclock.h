// The poll progress of the main window's clock: how far the panel poller is
// into its interval.
#pragma once

#include <QString>

// Seconds waited and the interval in seconds, "7/10" ("0/0" without an
// interval).
QString PollCountText(int intervalMs, int countdownMs);
// 100 - countdown x 100 / interval, kept within 0..100 (100 without an
// interval).
int PollPercent(int intervalMs, int countdownMs);
// 10.0.0.5 -> 10.0.0.255: the /24 broadcast address of an address (the
// text with its last part replaced; "0.0.0.255" for an empty one).
QString BroadcastOf(const QString& address);
