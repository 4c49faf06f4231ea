/*
 * Keeps one stop token per thread. TSnmpStopScope swaps it in and restores it, and
 * EffectiveSnmpStop uses it when a call's own token cannot be stopped.
 */
#include "core/snmp/snmpstop.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace {

std::stop_token& ThreadStop()
{
    thread_local std::stop_token stop;
    return stop;
}

} // namespace

std::stop_token CurrentSnmpStop()
{
    return ThreadStop();
}

std::stop_token EffectiveSnmpStop(const std::stop_token& given)
{
    return given.stop_possible() ? given : ThreadStop();
}

// Scopes nest like a stack: each saves the token it replaces, so they must end in reverse order of
// creation.
TSnmpStopScope::TSnmpStopScope(std::stop_token stop) : Previous(std::move(ThreadStop()))
{
    ThreadStop() = std::move(stop);
}

TSnmpStopScope::~TSnmpStopScope()
{
    ThreadStop() = std::move(Previous);
}

bool SnmpPause(std::chrono::milliseconds duration, const std::stop_token& stop)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // Only a stop ends the wait early; the predicate is never true otherwise.
    return !wake.wait_for(lock, stop, duration, [&stop] { return stop.stop_requested(); });
}
