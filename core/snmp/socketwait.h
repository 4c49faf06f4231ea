// Waiting for a socket's next datagram until a deadline: the SNMP client and
// the pinger both read their answer this way.
#pragma once

#include <chrono>
#include <stop_token>

// Waits until fd has something to read or deadline passes; a signal does not
// end the wait early, a stop request does. False when the time is up, stop
// was requested (before or during the wait) or the wait itself fails.
bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline,
                  const std::stop_token& stop = {});
