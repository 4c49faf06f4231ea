// A file the program holds open is never chosen in a dialog, by whatever
// spelling of its path, nor the engine's companions of it by name; files
// beside it are.
#include "core/base/heldfile.h"
#include "platform/filedialog/filedialog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct THeldCase
{
    const char* Path; // relative to the folder; "@" is the folder reached by a link
    bool Held;
};

TEST(HeldFiles, TheProgramsOpenFilesAndTheirCompanionsAreHeld)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    ASSERT_TRUE(folder.mkdir("station"));
    const QString station = folder.filePath("station");
    for (const char* name : {"dat.mdb", "dat.mdb-wal", "other.xls", "closed.mdb"}) {
        QFile file(QDir(station).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    ASSERT_TRUE(QFile::link(station, folder.filePath("link")));
    // Links a write would follow: to the database, to a companion not there
    // yet (a write would create it), through another link, and elsewhere.
    const QDir in(station);
    ASSERT_TRUE(QFile::link("dat.mdb", in.filePath("x.xlsx")));
    ASSERT_TRUE(QFile::link("../station/dat.mdb-journal", in.filePath("j.xlsx")));
    ASSERT_TRUE(QFile::link("x.xlsx", in.filePath("chain.xlsx")));
    ASSERT_TRUE(QFile::link(in.filePath("other.xls"), in.filePath("out.xlsx")));
    ASSERT_TRUE(QFile::link("loop.xlsx", in.filePath("loop.xlsx")));
    ASSERT_EQ(::link(QFile::encodeName(QDir(station).filePath("dat.mdb")).constData(),
                     QFile::encodeName(folder.filePath("hard.mdb")).constData()),
              0);
    // Held the way the engine holds its files: open descriptors, kept.
    const int db = ::open(QFile::encodeName(QDir(station).filePath("dat.mdb")), O_RDWR);
    const int wal = ::open(QFile::encodeName(QDir(station).filePath("dat.mdb-wal")), O_RDWR);
    ASSERT_GE(db, 0);
    ASSERT_GE(wal, 0);

    const THeldCase cases[] = {
        {"station/dat.mdb", true},
        {"station/dat.mdb-wal", true},
        {"station/dat.mdb-shm", true},     // not there yet: by name
        {"station/dat.mdb-journal", true}, // comes and goes: by name
        {"station/../station/dat.mdb", true},
        {"link/dat.mdb", true},
        {"hard.mdb", true}, // the same file under another name
        {"station/x.xlsx", true},
        {"station/j.xlsx", true},
        {"station/chain.xlsx", true},
        {"link/./x.xlsx", true},
        {"station/out.xlsx", false},
        {"station/loop.xlsx", false},
        {"station/dat.mdb ", false}, // a name of its own, as it stands
        {"station/ dat.mdb", false},
        {"station/other.xls", false},
        {"station/closed.mdb", false},
        {"station/closed.mdb-wal", false},
        {"station/dat.mdb.xls", false},
        {"station/new.xls", false},
        {"station", false},
        {"missing/dat.mdb", false},
    };
    for (const THeldCase& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.Path));
        EXPECT_EQ(heldfile::HeldByThisProgram(path), c.Held) << c.Path;
        EXPECT_EQ(filedialog::RefusalFor(path).isEmpty(), !c.Held) << c.Path;
    }
    ::close(db);
    ::close(wal);
    EXPECT_FALSE(heldfile::HeldByThisProgram(QDir(station).filePath("dat.mdb")));
}

} // namespace
