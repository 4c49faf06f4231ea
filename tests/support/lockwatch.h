// Watches, from another process, who holds a byte of a file locked: the way
// another program meets the station's database. A forked child asks the
// kernel (fcntl F_GETLK for a write lock, which takes no lock and opens no
// descriptor of ours) every period until the time is up, and reports each
// answer. The child calls nothing but system calls, so forking a process
// with threads is safe.
#pragma once

#include <QString>

#include <sys/types.h>

#include <vector>

class TLockWatch
{
public:
    // One answer: the pid that holds a lock on the byte, 0 when none does,
    // -1 when the kernel could not be asked.
    using TSample = int;

    TLockWatch(const QString& file, off_t byte, int periodMs, int durationMs);
    ~TLockWatch(); // stops and reaps the child when Wait was not called
    TLockWatch(const TLockWatch&) = delete;
    TLockWatch& operator=(const TLockWatch&) = delete;

    bool Started() const { return Child > 0; }
    // The answers that have come so far, in order, without waiting (the child
    // goes on asking): a test can wait until the watch has seen what it needs.
    const std::vector<TSample>& Answers();
    // Waits for the child's last answer and returns every answer in order.
    std::vector<TSample> Wait();
    // Ends the watch now and returns every answer that came, in order.
    std::vector<TSample> Stop();

private:
    pid_t Child = -1;
    int Pipe = -1;
    std::vector<TSample> Got;
};

// How many answers held is not pid (none, or another process), and at which
// answer the first such came (-1 when none).
struct TLockGaps
{
    int Samples = 0;
    int Missing = 0;
    int First = -1;
};
TLockGaps LockGaps(const std::vector<TLockWatch::TSample>& samples, pid_t holder);

// The byte of a WAL database's -shm file that every connection holds a shared
// lock on while it has the file mapped (SQLite's "DMS" byte): a process that
// finds it unlocked takes itself for the first user and resets the file.
constexpr off_t ShmDmsByte = 128;

// The first byte of the range a connection locks shared on the database file
// itself to read (SQLite's SHARED range, above its pending byte at 1 GiB). In
// WAL mode a connection holds it for as long as it is open: a process that
// finds it free may take the database for unused (and change its journal
// mode under the station).
constexpr off_t DbSharedByte = 0x40000000 + 2;
