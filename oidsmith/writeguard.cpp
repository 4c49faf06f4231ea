#include "oidsmith/writeguard.h"

#include "oidsmith/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The file a write of path replaces: the link's target for a link, else the
// name itself in its folder's real place.
std::string FinalName(const std::string& path)
{
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        std::string name = real;
        std::free(real);
        return name;
    }
    // Nothing is there yet. A link whose target is missing is followed too:
    // a write through it creates that target.
    std::string name = path;
    char target[PATH_MAX];
    for (int links = 0; links < 40; ++links) {
        const ssize_t size = ::readlink(name.c_str(), target, sizeof target);
        if (size <= 0 || size_t(size) >= sizeof target)
            break;
        const std::string next(target, size_t(size));
        name = next.front() == '/' ? next : JoinPath(FolderOf(name), next);
    }
    const std::string absolute = AbsolutePath(name);
    std::string folder = FolderOf(absolute);
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
        folder = real;
        std::free(real);
    }
    return JoinPath(folder, FileNameOf(absolute));
}

struct tfilelook
{
    bool database = false;
    long lockedBy = 0; // 0: no other lock; -1: locked, holder unknown
};

tfilelook LookAt(const std::string& file)
{
    tfilelook look;
    struct stat st = {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return look;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return look;
    // Would a write lock on the whole file conflict with anyone's? An open
    // file description lock is asked first: it needs no process of its own.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int asked = ::fcntl(fd, F_OFD_GETLK, &lock);
    if (asked != 0 && errno == EINVAL) {
        lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        asked = ::fcntl(fd, F_GETLK, &lock);
    }
    if (asked == 0 && lock.l_type != F_UNLCK)
        look.lockedBy = lock.l_pid > 0 ? long(lock.l_pid) : -1;
    static constexpr std::string_view Magic{"SQLite format 3\0", 16};
    char head[16];
    look.database = ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head) &&
                    std::string_view(head, sizeof head) == Magic;
    ::close(fd);
    return look;
}

std::string LockText(long pid)
{
    return pid > 0 ? "another program (process " + std::to_string(pid) + ") holds a lock on it"
                   : "another program holds a lock on it";
}

} // namespace

std::string WriteRefusal(const std::string& path)
{
    const std::string file = FinalName(path);
    // Named when a link or a folder's other name led there.
    const std::string subject = file == AbsolutePath(path) ? "The file" : "\"" + file + "\"";
    const tfilelook look = LookAt(file);
    if (look.lockedBy != 0)
        return subject + " is in use: " + LockText(look.lockedBy) + ".";
    if (look.database)
        return subject + " is a database.";
    for (const std::string_view suffix : {"-wal", "-shm", "-journal"}) {
        if (file.size() <= suffix.size() || !file.ends_with(suffix))
            continue;
        const std::string base = file.substr(0, file.size() - suffix.size());
        const tfilelook owner = LookAt(base);
        if (owner.database || owner.lockedBy != 0)
            return subject + " belongs to the database \"" + base + "\".";
    }
    return {};
}
