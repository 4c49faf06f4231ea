#pragma once

// A loop shared out among a few threads: where each step mostly waits on
// the kernel (a stat of one file of thousands), several threads finish the
// loop in a fraction of the time.

#include <cstddef>
#include <functional>

// The processors this process may run on (its affinity mask), at least one.
// Asked of the kernel directly: no file is opened for it.
int UsableProcessors();

// Calls step(worker, i) for every i below count, on up to threads threads
// (this one among them, as worker 0; the others are 1, 2, ...), handing out
// grain steps at a time, and returns when every step is done. Steps run at
// once on different threads: step must not throw, and may share only what
// is its worker's own. Where a thread cannot be started, the others take
// its share.
void ForEachShared(std::size_t count, int threads, std::size_t grain,
                   const std::function<void(int worker, std::size_t i)>& step);
