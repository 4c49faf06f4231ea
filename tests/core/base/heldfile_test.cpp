// The station's INI files are read and written by a fixed name; a name that
// leads to the database the station holds (a link named standard.ini) or to
// something that is no regular file is refused without opening it, so the
// database keeps its locks and its file.
#include "core/base/heldfile.h"
#include "core/base/inifile.h"

#include "tests/support/dbhold.h"
#include "tests/support/lockwatch.h"
#include "tests/support/specialnodes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct TFileStamp
{
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};

    bool operator==(const TFileStamp& other) const
    {
        return Inode == other.Inode && Size == other.Size &&
               Modified.tv_sec == other.Modified.tv_sec &&
               Modified.tv_nsec == other.Modified.tv_nsec;
    }
};

// Taken without opening the file (which would drop the hold's locks).
TFileStamp StampOf(const QString& path)
{
    struct stat status = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return {status.st_ino, status.st_size, status.st_mtim};
}

// Every INI route by name, given a name that leads to the held database
// (or its log, or a companion not there yet), is refused: the link stays a
// link, the database's file is the same, and the lock the process holds on
// it never lapses (seen by another process throughout).
TEST(HeldFixedNames, AnIniNameLinkedToTheHeldDatabaseIsNeitherReadNorWritten)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    const QString db = folder.filePath("dat.mdb");
    const TDatabaseHold hold(db, TDatabaseHold::THow::Live);
    ASSERT_TRUE(hold.Held());
    ASSERT_TRUE(QFile::link(db, folder.filePath("standard.ini")));
    ASSERT_TRUE(QFile::link("dat.mdb-wal", folder.filePath("english.lng")));
    ASSERT_TRUE(QFile::link("dat.mdb-journal", folder.filePath("Message.ini")));
    const TFileStamp before = StampOf(db);
    const TFileStamp walBefore = StampOf(db + "-wal");

    TLockWatch shm(db + "-shm", ShmDmsByte, 2, 60000);
    TLockWatch file(db, DbSharedByte, 2, 60000);
    ASSERT_TRUE(shm.Started() && file.Started());
    // The watches have seen the lock before anything is tried.
    for (int i = 0; i < 500 && (shm.Answers().empty() || file.Answers().empty()); ++i)
        QThread::msleep(2);

    for (const char* name : {"standard.ini", "english.lng", "Message.ini", "dat.mdb"}) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(name);
        EXPECT_EQ(heldfile::RefusalOf(path), heldfile::TRefusal::Held);
        IniFile ini;
        QString error;
        EXPECT_FALSE(ini.Load(path, &error));
        EXPECT_TRUE(error.contains("holds")) << error.toStdString();
        EXPECT_TRUE(ini.Sections().isEmpty());
        ASSERT_TRUE(ini.WriteString("UserMessage", "key", "value"));
        error.clear();
        EXPECT_FALSE(ini.Save(path, &error));
        EXPECT_TRUE(error.contains("holds")) << error.toStdString();
        EXPECT_FALSE(UpdateIniFileItem(path, "IniMain", "language", "english"));
        EXPECT_EQ(IniReadString(path, "UserMessage", "key", "default"), "default");
    }
    // Both watches have answered since the last try.
    const std::size_t shmSeen = shm.Answers().size(), fileSeen = file.Answers().size();
    for (int i = 0;
         i < 500 && (shm.Answers().size() < shmSeen + 3 || file.Answers().size() < fileSeen + 3);
         ++i)
        QThread::msleep(2);

    const TLockGaps shmGaps = LockGaps(shm.Stop(), hold.Holder());
    const TLockGaps fileGaps = LockGaps(file.Stop(), hold.Holder());
    EXPECT_GT(shmGaps.Samples, 3);
    EXPECT_EQ(shmGaps.Missing, 0) << "first at answer " << shmGaps.First;
    EXPECT_GT(fileGaps.Samples, 3);
    EXPECT_EQ(fileGaps.Missing, 0) << "first at answer " << fileGaps.First;
    EXPECT_TRUE(StampOf(db) == before);
    EXPECT_TRUE(StampOf(db + "-wal") == walBefore);
    EXPECT_EQ(QFile::symLinkTarget(folder.filePath("standard.ini")), db);
    EXPECT_FALSE(QFile::exists(db + "-journal"));
}

// A FIFO nobody writes to, a socket and a device are refused at once, read
// and written alike: the INI reads as nothing, nothing replaces the node.
TEST(HeldFixedNames, AnIniNameThatIsNoRegularFileIsRefusedAtOnce)
{
    QTemporaryDir root;
    const TSpecialNodes nodes(root.path(), QStringLiteral(".ini"));
    for (const TSpecialNode& node : nodes.All()) {
        SCOPED_TRACE(node.Kind);
        QElapsedTimer took;
        took.start();
        const heldfile::TFileRead read =
            WithinLimit(nodes.Fifo, [&node] { return heldfile::ReadWholeFile(node.Path); });
        EXPECT_FALSE(read.Ok);
        EXPECT_EQ(read.Refusal, heldfile::TRefusal::NotRegular);
        QString error;
        const bool loaded = WithinLimit(nodes.Fifo, [&node, &error] {
            IniFile ini;
            return ini.Load(node.Path, &error);
        });
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(error.contains("not a regular file")) << error.toStdString();
        IniFile ini;
        ASSERT_TRUE(ini.WriteString("IniMain", "language", "english"));
        EXPECT_FALSE(ini.Save(node.Path, &error));
        EXPECT_LT(took.elapsed(), 1000);
    }
    struct stat status = {};
    ASSERT_EQ(::lstat(QFile::encodeName(nodes.Fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    ASSERT_EQ(::lstat(QFile::encodeName(nodes.Socket).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(QFile::symLinkTarget(nodes.Device), "/dev/null");
}

} // namespace
