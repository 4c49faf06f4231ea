/*
 * Holds the station's pending alarm notices in one mutex-guarded list of shared entries: Append
 * adds an unhandled entry, TakeNew hands out the unhandled ones, MarkHandled flags one, and only
 * RemoveHandled erases flagged entries.
 */
#include "core/alarm/traplist.h"

#include <algorithm>

TTrapList TrapList;

void TTrapList::Append(TTrapData notice)
{
    // Reset so that every appended notice reaches the next TakeNew, whatever the caller set.
    notice.Handled = false;
    // Allocated before locking, so the lock covers only the push.
    auto entry = std::make_shared<TTrapData>(std::move(notice));
    std::lock_guard lock(Lock);
    Entries.push_back(std::move(entry));
}

std::vector<std::shared_ptr<TTrapData>> TTrapList::TakeNew() const
{
    std::lock_guard lock(Lock);
    std::vector<std::shared_ptr<TTrapData>> fresh;
    for (const auto& e : Entries)
        if (!e->Handled)
            fresh.push_back(e);
    return fresh;
}

void TTrapList::MarkHandled(const std::shared_ptr<TTrapData>& entry)
{
    std::lock_guard lock(Lock);
    // Locked because TakeNew reads every entry's Handled flag.
    entry->Handled = true;
}

void TTrapList::RemoveHandled()
{
    std::lock_guard lock(Lock);
    std::erase_if(Entries, [](const auto& e) { return e->Handled; });
}

int TTrapList::Count() const
{
    std::lock_guard lock(Lock);
    return int(Entries.size());
}

void TTrapList::Clear()
{
    std::lock_guard lock(Lock);
    Entries.clear();
}
