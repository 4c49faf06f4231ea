#include "core/snmp/socketwait.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr long long StopSliceMs = 50;

// An eventfd that a stop request makes readable, so one poll watches both.
class TStopWake
{
public:
    explicit TStopWake(const std::stop_token& stop) : Fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        OnStop.emplace(stop, Signal{Fd}); // may run at once
    }
    ~TStopWake()
    {
        // Deregistering waits for a callback running on the stopping thread,
        // so it never writes to a closed (or reused) descriptor.
        OnStop.reset();
        if (Fd >= 0)
            ::close(Fd);
    }
    TStopWake(const TStopWake&) = delete;
    TStopWake& operator=(const TStopWake&) = delete;
    int Fd;

private:
    struct Signal
    {
        int Fd;
        void operator()() const
        {
            const std::uint64_t one = 1;
            if (Fd >= 0) {
                [[maybe_unused]] const auto n = ::write(Fd, &one, sizeof one);
            }
        }
    };
    std::optional<std::stop_callback<Signal>> OnStop;
};

} // namespace

bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline,
                  const std::stop_token& stop)
{
    if (stop.stop_requested())
        return false;
    std::optional<TStopWake> wake;
    if (stop.stop_possible())
        wake.emplace(stop);
    for (;;) {
        if (stop.stop_requested())
            return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return false;
        // Without its eventfd a stop is noticed within a short slice instead.
        const int wakeFd = wake ? wake->Fd : -1;
        const auto slice = (wake && wakeFd < 0 && left > StopSliceMs) ? StopSliceMs : left;
        pollfd p[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(p, 2, int(slice));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return false;
        if (ready == 0)
            continue; // a slice ended; the deadline is tested above
        if (p[0].revents != 0)
            return true;
        // Only the stop wake-up fired; the loop's test ends the wait.
    }
}
