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

namespace detail {

inline double Quantile(std::vector<double>& values, double q)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(q * double(values.size())))];
}

} // namespace detail

// Writes until its standard input closes, then prints "<writes> <failed>
// <p90 s> <worst s> <lock p90 s> <lock worst s>": each write whole (its
// wait for the lock, the insert and its commit, which syncs the log as the
// shell's does), and its wait for the write lock alone. 2 when the database
// cannot be opened.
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
    std::vector<double> writes;
    std::vector<double> locks;
    int failed = 0;
    const auto since = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    };
    pollfd input{0, POLLIN, 0};
    while (::poll(&input, 1, 200) == 0) {
        const auto begun = std::chrono::steady_clock::now();
        // The shell's autocommit insert takes the write lock the same way.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            ++failed;
            continue;
        }
        locks.push_back(since(begun));
        // A long wait is told as it happens, with when it began (the
        // machine's monotonic clock), so it can be set beside the flood.
        if (locks.back() > 0.5)
            std::fprintf(stderr, "lock wait %.3f s from %.3f\n", locks.back(),
                         std::chrono::duration<double>(begun.time_since_epoch()).count());
        if (sqlite3_exec(db, "INSERT INTO TrapInfo (traptype) VALUES (98); COMMIT", nullptr,
                         nullptr, nullptr) != SQLITE_OK) {
            ++failed;
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        writes.push_back(since(begun));
    }
    sqlite3_close(db);
    const std::size_t count = writes.size();
    const double p90 = detail::Quantile(writes, 0.9);
    const double worst = detail::Quantile(writes, 1.0);
    const double lockP90 = detail::Quantile(locks, 0.9);
    const double lockWorst = detail::Quantile(locks, 1.0);
    std::printf("%zu %d %.3f %.3f %.3f %.3f\n", count, failed, p90, worst, lockP90, lockWorst);
    return 0;
}

} // namespace outsidewriter
