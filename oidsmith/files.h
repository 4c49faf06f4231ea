#pragma once

// The few file-system calls of the import library, on POSIX directly.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct tfilestamp
{
    bool exists = false;
    bool isFile = false; // a regular file (or a link to one)
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0; // the inode's change time: set by the system, never by hand
    bool operator==(const tfilestamp&) const = default;
};

// The system's words for an error number: the one place Oidsmith turns one
// into text (the station's is core/base/syserror.h, which needs Qt).
std::string ErrorText(int code);

tfilestamp StatFile(const std::string& path);
// StatFile of every name joined to the folder, in the order of the names,
// on up to threads threads: in a folder of thousands of files each stat
// mostly waits on the kernel's look-up of the name.
std::vector<tfilestamp> StatFolderFiles(const std::string& folder,
                                        const std::vector<std::string_view>& names, int threads);
// The threads StatFolderFiles is given for that many files: one for a small
// folder, else one per usable processor, at most four.
int StatThreadsFor(size_t files);
// A regular, readable file whose name does not start with a dot.
bool IsPlainFile(const std::string& path);
// The whole file; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& bytes);

// The bytes of a regular file standing at the path itself, of at most limit
// bytes; false for anything else there (a link, a pipe, a device, a folder, a
// larger file), which is neither waited on nor read.
bool ReadPlainFileAtMost(const std::string& path, size_t limit, std::string& bytes);

// A file's bytes in a buffer kept for the next file: unlike a string it is
// not cleared to zeros before the read writes over it.
struct tfilebuffer
{
    std::unique_ptr<char[]> data;
    size_t size = 0;
    size_t capacity = 0;
    std::string_view View() const { return {data.get(), size}; }
};
// The whole file into the buffer (grown when too small); false when it
// cannot be read.
bool ReadFileBytes(const std::string& path, tfilebuffer& bytes);
// Writes a temporary file beside the target and renames it over the target,
// so a failed write leaves the old file. A replaced file keeps its permission
// bits; a link is followed; a device or pipe is written to, not replaced.
// On failure error says why, and notCreated (when given) whether it failed
// before anything was written (a folder, a target that may not be written,
// no temporary file) rather than while writing.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error,
                        bool* notCreated = nullptr);

// A file written in pieces to a temporary file beside the target and put in
// the target's place by Commit: until then, and whenever anything fails, the
// target stays as it was. A replaced file keeps its permission bits; a link
// is followed; a device or pipe is written to, not replaced.
class treplacingfile
{
public:
    // Follow: as above, for a path the user named. Entry: the entry at the
    // path itself is replaced, whatever it is (a link, a device, a file not
    // writable), so a file kept by the program is never written through a
    // link planted at its place.
    enum class tpathuse { Follow, Entry };

    treplacingfile() = default;
    ~treplacingfile(); // the temporary file goes unless it was committed
    treplacingfile(const treplacingfile&) = delete;
    treplacingfile& operator=(const treplacingfile&) = delete;

    // False with error set, and notCreated (when given) true: a folder, a
    // target that may not be written, no temporary file.
    bool Open(const std::string& path, std::string& error, bool* notCreated = nullptr,
              tpathuse use = tpathuse::Follow);
    // Buffered; a failed write is reported by Commit.
    void Write(std::string_view bytes);
    // Writes what is buffered and renames the temporary file over the
    // target (synced first unless sync is off); false with error set.
    bool Commit(std::string& error, bool sync = true);

private:
    bool Flush();
    // The temporary file beside FTarget, given mode when keepMode is set.
    bool OpenTemp(std::string& error, bool keepMode, unsigned mode);
    int FFd = -1;
    int FError = 0; // errno of the first failed write
    bool FDevice = false;
    bool FCommitted = false;
    std::string FTemp;
    std::string FTarget;
    std::string FBuffer;
};

// "a/b/c.mib" -> "c.mib"; "c.mib" -> "c.mib".
std::string FileNameOf(const std::string& path);
// "a/b/c.mib" -> "a/b"; "c.mib" -> "."; "/c.mib" -> "/".
std::string FolderOf(const std::string& path);
// The path made absolute against the working folder, "." and ".." and
// doubled slashes taken out; links are not resolved.
std::string AbsolutePath(const std::string& path);
// folder + "/" + name, without doubling a trailing slash; an empty folder
// gives the name alone.
std::string JoinPath(const std::string& folder, const std::string& name);
// Names in the folder (no "." or ".."), unsorted; empty when unreadable.
std::vector<std::string> FolderNames(const std::string& folder);
// The folder of the running program (links resolved), without a trailing slash.
std::string ExecutableFolder();
