/*
 * Runs the lock watch in a forked child. The child samples who holds the byte with fcntl F_GETLK,
 * once each period, and writes every answer as an int down a pipe. The parent reads the answers
 * back into Got: without blocking (Answers), until the child ends (Wait), or after killing it
 * (Stop). The destructor kills and reaps a child that is still running. LockGaps then counts the
 * answers that did not name the expected holder.
 */
#include "tests/support/lockwatch.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void SleepMs(int ms)
{
    // For 1500 ms, t is {1, 500000000}. nanosleep writes the time left into t, so a sleep broken
    // by a signal resumes where it stopped.
    timespec t{ms / 1000, long(ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

[[noreturn]] void Watch(const char* file, off_t byte, int periodMs, int durationMs, int out)
{
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    // A period of 100 and a duration of 1000 give 11 answers, taken at 0 through 1000 ms.
    for (int elapsed = 0; elapsed <= durationMs; elapsed += periodMs) {
        // The answer stays -1 when the file would not open or the query failed.
        int sample = -1;
        if (fd >= 0) {
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = byte;
            lock.l_len = 1;
            if (::fcntl(fd, F_GETLK, &lock) == 0)
                sample = lock.l_type == F_UNLCK ? 0 : int(lock.l_pid);
        }
        // A short write, for instance once the read end is closed, ends the child with status 2.
        if (::write(out, &sample, sizeof sample) != sizeof sample)
            ::_exit(2);
        SleepMs(periodMs);
    }
    ::_exit(0);
}

} // namespace

TLockWatch::TLockWatch(const QString& file, off_t byte, int periodMs, int durationMs)
{
    const QByteArray path = file.toLocal8Bit();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    Child = ::fork();
    if (Child == 0) {
        ::close(fds[0]);
        // Watch never returns, so the child never runs the parent's code below.
        Watch(path.constData(), byte, periodMs, durationMs, fds[1]);
    }
    ::close(fds[1]);
    if (Child < 0) {
        ::close(fds[0]);
        return;
    }
    Pipe = fds[0];
}

TLockWatch::~TLockWatch()
{
    if (Child > 0) {
        ::kill(Child, SIGKILL);
        ::waitpid(Child, nullptr, 0);
    }
    if (Pipe >= 0)
        ::close(Pipe);
}

const std::vector<TLockWatch::TSample>& TLockWatch::Answers()
{
    while (Pipe >= 0) {
        pollfd ready{Pipe, POLLIN, 0};
        // poll with a zero timeout returns at once, so the loop stops as soon as no answer is
        // waiting.
        if (::poll(&ready, 1, 0) <= 0 || (ready.revents & POLLIN) == 0)
            break;
        TSample sample = 0;
        // An answer is written whole (far below the pipe's atomic size).
        if (::read(Pipe, &sample, sizeof sample) != sizeof sample)
            break;
        Got.push_back(sample);
    }
    return Got;
}

std::vector<TLockWatch::TSample> TLockWatch::Wait()
{
    if (Pipe < 0)
        return std::move(Got);
    TSample sample = 0;
    for (;;) {
        // read returns 0 once the child has exited and its write end is closed, which ends the
        // loop.
        const ssize_t n = ::read(Pipe, &sample, sizeof sample);
        if (n == sizeof sample)
            Got.push_back(sample);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    ::close(Pipe);
    Pipe = -1;
    ::waitpid(Child, nullptr, 0);
    Child = -1;
    return std::move(Got);
}

std::vector<TLockWatch::TSample> TLockWatch::Stop()
{
    if (Child > 0)
        ::kill(Child, SIGKILL);
    return Wait();
}

TLockGaps LockGaps(const std::vector<TLockWatch::TSample>& samples, pid_t holder)
{
    TLockGaps gaps;
    gaps.Samples = int(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // Answers of 0 (no holder) and -1 (no answer) also count as missing.
        if (samples[i] == int(holder))
            continue;
        ++gaps.Missing;
        if (gaps.First < 0)
            gaps.First = int(i);
    }
    return gaps;
}
