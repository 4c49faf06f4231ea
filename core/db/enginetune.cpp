#include "core/db/enginetune.h"

#include "core/db/logwrites.h"

#include <mutex>

#include <sqlite3.h>

// The engine keeps no count of its memory: that count takes one lock of the
// whole process on every allocation and free, so the trap store and searches
// running on several threads (a sorted history screen) wait on each other,
// and a single writer pays the lock twice per row it stores. The log's
// writes are gathered (core/db/logwrites.h).
bool TuneEmbeddedEngine()
{
    static std::once_flag once;
    static bool tuned = false;
    std::call_once(once, [] {
        tuned = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
        logwrites::Install();
    });
    return tuned;
}
