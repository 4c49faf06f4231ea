/*
 * Shares a loop over count indexes through one atomic counter: each thread, the caller included as
 * worker 0, claims the next grain indexes until the counter passes count. UsableProcessors reads
 * the affinity mask, so callers can size threads from it.
 */
#include "oidsmith/workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

int UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

void ForEachShared(std::size_t count, int threads, std::size_t grain,
                   const std::function<void(int worker, std::size_t i)>& step)
{
    // With a grain of 0 the counter would never advance and the workers would loop forever.
    grain = std::max<std::size_t>(grain, 1);
    std::atomic<std::size_t> next{0};
    const auto work = [&](int worker) {
        for (;;) {
            // Example: count 10, grain 4 gives ranges 0–3, 4–7 and 8–9; the next claim starts at
            // 12 and ends that worker. Relaxed order suffices because only the counter is shared.
            const std::size_t from = next.fetch_add(grain, std::memory_order_relaxed);
            if (from >= count)
                return;
            const std::size_t to = std::min(count, from + grain);
            for (std::size_t i = from; i < to; ++i)
                step(worker, i);
        }
    };
    // Helpers are capped by the number of ranges: count 10, grain 4, threads 8 starts 2 helpers,
    // not 7.
    const std::size_t pieces = (count + grain - 1) / grain;
    const auto helpers = std::size_t(std::max(threads, 1) - 1);
    std::vector<std::thread> started;
    try {
        started.reserve(std::min(helpers, pieces));
        while (started.size() < std::min(helpers, pieces))
            started.emplace_back(work, int(started.size()) + 1);
    } catch (const std::system_error&) {
        // No thread to be had: fewer of them do the loop.
    } catch (const std::bad_alloc&) {
    }
    // The caller works too, so the loop finishes even when no helper could be started.
    work(0);
    for (std::thread& thread : started)
        thread.join();
}
