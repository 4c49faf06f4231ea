// Every file dialog of the station, open over the station folder while the
// database is live, leaves the database engine's locks alone: another
// process asking the kernel sees the station hold the DMS byte of
// `dat.mdb-shm` all the time the dialog is up. A dialog that opened the
// database's files to guess their types would drop the lock the moment it
// closed them (closing any descriptor of a file drops the process's locks on
// it).
#include "tests/console/main/mainfixture.h"
#include "tests/support/lockwatch.h"

#include "notify/sheets/excelapp.h"
#include "notify/sheets/sheetdesk.h"
#include "notify/sheets/sheetpreview.h"
#include "panels/common/moduletextfrm.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

namespace {

constexpr int HoldMs = 2000;
constexpr int AskEveryMs = 20;

class FileDialogs : public MainPlantTest
{
protected:
    void SetUp() override
    {
        MainPlantTest::SetUp();
        Folder = QDir(Home()).absolutePath();
        OldCurrent = QDir::currentPath();
        QDir::setCurrent(Folder); // the station runs in its folder
        // The engine's connection of this thread is open, in WAL mode, with
        // its -shm file mapped and locked.
        ASSERT_FALSE(Scalar("select count(*) from trapAlarmRecord").isEmpty());
        ASSERT_TRUE(QFileInfo::exists(Folder + "/dat.mdb-shm"));
        ASSERT_TRUE(QFileInfo::exists(Folder + "/dat.mdb-wal"));
    }
    void TearDown() override
    {
        QDir::setCurrent(OldCurrent);
        MainPlantTest::TearDown();
    }

    // Queues, before the call that opens it, the hold of the next file dialog:
    // it is shown over the station folder for HoldMs, then cancelled.
    void HoldNextFileDialog()
    {
        OnModal<QFileDialog>([this](QFileDialog& dialog) {
            if (QDir(dialog.directory()).absolutePath() != Folder)
                dialog.setDirectory(Folder);
            Shown.append(QDir(dialog.directory()).absolutePath());
            QTimer::singleShot(HoldMs, &dialog, [&dialog] { dialog.reject(); });
        });
    }

    QString Folder;
    QString OldCurrent;
    QStringList Shown; // the folders the held dialogs showed
};

TEST_F(FileDialogs, EveryWindowsDialogLeavesTheDatabaseLocked)
{
    auto window = Open(); // the main window, as the operator has it
    QWidget noteOwner;

    const struct
    {
        const char* window;
        std::function<void()> open; // opens the dialog; returns once it is closed
        bool holdsItself;           // queues the hold of a dialog it opens deeper
    } windows[] = {
        {"an export's save dialog (every list and report exports through it)",
         [] {
             SetSheetDesk(nullptr); // Qt's dialogs, as the station has them
             TExcelApp app;
             ASSERT_TRUE(StartExcel(app));
             EXPECT_EQ(SaveExcel(app, {}), TSaveOutcome::Cancelled);
         },
         false},
        {"the print preview's print dialog, printing to a file (its ... button)",
         [this] {
             TExcelApp app;
             ASSERT_TRUE(StartExcel(app));
             TSheetPreviewDialog preview(app.ActiveSheet(), QStringLiteral("历史告警"));
             preview.printer()->setOutputFormat(QPrinter::PdfFormat);
             preview.printer()->setOutputFileName(Folder + "/print.pdf");
             preview.show();
             OnModal<QPrintDialog>([this](QPrintDialog& print) {
                 auto* browse = print.findChild<QToolButton*>("fileBrowser");
                 EXPECT_NE(browse, nullptr) << "Qt's print dialog has no file button";
                 if (browse != nullptr && browse->isEnabled()) {
                     HoldNextFileDialog();
                     browse->click();
                 }
                 print.reject();
             });
             preview.findChild<QPushButton*>("BtnPrint")->click();
         },
         true},
        {"the note editor, reading a text file",
         [&] {
             TFrmModuleText editor(nullptr, &noteOwner);
             editor.N1Click();
         },
         false},
        {"the note editor, saving to a text file",
         [&] {
             TFrmModuleText editor(nullptr, &noteOwner);
             editor.N2Click();
         },
         false},
        {"the main window, loading a language file",
         [&] {
             QAction* load = window->Item("N27");
             ASSERT_NE(load, nullptr);
             load->trigger();
         },
         false},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        Shown.clear();
        TLockWatch watch(Folder + "/dat.mdb-shm", ShmDmsByte, AskEveryMs, HoldMs);
        ASSERT_TRUE(watch.Started());
        if (!w.holdsItself)
            HoldNextFileDialog();
        w.open();
        const TLockGaps gaps = LockGaps(watch.Wait(), ::getpid());
        EXPECT_EQ(Shown, QStringList{Folder}) << "the dialog was not held over the station folder";
        EXPECT_GE(gaps.Samples, HoldMs / AskEveryMs / 2);
        EXPECT_EQ(gaps.Missing, 0)
            << "the lock was gone from answer " << gaps.First << " of " << gaps.Samples;
    }
}

} // namespace
