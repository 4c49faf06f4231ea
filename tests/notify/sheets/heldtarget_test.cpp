// An export never writes over a file the station holds, by whatever name the
// operator reaches it: the name is judged as it will be written (trimmed,
// with its extension), through "." and "..", links and links to a companion
// not there yet, and judged again as the file is put in place. The database
// stays the one the station has open: same inode, whole, every row there.
#include "core/base/prompter.h"
#include "notify/sheets/excelapp.h"
#include "platform/filedialog/filedialog.h"
#include "tests/notify/sheets/sheetpeers.h"
#include "tests/support/dbhold.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

ino_t InodeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The rows of folder/dat.mdb, read through a connection of this process
// beside the station's hold.
class TDatabaseRows
{
public:
    explicit TDatabaseRows(const QString& folder)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(folder + QStringLiteral("/dat.mdb"));
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("create table alarms (id integer primary key, t text)")));
        EXPECT_TRUE(q.exec(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) "
            "insert into alarms (t) select printf('告警 %d', i) from n")));
    }
    ~TDatabaseRows()
    {
        QSqlDatabase::database(Name).close();
        QSqlDatabase::removeDatabase(Name);
    }
    TDatabaseRows(const TDatabaseRows&) = delete;
    TDatabaseRows& operator=(const TDatabaseRows&) = delete;

    QString Ask(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(Name));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("(failed)");
    }

private:
    const QString Name = QStringLiteral("rows");
};

class HeldTarget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        ASSERT_TRUE(QDir(Root.path()).mkdir(QStringLiteral("station")));
        Folder = Root.filePath(QStringLiteral("station"));
        OldCurrent = QDir::currentPath();
        QDir::setCurrent(Folder); // the station runs in its folder
        // Held as the station's engine holds it: WAL mode, its -wal and -shm
        // open, the shared memory mapped and locked.
        Hold = std::make_unique<TDatabaseHold>(Folder + QStringLiteral("/dat.mdb"),
                                               TDatabaseHold::THow::Live);
        ASSERT_TRUE(Hold->Held());
        Db = std::make_unique<TDatabaseRows>(Folder);
        ASSERT_TRUE(QFile::exists(Folder + QStringLiteral("/dat.mdb-shm")));
        OldDesk = SetSheetDesk(Desk);
        OldPrompter = SetPrompter(Prompter);
    }
    void TearDown() override
    {
        SetPrompter(OldPrompter);
        SetSheetDesk(OldDesk);
        Db.reset();
        Hold.reset();
        QDir::setCurrent(OldCurrent);
    }

    TSaveOutcome Export(const QString& name, bool streamed,
                        const std::function<void()>& fileChosen = {})
    {
        TExcelApp app;
        StartOneCellWorkbook(app, streamed);
        Desk->SaveAs = name;
        const TSaveOutcome outcome = SaveExcel(app, fileChosen);
        if (app.Active())
            QuitExcel(app);
        return outcome;
    }

    void Link(const QString& name, const QString& target)
    {
        ASSERT_TRUE(QFile::link(target, Folder + u'/' + name)) << name.toStdString();
    }

    QTemporaryDir Root;
    QString Folder;
    QString OldCurrent;
    std::unique_ptr<TDatabaseHold> Hold;
    std::unique_ptr<TDatabaseRows> Db;
    std::shared_ptr<TTestSheetDesk> Desk = std::make_shared<TTestSheetDesk>();
    std::shared_ptr<ISheetDesk> OldDesk;
    std::shared_ptr<ScriptedPrompter> Prompter = std::make_shared<ScriptedPrompter>();
    std::shared_ptr<IPrompter> OldPrompter;
};

TEST_F(HeldTarget, EveryNameThatReachesTheDatabaseIsRefusedAndTheDatabaseStays)
{
    const QString station = QDir(Folder).dirName();
    Link(QStringLiteral("x.xlsx"), QStringLiteral("dat.mdb"));
    Link(QStringLiteral("w.xlsx"), Folder + QStringLiteral("/dat.mdb-wal"));
    Link(QStringLiteral("s.xlsx"), QStringLiteral("./dat.mdb-shm"));
    Link(QStringLiteral("j.xlsx"), QStringLiteral("dat.mdb-journal")); // not there yet
    Link(QStringLiteral("chain.xlsx"), QStringLiteral("x.xlsx"));
    const QStringList names = {
        QStringLiteral("dat.mdb "),
        QStringLiteral("dat.mdb-wal "),
        QStringLiteral("dat.mdb-shm\t"),
        QStringLiteral("./dat.mdb"),
        QStringLiteral("./dat.mdb-wal"),
        QStringLiteral("../") + station + QStringLiteral("/dat.mdb"),
        QStringLiteral("../") + station + QStringLiteral("/dat.mdb-shm "),
        Folder + QStringLiteral("/./dat.mdb "),
        QStringLiteral("x.xlsx"),
        QStringLiteral("w.xlsx"),
        QStringLiteral("s.xlsx"),
        QStringLiteral("j.xlsx"),
        QStringLiteral("chain.xlsx"),
    };
    const QString Refusal = filedialog::RefusalFor(Folder + QStringLiteral("/dat.mdb"));
    ASSERT_FALSE(Refusal.isEmpty());
    const QStringList files = {QStringLiteral("dat.mdb"), QStringLiteral("dat.mdb-wal"),
                               QStringLiteral("dat.mdb-shm")};
    for (const bool streamed : {false, true}) {
        for (const QString& name : names) {
            SCOPED_TRACE((name + (streamed ? " (streamed)" : "")).toStdString());
            std::vector<ino_t> before;
            for (const QString& f : files)
                before.push_back(InodeOf(Folder + u'/' + f));
            const int boxes = Prompter->Count();
            EXPECT_EQ(Export(name, streamed), TSaveOutcome::Refused);
            EXPECT_EQ(Prompter->Count(), boxes + 1);
            EXPECT_EQ(Prompter->Boxes().value(boxes).Text, Refusal);
            for (int i = 0; i < files.size(); ++i)
                EXPECT_EQ(InodeOf(Folder + u'/' + files[i]), before[std::size_t(i)])
                    << files[i].toStdString();
            EXPECT_EQ(Db->Ask(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
            EXPECT_EQ(Db->Ask(QStringLiteral("select count(*) from alarms")),
                      QStringLiteral("500"));
            EXPECT_FALSE(QFile::exists(Folder + QStringLiteral("/dat.mdb-journal")));
        }
    }
    // Nothing was written anywhere: no workbook, no part of one.
    EXPECT_EQ(QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{"chain.xlsx", "dat.mdb", "dat.mdb-shm", "dat.mdb-wal", "j.xlsx",
                           "s.xlsx", "w.xlsx", "x.xlsx"}));
}

// The file behind a name may change between the choice and the write: it is
// judged again as it is put in place.
TEST_F(HeldTarget, ANameThatBecomesTheDatabaseWhileWritingIsRefused)
{
    const ino_t db = InodeOf(Folder + QStringLiteral("/dat.mdb"));
    EXPECT_EQ(Export(QStringLiteral("later.xlsx"), false,
                     [this] { Link(QStringLiteral("later.xlsx"), QStringLiteral("dat.mdb")); }),
              TSaveOutcome::Refused);
    EXPECT_EQ(Prompter->Count(), 1);
    EXPECT_EQ(InodeOf(Folder + QStringLiteral("/dat.mdb")), db);
    EXPECT_EQ(Db->Ask(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    EXPECT_FALSE(QFile::exists(Folder + QStringLiteral("/.later.xlsx.part")));
}

// A blank inside the name, or a name that only begins like the database's,
// names a file of its own, which is written.
TEST_F(HeldTarget, OtherFilesBesideTheDatabaseAreWritten)
{
    const ino_t db = InodeOf(Folder + QStringLiteral("/dat.mdb"));
    for (const char* name : {" dat.mdb", "dat.mdb.xlsx", "dat", "dat.mdb-wal.xlsx"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Export(Folder + u'/' + QString::fromUtf8(name), false), TSaveOutcome::Saved);
    }
    EXPECT_EQ(Prompter->Count(), 0);
    QFile other(Folder + QStringLiteral("/ dat.mdb"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.read(2), "PK"); // a workbook, a zip archive
    EXPECT_EQ(
        ReadWorkbook(Folder + QStringLiteral("/dat.xlsx"))["cells"].toObject()["A1"].toString(),
        QStringLiteral("告警"));
    EXPECT_EQ(InodeOf(Folder + QStringLiteral("/dat.mdb")), db);
    EXPECT_EQ(Db->Ask(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
}

} // namespace
