// The engine writes a transaction's pages to the database's log (-wal) two
// system calls a page: the page's 24-byte frame header, then the page. A
// batch of traps dirties a couple of thousand pages, so its commit made
// thousands of calls. A thin layer over the engine's own file layer gathers
// those writes in memory and hands them on in large pieces.
//
// What the file holds never differs from what the engine wrote, at any point
// at which anyone may look: the gathered writes go out before the layer reads
// the log, syncs it, cuts it, asks its size or closes it, before a write
// anywhere but at their end, and before the engine's commit frame, which is
// written through as it comes. A commit is seen by other connections only
// through the log's index, which the engine updates after its commit frame is
// written, so no one ever reads a gathered page that is not yet in the file.
// Only log files are gathered; the database file, its index and any journal
// go to the engine's own layer untouched. The layer opens no file itself.
#pragma once

#include <cstddef>

struct sqlite3_vfs;

namespace logwrites {

// Writes gathered per log file before they go out in one call: 15 frames of
// 4 KB pages. The engine's own layer writes at most 128 KB - 1 per call (it
// masks the length to 17 bits), so a gathered write stays below that.
constexpr std::size_t GatherBytes = 64 * 1024;

// Makes the gathering layer the engine's default file layer for connections
// opened from now on (once per process); false when it could not be set.
bool Install();

// The layer's name, for a connection opened on it explicitly (tests).
const char* Name();

} // namespace logwrites
