// Every file dialog of the station, open over the station folder while the
// database is live, leaves the database engine's locks alone: another
// process asking the kernel sees the station hold the DMS byte of
// `dat.mdb-shm` all the time the dialog is up. A dialog that opened the
// database's files to guess their types would drop the lock the moment it
// closed them (closing any descriptor of a file drops the process's locks on
// it).
#include "tests/console/main/mainfixture.h"
#include "tests/support/lockwatch.h"

#include "console/main/runmain.h"
#include "notify/sheets/excelapp.h"
#include "notify/sheets/sheetdesk.h"
#include "notify/sheets/sheetpreview.h"
#include "panels/common/moduletextfrm.h"
#include "platform/filedialog/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

#include <utility>

namespace {

constexpr int HoldMs = 2000;
constexpr int AskEveryMs = 20;

class FileDialogs;

// A window's way to its file dialog: opens it and returns once it is closed.
// Each runs on a station of its own, so a lock lost in one does not count
// against the next.
struct TWindowCase
{
    const char* Name;
    const char* Window;
    void (*Open)(FileDialogs& test);
    bool HoldsItself;   // queues the hold of the dialog it opens deeper down
    const char* Chosen; // a file of the database's typed in it (%1: the folder's name)
};

void PrintTo(const TWindowCase& c, std::ostream* out)
{
    *out << c.Name;
}

class FileDialogs : public MainPlantTest, public testing::WithParamInterface<TWindowCase>
{
public:
    QString Folder;
    QStringList Shown; // the folders the held dialogs showed

    // Queues, before the call that opens it, the hold of the next file dialog:
    // it is shown over the station folder for HoldMs, then cancelled.
    void HoldNextFileDialog()
    {
        OnModal<QFileDialog>([this](QFileDialog& dialog) {
            if (QDir(dialog.directory()).absolutePath() != Folder)
                dialog.setDirectory(Folder);
            Shown.append(QDir(dialog.directory()).absolutePath());
            if (!Refusing.isEmpty()) {
                dialog.selectFile(Folder + u'/' + Refusing);
                ExpectRefusal();
                static_cast<QDialog&>(dialog).accept(); // the dialog's own, protected
                StayedOpen = dialog.isVisible();
            }
            QTimer::singleShot(HoldMs, &dialog, [&dialog] { dialog.reject(); });
        });
    }
    std::unique_ptr<TFrmMain> MainWindow() { return Open(); }

    // With Refusing set, the held dialog is given Refusing (a name in the
    // station folder) and accepted instead: the refusal's text is kept, and
    // whether the dialog stayed open after it.
    QString Refusing;
    QStringList Refusals;
    bool StayedOpen = false;

    void ExpectRefusal()
    {
        OnModal<QMessageBox>([this](QMessageBox& box) {
            Refusals.append(box.text());
            box.reject();
        });
    }

protected:
    void SetUp() override
    {
        MainPlantTest::SetUp();
        Folder = QDir(Home()).absolutePath();
        OldCurrent = QDir::currentPath();
        QDir::setCurrent(Folder);        // the station runs in its folder
        OldDesk = SetSheetDesk(nullptr); // Qt's dialogs, as the station has them
        GuardStationFiles();
        // The engine's connection of this thread is open, in WAL mode, with
        // its -shm file mapped and locked.
        ASSERT_FALSE(Scalar("select count(*) from trapAlarmRecord").isEmpty());
        ASSERT_TRUE(QFileInfo::exists(Folder + "/dat.mdb-shm"));
        ASSERT_TRUE(QFileInfo::exists(Folder + "/dat.mdb-wal"));
    }
    void TearDown() override
    {
        SetSheetDesk(OldDesk);
        QDir::setCurrent(OldCurrent);
        MainPlantTest::TearDown();
    }

private:
    QString OldCurrent;
    std::shared_ptr<ISheetDesk> OldDesk;
};

void ExportSaveDialog(FileDialogs&)
{
    TExcelApp app;
    ASSERT_TRUE(StartExcel(app));
    EXPECT_EQ(SaveExcel(app, {}), TSaveOutcome::Cancelled);
}

void PrintToFileDialog(FileDialogs& test)
{
    TExcelApp app;
    ASSERT_TRUE(StartExcel(app));
    TSheetPreviewDialog preview(app.ActiveSheet(), QStringLiteral("历史告警"));
    preview.printer()->setOutputFormat(QPrinter::PdfFormat);
    preview.printer()->setOutputFileName(test.Folder + "/print.pdf");
    preview.show();
    OnModal<QPrintDialog>([&test, &preview](QPrintDialog& print) {
        auto* browse = print.findChild<QToolButton*>("fileBrowser");
        EXPECT_NE(browse, nullptr) << "Qt's print dialog has no file button";
        if (browse != nullptr && browse->isEnabled()) {
            const QString refusing = std::exchange(test.Refusing, QString());
            test.HoldNextFileDialog();
            browse->click();
            if (!refusing.isEmpty()) {
                // Typed into the print dialog itself: refused when printing.
                auto* name = print.findChild<QLineEdit*>("filename");
                EXPECT_NE(name, nullptr) << "Qt's print dialog has no file name";
                if (name != nullptr)
                    name->setText(test.Folder + u'/' + refusing);
                test.ExpectRefusal();
                static_cast<QDialog&>(print).accept();
                test.StayedOpen = !preview.Printing();
                return;
            }
        }
        print.reject();
    });
    preview.findChild<QPushButton*>("BtnPrint")->click();
}

void NoteReadDialog(FileDialogs&)
{
    QWidget owner;
    TFrmModuleText editor(nullptr, &owner);
    editor.N1Click();
}

void NoteSaveDialog(FileDialogs&)
{
    QWidget owner;
    TFrmModuleText editor(nullptr, &owner);
    editor.N2Click();
}

void LanguageFileDialog(FileDialogs& test)
{
    auto window = test.MainWindow();
    QAction* load = window->Item("N27");
    ASSERT_NE(load, nullptr);
    load->trigger();
}

const TWindowCase Windows[] = {
    {"Export", "an export's save dialog (every list and report exports through it)",
     ExportSaveDialog, false, "../%1/dat.mdb"},
    {"PrintToFile", "the print preview's print dialog, printing to a file (its ... button)",
     PrintToFileDialog, true, "dat.mdb"},
    {"NoteRead", "the note editor, reading a text file", NoteReadDialog, false, "dat.mdb-wal"},
    {"NoteSave", "the note editor, saving to a text file", NoteSaveDialog, false,
     "dat.mdb-journal"},
    {"LanguageFile", "the main window, loading a language file", LanguageFileDialog, false,
     "dat.mdb-shm"},
};

TEST_P(FileDialogs, TheDialogOverTheStationFolderLeavesTheDatabaseLocked)
{
    const TWindowCase& w = GetParam();
    SCOPED_TRACE(w.Window);
    TLockWatch watch(Folder + "/dat.mdb-shm", ShmDmsByte, AskEveryMs, HoldMs);
    ASSERT_TRUE(watch.Started());
    if (!w.HoldsItself)
        HoldNextFileDialog();
    w.Open(*this);
    const TLockGaps gaps = LockGaps(watch.Wait(), ::getpid());
    EXPECT_EQ(Shown, QStringList{Folder}) << "the dialog was not held over the station folder";
    EXPECT_GE(gaps.Samples, HoldMs / AskEveryMs / 2);
    EXPECT_EQ(gaps.Missing, 0) << "the lock was gone from answer " << gaps.First << " of "
                               << gaps.Samples;
}

// Typing one of the database's own files into the dialog (to export onto
// it, to read it as a note or a language file) is refused with a word why:
// the dialog stays open, the file is not touched and the lock stays.
TEST_P(FileDialogs, ADatabaseFileTypedInIsRefused)
{
    const TWindowCase& w = GetParam();
    SCOPED_TRACE(w.Window);
    const QString db = Folder + "/dat.mdb";
    const QFileInfo before(db);
    TLockWatch watch(Folder + "/dat.mdb-shm", ShmDmsByte, AskEveryMs, HoldMs);
    ASSERT_TRUE(watch.Started());
    Refusing = QString::fromLatin1(w.Chosen).replace(QStringLiteral("%1"), QDir(Folder).dirName());
    if (!w.HoldsItself)
        HoldNextFileDialog();
    w.Open(*this);
    const TLockGaps gaps = LockGaps(watch.Wait(), ::getpid());
    EXPECT_EQ(Refusals, QStringList{filedialog::RefusalFor(db)});
    EXPECT_FALSE(Refusals.value(0).isEmpty());
    EXPECT_TRUE(StayedOpen);
    EXPECT_EQ(QFileInfo(db).size(), before.size());
    EXPECT_FALSE(QFileInfo::exists(Folder + "/dat.mdb-journal"));
    EXPECT_EQ(gaps.Missing, 0) << "the lock was gone from answer " << gaps.First;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, FileDialogs, testing::ValuesIn(Windows),
                         [](const testing::TestParamInfo<TWindowCase>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
