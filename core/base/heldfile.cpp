#include "core/base/heldfile.h"

#include "core/base/descriptor.h"
#include "core/base/syserror.h"
#include "core/base/texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace heldfile {
namespace {

using TFileStatus = struct stat;

// Descriptors that hold nothing, so that threads reading and saving one INI
// file at once do not refuse each other: those ReadWholeFile reads through
// (a path descriptor, or a regular file opened without blocking, which
// nothing else of the program does), and a save's unnamed temporary file,
// which Qt links under the saved name just before it closes it.
bool HoldsNothing(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags < 0 || (flags & (O_PATH | O_NONBLOCK)) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// Whether a descriptor of this process holds the file of status (when
// given), or a file whose engine companion name is (by name: a companion
// comes and goes). Only looks at the descriptors.
bool HeldAmongDescriptors(const TFileStatus* status, const QByteArray& name)
{
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (descriptors == nullptr)
        return false;
    bool held = false;
    while (!held) {
        const dirent* entry = ::readdir(descriptors);
        if (entry == nullptr)
            break;
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        TFileStatus open{};
        if (end == entry->d_name || *end != '\0' || fd == ::dirfd(descriptors) ||
            ::fstat(int(fd), &open) != 0 || !S_ISREG(open.st_mode) || HoldsNothing(int(fd)))
            continue;
        if (status != nullptr && open.st_dev == status->st_dev && open.st_ino == status->st_ino) {
            held = true;
            break;
        }
        if (name.isEmpty())
            continue;
        char target[PATH_MAX];
        const QByteArray link = "/proc/self/fd/" + QByteArray(entry->d_name);
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        if (length <= 0 || length >= ssize_t(sizeof target))
            continue;
        const QByteArray heldPath(target, length);
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            held = held || name == heldPath + suffix;
    }
    ::closedir(descriptors);
    return held;
}

} // namespace

QString ReachedFile(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QFileInfo current(path);
    // As far as the kernel follows a chain of links (ELOOP after 40).
    QString file;
    for (int hop = 0; hop <= 40; ++hop) {
        // The folder in its own form: another spelling of it (a link, "..")
        // names the same files.
        const QString folder = current.absoluteDir().canonicalPath();
        if (folder.isEmpty() || current.fileName().isEmpty())
            return QString();
        file = QDir(folder).filePath(current.fileName());
        const QByteArray name = QFile::encodeName(file);
        TFileStatus status{};
        if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return file;
        // A link, maybe to a file not there yet that a write would create.
        char target[PATH_MAX];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        if (length <= 0 || length >= ssize_t(sizeof target))
            return file;
        current = QFileInfo(QDir(folder), QFile::decodeName(QByteArray(target, length)));
    }
    return file;
}

bool HeldByThisProgram(const QString& path)
{
    const QString reached = ReachedFile(path);
    if (reached.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(reached);
    TFileStatus file{};
    const bool exists = ::stat(name.constData(), &file) == 0;
    return HeldAmongDescriptors(exists ? &file : nullptr, name);
}

TRefusal RefusalOf(const QString& path)
{
    if (HeldByThisProgram(path))
        return TRefusal::Held;
    TFileStatus file{};
    if (::stat(QFile::encodeName(path).constData(), &file) == 0 && !S_ISREG(file.st_mode))
        return TRefusal::NotRegular;
    return TRefusal::None;
}

TFileRead ReadWholeFile(const QString& path)
{
    TFileRead read;
    // By name first: a companion the engine would make is refused before
    // it exists.
    if (HeldByThisProgram(path)) {
        read.Refusal = TRefusal::Held;
        return read;
    }
    const QByteArray name = QFile::encodeName(path);
    const TDescriptor place(::open(name.constData(), O_PATH | O_CLOEXEC));
    if (place.Get() < 0) {
        read.Error = errno;
        read.Missing = read.Error == ENOENT;
        return read;
    }
    TFileStatus file{};
    if (::fstat(place.Get(), &file) != 0) {
        read.Error = errno;
        return read;
    }
    if (!S_ISREG(file.st_mode)) {
        read.Refusal = TRefusal::NotRegular;
        return read;
    }
    if (HeldAmongDescriptors(&file, QByteArray())) {
        read.Refusal = TRefusal::Held;
        return read;
    }
    // The very file judged, opened through its path descriptor.
    const QByteArray again = "/proc/self/fd/" + QByteArray::number(place.Get());
    const TDescriptor in(::open(again.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (in.Get() < 0) {
        read.Error = errno;
        return read;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(file.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            read.Error = errno;
            return read;
        }
        bytes.append(buffer, qsizetype(got));
    }
    read.Bytes = std::move(bytes);
    read.Ok = true;
    return read;
}

QString RefusalText(TRefusal refusal, const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    switch (refusal) {
    case TRefusal::None:
        break;
    case TRefusal::Held:
        return GetUserMessage(
            QStringLiteral("File_held_by_station"),
            QStringLiteral("%s 是本站正在使用的文件（数据库或日志），不能读也不能写。"), {name});
    case TRefusal::NotRegular:
        return GetUserMessage(
            QStringLiteral("File_not_regular"),
            QStringLiteral("%s 不是普通文件（而是管道、设备、套接字或文件夹），不能打开。"),
            {name});
    }
    return QString();
}

QString RefusalLogText(TRefusal refusal, const QString& path)
{
    switch (refusal) {
    case TRefusal::None:
        break;
    case TRefusal::Held:
        return QStringLiteral("%1 is a file the station holds (its database or a log)").arg(path);
    case TRefusal::NotRegular:
        return QStringLiteral("%1 is not a regular file").arg(path);
    }
    return QString();
}

QString ReadFailureText(const TFileRead& read, const QString& path)
{
    return read.Refusal != TRefusal::None ? RefusalText(read.Refusal, path)
                                          : SystemErrorText(read.Error);
}

QString ReadFailureLogText(const TFileRead& read, const QString& path)
{
    return read.Refusal != TRefusal::None ? RefusalLogText(read.Refusal, path)
                                          : SystemErrorLogText(read.Error);
}

} // namespace heldfile
