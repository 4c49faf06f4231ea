// A writer in another process, as an operator's sqlite3 shell with
// ".timeout 20000" is: its own connection with the engine's default busy
// handler (which looks again after 1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50
// and then every 100 ms), a row every 200 ms, each write timed with its
// wait for the lock. trap_bench runs it as a child process.
#pragma once

#include <QString>

#include <poll.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace outsidewriter {

// Writes until its standard input closes, then prints
// "<writes> <failed> <p90 s> <worst s>"; 2 when the database cannot be opened.
inline int Run(const QString& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return 2;
    }
    sqlite3_busy_timeout(db, 20000);
    std::printf("ready\n");
    std::fflush(stdout);
    std::vector<double> waits;
    int failed = 0;
    pollfd input{0, POLLIN, 0};
    while (::poll(&input, 1, 200) == 0) {
        const auto begun = std::chrono::steady_clock::now();
        if (sqlite3_exec(db, "INSERT INTO TrapInfo (traptype) VALUES (98)", nullptr, nullptr,
                         nullptr) != SQLITE_OK)
            ++failed;
        waits.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
    }
    sqlite3_close(db);
    std::sort(waits.begin(), waits.end());
    const auto at = [&](double q) {
        return waits.empty() ? -1.0
                             : waits[std::min(waits.size() - 1, std::size_t(q * waits.size()))];
    };
    std::printf("%zu %d %.3f %.3f\n", waits.size(), failed, at(0.9),
                waits.empty() ? -1.0 : waits.back());
    return 0;
}

} // namespace outsidewriter
