// The files the sheet layer writes under a name the operator chose (a
// workbook's part beside the chosen file) are created new: the name is opened
// with O_CREAT | O_EXCL | O_NOFOLLOW, so whatever was put at it meanwhile (a
// link to another file, a file of someone else's) is neither followed nor
// written over, and the open fails (EEXIST).
//
// A failure throws TSheetError with the system's error number, taken from the
// very call that failed: the open, a read of the source, a write, the flush
// to the disk or the close. A full disk may first show at either of the last
// two, so both are checked. A file not committed is removed, never left in
// part.
#pragma once

#include "notify/sheets/sheetmodel.h"

#include <QString>

#include <sys/types.h>

#include <cstddef>
#include <optional>

class TNewFile
{
public:
    // Creates path; target is the name the errors speak of (the file the
    // operator chose). mode: the new file's permissions; none gives what any
    // new file gets (0666 less the umask).
    TNewFile(const QString& path, const QString& target, std::optional<mode_t> mode = {});
    ~TNewFile(); // a file not committed is closed and removed
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    void Write(const char* data, std::size_t size);
    // Flushes the file to the disk and closes it; after that it stays.
    void Commit();

private:
    [[noreturn]] void Fail(int code);

    QString Path;
    QString Target;
    int Fd = -1;
};

// The bytes of the file from in a new file at path (TNewFile).
void CopyToNewFile(const QString& from, const QString& path, const QString& target,
                   std::optional<mode_t> mode = {});

// The failure of a write of target for the system's error number code, with
// its English text (for the daily log).
TSheetError CannotWrite(const QString& target, int code);

// The system calls a new file is created and written with. Tests that cannot
// fill or write-protect a filesystem (not run as root) put calls of their own
// in, which fail as the system would; nullptr puts the system's back. Returns
// the calls it replaces.
struct TNewFileCalls
{
    int (*Open)(const char* path, int flags, mode_t mode);
    ssize_t (*Write)(int fd, const void* data, std::size_t size);
    int (*Sync)(int fd);
    int (*Close)(int fd);
};
const TNewFileCalls* SetNewFileCalls(const TNewFileCalls* calls);
