// The file a saved workbook becomes: a new file gets what any new file gets
// (0666 less the umask), whether the rows were streamed to a private
// temporary file first or the workbook was written from the sheet; a
// replaced file keeps its mode; the part beside it is never written through
// a link.
#include "notify/sheets/excelapp.h"
#include "notify/sheets/newfile.h"
#include "tests/notify/sheets/sheetpeers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <memory>

namespace {

mode_t ModeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class SavedWorkbookMode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        OldDesk = SetSheetDesk(Desk);
        OldMask = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(OldMask);
        SetSheetDesk(OldDesk);
    }

    // Saves a one-cell workbook to name, streamed or from the sheet.
    TSaveOutcome Save(const QString& name, bool streamed, int* failure = nullptr)
    {
        TExcelApp app;
        StartOneCellWorkbook(app, streamed);
        Desk->SaveAs = Dir.filePath(name);
        const TSaveOutcome outcome = SaveExcel(app);
        if (failure != nullptr)
            *failure = app.SaveFailure();
        return outcome;
    }

    QTemporaryDir Dir;
    std::shared_ptr<TTestSheetDesk> Desk = std::make_shared<TTestSheetDesk>();
    std::shared_ptr<ISheetDesk> OldDesk;
    mode_t OldMask = 022;
};

TEST_F(SavedWorkbookMode, NewFilesTakeTheUmaskAndReplacedFilesKeepTheirMode)
{
    struct Case
    {
        const char* Name;
        bool Streamed;
        mode_t Umask;
        int Existing; // the mode of a file already there, or -1
        mode_t Expected;
    };
    const Case cases[] = {
        {"streamed.xlsx", true, 022, -1, 0644},       {"sheet.xlsx", false, 022, -1, 0644},
        {"streamed-group.xlsx", true, 002, -1, 0664}, {"sheet-private.xlsx", false, 077, -1, 0600},
        {"streamed-old.xlsx", true, 022, 0640, 0640}, {"sheet-old.xlsx", false, 022, 0664, 0664},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Dir.filePath(c.Name);
        if (c.Existing >= 0) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.close();
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.Existing)), 0);
        }
        ::umask(c.Umask);
        ASSERT_EQ(Save(c.Name, c.Streamed), TSaveOutcome::Saved);
        ::umask(022);
        EXPECT_EQ(QString::number(ModeOf(path), 8), QString::number(c.Expected, 8));
        EXPECT_EQ(ReadWorkbook(path)["cells"].toObject()["A1"].toString(), QStringLiteral("告警"));
    }
}

// A save that fails keeps the system's error behind it for the box, and
// leaves no part of the file.
TEST_F(SavedWorkbookMode, AFailedSaveKeepsTheSystemsError)
{
    QFile plain(Dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "from the sheet");
        int failure = 0;
        EXPECT_EQ(Save("missing/x.xlsx", streamed, &failure), TSaveOutcome::Failed);
        EXPECT_EQ(failure, ENOENT);
        EXPECT_EQ(Save("plain/x.xlsx", streamed, &failure), TSaveOutcome::Failed);
        EXPECT_EQ(failure, ENOTDIR);
    }
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"plain"});
}

// Another user of a shared folder may put a link at the part's name between
// its clearing and its creation: the save then fails and what the link
// points at is not written.
int OpenAfterALinkIsPut(const char* path, int flags, mode_t mode)
{
    ::symlink("victim", path);
    return ::open(path, flags, mode);
}

constexpr TNewFileCalls LinkPutFirst{&OpenAfterALinkIsPut, &::write, &::fsync, &::close};

TEST_F(SavedWorkbookMode, ALinkPutAtThePartsNameIsNotFollowed)
{
    const QString victim = Dir.filePath("victim");
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "from the sheet");
        {
            QFile f(victim);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the victim's own bytes");
        }
        const TNewFileCalls* old = SetNewFileCalls(&LinkPutFirst);
        int failure = 0;
        const TSaveOutcome outcome = Save("book.xlsx", streamed, &failure);
        SetNewFileCalls(old);
        EXPECT_EQ(outcome, TSaveOutcome::Failed);
        EXPECT_EQ(failure, EEXIST);
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "the victim's own bytes");
        EXPECT_FALSE(QFile::exists(Dir.filePath("book.xlsx")));
        EXPECT_TRUE(QFile::remove(Dir.filePath(".book.xlsx.part"))); // the link, left as put
    }
}

} // namespace
