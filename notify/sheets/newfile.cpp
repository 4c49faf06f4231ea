/*
 * Makes a file that must not exist yet, writes it whole and keeps it only once it is flushed and
 * closed. Until Commit succeeds, any failure throws CannotWrite and the destructor closes and
 * removes the file. Open, write, sync and close go through the installed call table, or the
 * system's when none is installed. fchmod, unlink and the source's read always go to the system.
 */
#include "notify/sheets/newfile.h"

#include "core/base/descriptor.h"
#include "core/base/syserror.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

namespace {

int SystemOpen(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

constexpr TNewFileCalls SystemCalls{&SystemOpen, &::write, &::fsync, &::close};

std::atomic<const TNewFileCalls*>& InstalledCalls()
{
    static std::atomic<const TNewFileCalls*> calls{nullptr};
    return calls;
}

const TNewFileCalls& Calls()
{
    const TNewFileCalls* calls = InstalledCalls().load();
    // Loaded afresh on every call, so a table swapped in applies from the next call on.
    return calls ? *calls : SystemCalls;
}

// A call that failed without saying why still names a failure.
int ErrorNumber()
{
    return errno != 0 ? errno : EIO;
}

} // namespace

TSheetError CannotWrite(const QString& target, int code)
{
    return TSheetError(QStringLiteral("cannot write %1: %2").arg(target, SystemErrorLogText(code)),
                       code);
}

TNewFile::TNewFile(const QString& path, const QString& target, std::optional<mode_t> mode)
    : Path(path), Target(target)
{
    // Cleared so that an open failing without setting errno reports EIO rather than an earlier
    // call's error.
    errno = 0;
    Fd = Calls().Open(QFile::encodeName(path).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Fd < 0) {
        throw CannotWrite(Target, ErrorNumber()); // nothing of ours to remove
    }
    // A replaced file's mode, given here so that no name is followed for it.
    if (mode && ::fchmod(Fd, *mode) != 0) {
        const int code = ErrorNumber();
        // No destructor runs for a constructor that throws.
        Calls().Close(Fd);
        ::unlink(QFile::encodeName(Path).constData());
        throw CannotWrite(Target, code);
    }
}

TNewFile::~TNewFile()
{
    if (Path.isEmpty())
        return; // committed
    // Fd is already -1 when Commit's close failed; then only the name is left to remove.
    if (Fd >= 0)
        Calls().Close(Fd);
    ::unlink(QFile::encodeName(Path).constData());
}

void TNewFile::Fail(int code)
{
    throw CannotWrite(Target, code); // the destructor removes the file
}

void TNewFile::Write(const char* data, std::size_t size)
{
    if (Fd < 0)
        throw TSheetError(QStringLiteral("%1 is closed").arg(Target));
    while (size > 0) {
        errno = 0;
        const ssize_t written = Calls().Write(Fd, data, size);
        // An interrupted write is retried; a short one advances data and loops for the rest.
        if (written < 0 && errno == EINTR)
            continue;
        // Nothing written for a nonzero size counts as a full disk (ENOSPC).
        if (written <= 0)
            Fail(written == 0 ? ENOSPC : ErrorNumber());
        data += written;
        size -= std::size_t(written);
    }
}

void TNewFile::Commit()
{
    if (Fd < 0)
        throw TSheetError(QStringLiteral("%1 is closed").arg(Target));
    errno = 0;
    if (Calls().Sync(Fd) != 0)
        Fail(ErrorNumber());
    // The descriptor is gone whatever close answers.
    const int fd = Fd;
    Fd = -1;
    errno = 0;
    // A failed close throws with Path still set, so the destructor still removes the file.
    if (Calls().Close(fd) != 0)
        Fail(ErrorNumber());
    Path.clear();
}

void CopyToNewFile(const QString& from, const QString& path, const QString& target,
                   std::optional<mode_t> mode)
{
    // The source is a file of this process's own (its private workbook).
    const TDescriptor source(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    // Checked before the new file exists, so an unreadable source leaves nothing at path.
    if (source.Get() < 0)
        throw CannotWrite(target, ErrorNumber());
    TNewFile out(path, target, mode);
    std::vector<char> block(std::size_t(1) << 16);
    for (;;) {
        const ssize_t got = ::read(source.Get(), block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        // out is still uncommitted here, so its destructor removes the partial copy.
        if (got < 0)
            throw CannotWrite(target, ErrorNumber());
        if (got == 0)
            break;
        out.Write(block.data(), std::size_t(got));
    }
    out.Commit();
}

const TNewFileCalls* SetNewFileCalls(const TNewFileCalls* calls)
{
    return InstalledCalls().exchange(calls);
}
