// A failed export says why. Into a folder that is not there, onto a full or a
// read-only filesystem, to a /proc descriptor name, or with a full temporary
// folder, the box gives the system's reason below 导出失败！ in the interface
// language and the daily log gives it in English, whatever Qt's own catalogue
// (Chinese with the Chinese interface, as the station loads it) calls the
// error. Both ways a workbook is saved are run: streamed (the alarm exports)
// and laid out whole (the device reports). No part of a file is left.
//
// The filesystems are 64 KiB tmpfs mounts when run as root (CI runs so);
// otherwise the writer's calls are made to fail as such a filesystem fails
// them.
#include "core/alarm/alarmexportsql.h"
#include "core/base/globals.h"
#include "core/ui/qttranslations.h"
#include "notify/sheets/alarmjobs.h"
#include "notify/sheets/newfile.h"
#include "tests/notify/sheets/sheetpeers.h"
#include "tests/support/dbfixture.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

ssize_t FullDiskWrite(int, const void*, std::size_t)
{
    errno = ENOSPC;
    return -1;
}

int ReadOnlyOpen(const char*, int, mode_t)
{
    errno = EROFS;
    return -1;
}

int SystemOpen(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

constexpr TNewFileCalls FullDiskCalls{&SystemOpen, &FullDiskWrite, &::fsync, &::close};
constexpr TNewFileCalls ReadOnlyCalls{&ReadOnlyOpen, &::write, &::fsync, &::close};

// A small filesystem of its own at folder, full to the last byte or
// read-only; not root, the writer's calls fail as on such a filesystem.
class TSmallDisk
{
public:
    enum class TState { Full, ReadOnly };

    TSmallDisk(const QString& folder, TState state) : Folder(QFile::encodeName(folder))
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        if (::geteuid() != 0) {
            Old = SetNewFileCalls(state == TState::Full ? &FullDiskCalls : &ReadOnlyCalls);
            Faked = true;
            return;
        }
        const char* options = state == TState::Full ? "size=64k" : "size=64k,ro";
        Mounted = ::mount("tmpfs", Folder.constData(), "tmpfs",
                          state == TState::ReadOnly ? MS_RDONLY : 0, options) == 0;
        EXPECT_TRUE(Mounted) << "tmpfs on " << Folder.constData() << ": " << std::strerror(errno);
        if (Mounted && state == TState::Full)
            Fill();
    }
    ~TSmallDisk()
    {
        if (Faked)
            SetNewFileCalls(Old);
        if (Mounted)
            ::umount2(Folder.constData(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    // What the filesystem holds besides anything an export left.
    QStringList Own() const { return Mounted && Filled ? QStringList{"filler"} : QStringList{}; }

private:
    void Fill()
    {
        const int fd = ::open((Folder + "/filler").constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), std::size_t(block.size())) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        for (char byte = 'x'; ::write(fd, &byte, 1) == 1;) {
        }
        ::close(fd);
        Filled = true;
    }

    QByteArray Folder;
    bool Mounted = false;
    bool Filled = false;
    bool Faked = false;
    const TNewFileCalls* Old = nullptr;
};

// A workbook laid out whole and saved, as the device reports are.
class TWholeSheetExport : public TSheetJob
{
public:
    TWholeSheetExport() : TSheetJob(TOutput::Export) {}

protected:
    bool Fill(TExcelApp& app) override
    {
        app.ActiveSheet().SetText(1, 1, QStringLiteral("发射机"));
        app.ActiveSheet().Merge(1, 1, 2, 1); // as a report's block titles are
        return true;
    }
};

class ExportFailure : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(CopyShippedLanguage());
        OldTmp = qgetenv("TMPDIR");
        Tmp = Home() + "tmp";
        ASSERT_TRUE(QDir().mkpath(Tmp));
        qputenv("TMPDIR", QFile::encodeName(Tmp));
        OldDesk = SetSheetDesk(Desk);
    }
    void TearDown() override
    {
        SetSheetDesk(OldDesk);
        InstallQtTranslations(QStringLiteral("english")); // none
        LanguageName.clear();
        if (OldTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", OldTmp);
        DbTest::TearDown();
    }

    // The interface language as the station sets it, Qt's catalogue with it.
    static void Language(bool english)
    {
        LanguageName = english ? QStringLiteral("english") : QString();
        EXPECT_EQ(InstallQtTranslations(LanguageName),
                  english ? QString() : QStringLiteral("zh_CN"));
    }

    TJobResult Export(bool streamed, const QString& file)
    {
        Desk->SaveAs = file;
        if (streamed)
            return RunAlarmExport(CurrentExportStatement(false), "t", TAlarmListKind::Current, "w");
        TWholeSheetExport job;
        return RunSheetJob(job, "w");
    }

    // The box the window shows for the result.
    QString Box(const TJobResult& result)
    {
        const int before = Prompter->Count();
        ShowAlarmExportOutcome(result);
        EXPECT_EQ(Prompter->Count(), before + 1);
        return Prompter->Boxes().value(before).Text;
    }

    QStringList Entries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    }

    QString Tmp;
    QByteArray OldTmp;
    std::shared_ptr<TTestSheetDesk> Desk = std::make_shared<TTestSheetDesk>();
    std::shared_ptr<ISheetDesk> OldDesk;
};

TEST_F(ExportFailure, TheBoxAndTheLogNameTheReasonAndNothingIsLeft)
{
    // A descriptor's name under /proc: its folder takes no new file.
    QFile open(Home() + "open.xlsx");
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    const QString descriptor = QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(open.handle());

    enum class TDisk { None, Full, ReadOnly, FullTemporary };
    const struct
    {
        const char* Name;
        TDisk Disk;
        QString File; // the file chosen; its folder is checked for leftovers
        int Code;
        const char16_t* Chinese;
        const char* English;
    } cases[] = {
        {"missing folder", TDisk::None, Home() + "missing/x.xlsx", ENOENT, u"文件或目录不存在",
         "No such file or directory"},
        {"full filesystem", TDisk::Full, Home() + "full/x.xlsx", ENOSPC, u"磁盘空间不足",
         "No space left on device"},
        {"read-only filesystem", TDisk::ReadOnly, Home() + "ro/x.xlsx", EROFS, u"文件系统为只读",
         "Read-only file system"},
        {"descriptor name", TDisk::None, descriptor, ENOENT, u"文件或目录不存在",
         "No such file or directory"},
        // The workbook is written in the temporary folder before it is put
        // in place.
        {"full temporary folder", TDisk::FullTemporary, Home() + "x.xlsx", ENOSPC, u"磁盘空间不足",
         "No space left on device"},
    };
    for (const auto& c : cases) {
        if (c.Disk == TDisk::FullTemporary && ::geteuid() != 0)
            continue; // the library's own writes cannot be failed without a full disk
        const bool temporary = c.Disk == TDisk::FullTemporary;
        std::unique_ptr<TSmallDisk> disk;
        if (c.Disk != TDisk::None)
            disk = std::make_unique<TSmallDisk>(
                c.Disk == TDisk::FullTemporary ? Tmp : QFileInfo(c.File).path(),
                c.Disk == TDisk::ReadOnly ? TSmallDisk::TState::ReadOnly
                                          : TSmallDisk::TState::Full);
        for (const bool streamed : {true, false}) {
            for (const bool english : {false, true}) {
                SCOPED_TRACE(std::string(c.Name) + (streamed ? ", streamed" : ", whole") +
                             (english ? ", English" : ", Chinese"));
                Language(english);
                const qsizetype logged = LogLines().size();
                const TJobResult result = Export(streamed, c.File);
                EXPECT_EQ(result.Outcome, TJobOutcome::Failed);
                EXPECT_EQ(result.SystemError, c.Code);
                EXPECT_EQ(Box(result),
                          english ? QStringLiteral("Export failed!\n") + c.English
                                  : QStringLiteral("导出失败！\n") + QString::fromUtf16(c.Chinese));
                // One line, naming the chosen file unless the temporary
                // folder failed.
                const QStringList lines = LogLines().mid(logged);
                ASSERT_EQ(lines.size(), 1);
                EXPECT_TRUE(lines[0].contains(
                    (temporary ? QString() : "cannot write " + ExportFileName(c.File)) + ": " +
                    c.English))
                    << lines[0].toStdString();
                if (c.Disk == TDisk::Full || c.Disk == TDisk::ReadOnly)
                    EXPECT_EQ(Entries(QFileInfo(c.File).path()), disk->Own());
                if (c.Disk == TDisk::FullTemporary)
                    EXPECT_EQ(Entries(Tmp), disk->Own());
            }
        }
    }
    EXPECT_EQ(Entries(Home()).filter(QStringLiteral("x.xlsx")), QStringList{});
    EXPECT_FALSE(QFile::exists(Home() + "missing"));
    EXPECT_EQ(Entries(Tmp), QStringList{});
    EXPECT_EQ(open.size(), 0);
}

} // namespace
