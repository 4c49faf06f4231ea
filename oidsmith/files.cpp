#include "oidsmith/files.h"

#include "oidsmith/workers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
tfilestamp StampOfPath(const char* path)
{
    tfilestamp stamp;
    struct stat st = {};
    if (path[0] == '\0' || ::stat(path, &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.isFile = S_ISREG(st.st_mode);
    stamp.size = st.st_size;
    stamp.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}
} // namespace

std::string ErrorText(int code)
{
    char buffer[256];
    // strerror_r's GNU form gives a text that may not be the buffer; unlike
    // strerror it is safe beside the threads that stat and parse.
    return strerror_r(code, buffer, sizeof buffer);
}

tfilestamp StatFile(const std::string& path)
{
    return StampOfPath(path.c_str());
}

std::vector<tfilestamp> StatFolderFiles(const std::string& folder,
                                        const std::vector<std::string_view>& names, int threads)
{
    std::vector<tfilestamp> stamps(names.size());
    const std::string prefix = JoinPath(folder, std::string());
    size_t longest = 0;
    for (const std::string_view name : names)
        longest = std::max(longest, name.size());
    // Each thread joins the paths in a buffer of its own, made here: a step
    // allocates nothing and cannot fail half-way.
    threads = std::max(1, threads);
    std::vector<std::vector<char>> paths(size_t(threads),
                                         std::vector<char>(prefix.size() + longest + 1));
    for (std::vector<char>& path : paths)
        std::memcpy(path.data(), prefix.data(), prefix.size());
    // The stats of one thread come in runs of neighbouring names.
    constexpr size_t Grain = 64;
    ForEachShared(names.size(), threads, Grain, [&](int worker, size_t i) {
        char* const path = paths[size_t(worker)].data();
        const std::string_view name = names[i];
        std::memcpy(path + prefix.size(), name.data(), name.size());
        path[prefix.size() + name.size()] = '\0';
        stamps[i] = StampOfPath(path);
    });
    return stamps;
}

int StatThreadsFor(size_t files)
{
    // A few hundred stats take well under a millisecond: not worth a thread.
    constexpr size_t Many = 256;
    constexpr int MostThreads = 4;
    return files < Many ? 1 : std::min(UsableProcessors(), MostThreads);
}

bool IsPlainFile(const std::string& path)
{
    const std::string name = FileNameOf(path);
    if (name.empty() || name[0] == '.')
        return false;
    return StatFile(path).isFile && ::access(path.c_str(), R_OK) == 0;
}

namespace {
// The file opened for reading with its status; -1 when it cannot be opened
// or is a folder.
int OpenForReading(const std::string& path, struct stat& st)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes)
{
    struct stat st = {};
    const int fd = OpenForReading(path, st);
    if (fd < 0)
        return false;
    // Read straight into the string: a module is read once per import, and a
    // copy through a buffer would be the larger part of reading it.
    bytes.resize(st.st_size > 0 ? size_t(st.st_size) : 0);
    size_t done = 0;
    const auto fail = [&] {
        ::close(fd);
        bytes.clear();
        return false;
    };
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail();
        if (n == 0)
            break; // shorter than it was a moment ago
        done += size_t(n);
    }
    bytes.resize(done);
    // Read on to the end: the file may have grown, or has no size (/proc).
    char more[16384];
    for (;;) {
        const ssize_t n = ::read(fd, more, sizeof more);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail();
        if (n == 0)
            break;
        bytes.append(more, size_t(n));
    }
    ::close(fd);
    return true;
}

bool ReadPlainFileAtMost(const std::string& path, size_t limit, std::string& bytes)
{
    bytes.clear();
    // Without blocking: opening a pipe for reading would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        std::uint64_t(st.st_size) > limit) {
        ::close(fd);
        return false;
    }
    const auto readSome = [fd](char* into, size_t room) {
        for (;;) {
            const ssize_t n = ::read(fd, into, room);
            if (n >= 0 || errno != EINTR)
                return n;
        }
    };
    // The buffer is the size the file had: the index is as large as the
    // limit allows, and growing a buffer at its end would copy it whole.
    bytes.resize(size_t(st.st_size));
    size_t done = 0;
    bool whole = false;
    for (;;) {
        if (done == bytes.size()) {
            // At the size it had: the end, or it has grown since. What
            // follows is read beside the buffer and appended, up to limit.
            char more[16384];
            const ssize_t n = readSome(more, sizeof more);
            whole = n == 0;
            if (n <= 0 || done + size_t(n) > limit)
                break;
            bytes.append(more, size_t(n));
            done += size_t(n);
            continue;
        }
        const ssize_t n = readSome(bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            whole = n == 0; // shorter than it was a moment ago
            break;
        }
        done += size_t(n);
    }
    ::close(fd);
    bytes.resize(whole ? done : 0);
    return whole;
}

bool ReadFileBytes(const std::string& path, tfilebuffer& bytes)
{
    struct stat st = {};
    const int fd = OpenForReading(path, st);
    if (fd < 0)
        return false;
    // One byte more than the size: a read that fills the buffer shows the
    // file grew (or has no size, as in /proc) and is read on.
    const size_t want = (st.st_size > 0 ? size_t(st.st_size) : 0) + 1;
    if (bytes.capacity < want) {
        bytes.data = std::make_unique_for_overwrite<char[]>(want);
        bytes.capacity = want;
    }
    bytes.size = 0;
    for (;;) {
        if (bytes.size == bytes.capacity) {
            const size_t grown = bytes.capacity * 2 + 4096;
            auto larger = std::make_unique_for_overwrite<char[]>(grown);
            std::memcpy(larger.get(), bytes.data.get(), bytes.size);
            bytes.data = std::move(larger);
            bytes.capacity = grown;
        }
        const ssize_t n = ::read(fd, bytes.data.get() + bytes.size, bytes.capacity - bytes.size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            bytes.size = 0;
            return false;
        }
        if (n == 0)
            break;
        bytes.size += size_t(n);
    }
    ::close(fd);
    return true;
}

namespace {

// A name beside the target no other file has, created here with O_EXCL so a
// file of the same name is never overwritten; the mode passes the umask.
int CreateTempFile(const std::string& target, std::string& temp)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const unsigned long long mix = (unsigned long long)now.tv_nsec * 2654435761ULL ^
                                       ((unsigned long long)::getpid() << 20) ^
                                       (unsigned long long)attempt * 40503;
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%06llx", mix & 0xFFFFFF);
        temp = target + suffix;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// 0, or the errno of the write that failed.
int WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += size_t(n);
    }
    return 0;
}

} // namespace

treplacingfile::~treplacingfile()
{
    if (FFd >= 0)
        ::close(FFd);
    if (!FCommitted && !FDevice && !FTemp.empty())
        ::unlink(FTemp.c_str());
}

bool treplacingfile::Open(const std::string& path, std::string& error, bool* notCreated,
                          tpathuse use)
{
    if (notCreated != nullptr)
        *notCreated = true;
    FTarget = path;
    struct stat st = {};
    const bool present = ::lstat(path.c_str(), &st) == 0;
    if (use == tpathuse::Entry) {
        // Whatever stands there is renamed over; only a folder stops it.
        if (present && S_ISDIR(st.st_mode)) {
            error = "Filename refers to a directory";
            return false;
        }
        return OpenTemp(error, false, 0);
    }
    // A link is followed, so the link stays and its target gets the content.
    if (present && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (real != nullptr) {
            FTarget = real;
            std::free(real);
        }
    }
    const bool exists = ::stat(FTarget.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = "Filename refers to a directory";
        return false;
    }
    if (exists && ::access(FTarget.c_str(), W_OK) != 0) {
        error = "Existing file " + path + " is not writable";
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe ("-o /dev/null") is written to, never replaced
        // by a plain file.
        FFd = ::open(FTarget.c_str(), O_WRONLY | O_CLOEXEC);
        if (FFd < 0) {
            error = ErrorText(errno);
            return false;
        }
        FDevice = true;
        return true;
    }
    // A replaced file keeps its permissions; a new one gets the default ones.
    return OpenTemp(error, exists, st.st_mode & 0777);
}

bool treplacingfile::OpenTemp(std::string& error, bool keepMode, unsigned mode)
{
    FFd = CreateTempFile(FTarget, FTemp);
    if (FFd < 0) {
        error = ErrorText(errno);
        FTemp.clear();
        return false;
    }
    if (keepMode && ::fchmod(FFd, mode) != 0)
        FError = errno;
    return true;
}

bool treplacingfile::Flush()
{
    if (FError == 0 && FFd >= 0)
        FError = WriteAll(FFd, FBuffer);
    FBuffer.clear();
    return FError == 0;
}

void treplacingfile::Write(std::string_view bytes)
{
    // Pieces of a few hundred kilobytes: few system calls, little memory.
    constexpr size_t Piece = 256 * 1024;
    if (FBuffer.capacity() < Piece)
        FBuffer.reserve(Piece);
    FBuffer += bytes;
    if (FBuffer.size() >= Piece)
        Flush();
}

bool treplacingfile::Commit(std::string& error, bool sync)
{
    if (FFd < 0) {
        error = "not open";
        return false;
    }
    Flush();
    const int synced = FError != 0 || FDevice || !sync || ::fsync(FFd) == 0 ? 0 : errno;
    const int closed = ::close(FFd) == 0 ? 0 : errno;
    FFd = -1;
    int code = FError != 0 ? FError : synced != 0 ? synced : closed;
    if (code == 0 && !FDevice && ::rename(FTemp.c_str(), FTarget.c_str()) != 0)
        code = errno;
    if (code != 0) {
        error = ErrorText(code);
        return false;
    }
    FCommitted = true;
    return true;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error,
                        bool* notCreated)
{
    treplacingfile file;
    if (!file.Open(path, error, notCreated))
        return false;
    if (notCreated != nullptr)
        *notCreated = false;
    file.Write(bytes);
    return file.Commit(error);
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string AbsolutePath(const std::string& path)
{
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        char cwd[PATH_MAX];
        const std::string base = ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
        full = base + "/" + path;
    }
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= full.size()) {
        size_t at = full.find('/', from);
        if (at == std::string::npos)
            at = full.size();
        const std::string part = full.substr(from, at - from);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = at + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

std::string ExecutableFolder()
{
    // The executable of a process does not change: it is looked up once.
    static const std::string folder = [] {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        return n <= 0 ? std::string(".") : FolderOf(std::string(buffer, size_t(n)));
    }();
    return folder;
}
