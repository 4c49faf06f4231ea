// Stopping an SNMP call under way. Every wait of the client (the reply, the
// pause before a resend, the echo of a ping) watches a std::stop_token and
// ends at once, as a failure, when a stop is requested.
//
// A call takes its token from its own parameter or field; when that is empty
// it takes the token of the thread's TSnmpStopScope, so a thread that polls
// through layers which know nothing of stopping (device collectors, the
// generic-device agent) still gets out of a silent device's time-outs.
// Without either, nothing can stop the call and it runs as it always did.
#pragma once

#include <chrono>
#include <stop_token>

// The token of the innermost TSnmpStopScope of this thread (empty without one).
std::stop_token CurrentSnmpStop();

// given when it can be stopped, else the thread's token.
std::stop_token EffectiveSnmpStop(const std::stop_token& given);

// Makes stop the token of this thread's SNMP calls for the scope's lifetime.
class TSnmpStopScope
{
public:
    explicit TSnmpStopScope(std::stop_token stop);
    ~TSnmpStopScope();
    TSnmpStopScope(const TSnmpStopScope&) = delete;
    TSnmpStopScope& operator=(const TSnmpStopScope&) = delete;

private:
    std::stop_token Previous;
};

// Sleeps for duration; false, at once, when stop is (or gets) requested.
bool SnmpPause(std::chrono::milliseconds duration, const std::stop_token& stop);
