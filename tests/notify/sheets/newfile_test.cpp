// A new file keeps the error number of the very call that failed: a full
// disk may first show at the write, the flush to the disk or the close (a
// tmpfs shows it at the write only, so the others are failed here through
// the calls' seam). A file that failed is removed; a file that was there
// before is neither written nor removed.
#include "notify/sheets/newfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

int SystemOpen(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

ssize_t FullWrite(int, const void*, std::size_t)
{
    errno = ENOSPC;
    return -1;
}

int FullSync(int)
{
    errno = ENOSPC;
    return -1;
}

int FullClose(int fd)
{
    ::close(fd);
    errno = ENOSPC;
    return -1;
}

constexpr TNewFileCalls AtWrite{&SystemOpen, &FullWrite, &::fsync, &::close};
constexpr TNewFileCalls AtSync{&SystemOpen, &::write, &FullSync, &::close};
constexpr TNewFileCalls AtClose{&SystemOpen, &::write, &::fsync, &FullClose};

TEST(NewFile, TheFailingCallsErrorIsKeptAndNothingIsLeft)
{
    QTemporaryDir dir;
    const QString from = dir.filePath("book");
    {
        QFile f(from);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100000, 'x'));
    }
    const QString existing = dir.filePath("existing");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    const struct
    {
        const char* Name;
        const TNewFileCalls* Calls;
        QString Path;
        int Code;
        const char* Logged;
    } cases[] = {
        {"write", &AtWrite, dir.filePath("w.xlsx"), ENOSPC, "No space left on device"},
        {"flush", &AtSync, dir.filePath("s.xlsx"), ENOSPC, "No space left on device"},
        {"close", &AtClose, dir.filePath("c.xlsx"), ENOSPC, "No space left on device"},
        {"a file there", nullptr, existing, EEXIST, "File exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TNewFileCalls* old = SetNewFileCalls(c.Calls);
        try {
            CopyToNewFile(from, c.Path, "chosen.xlsx");
            ADD_FAILURE() << "no failure";
        } catch (const TSheetError& e) {
            EXPECT_EQ(e.SystemError(), c.Code);
            EXPECT_EQ(e.text(), QStringLiteral("cannot write chosen.xlsx: ") + c.Logged);
        }
        SetNewFileCalls(old);
        if (c.Path == existing) {
            QFile f(existing);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "kept");
        } else {
            EXPECT_FALSE(QFile::exists(c.Path));
        }
    }
}

} // namespace
