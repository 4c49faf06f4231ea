// The tool's file dialogs, open over the station folder while the station's
// database is live there, read none of its files: the process holding the
// database (here the test itself, with SQLite in WAL mode as the station
// has it) keeps the lock on the DMS byte of `dat.mdb-shm` throughout.
#include "tests/oidsmith/ui/toolfixture.h"
#include "tests/support/dbhold.h"
#include "tests/support/lockwatch.h"
#include "tests/support/onmodal.h"

#include "oidsmith/ui/logwindow.h"
#include "oidsmith/ui/mainwindow.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

namespace {

constexpr int HoldMs = 2000;
constexpr int AskEveryMs = 20;

class ToolFileDialogs : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        ASSERT_TRUE(Station.isValid());
        Folder = QDir(Station.path()).absolutePath();
    }

    QTemporaryDir Station;
    QString Folder;
};

TEST_F(ToolFileDialogs, EveryDialogLeavesTheStationsDatabaseLocked)
{
    TForm1 window;
    Tlogwindow log(&window);
    const struct
    {
        const char* dialog;
        std::function<void()> open; // returns once the dialog is closed
    } dialogs[] = {
        {"Import MIB File", [&] { window.ChooseMibFiles(Folder); }},
        {"Open", [&] { window.ChooseLibraryToOpen(Folder); }},
        {"Save As", [&] { window.ChooseLibraryToSave(Folder); }},
        {"Save Import Log", [&] { log.ChooseFile(Folder + "/import.log"); }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.dialog);
        // Opened afresh for each dialog: a lock lost under one does not count
        // against the next.
        const TDatabaseHold live(Folder + "/dat.mdb", TDatabaseHold::THow::Live);
        ASSERT_TRUE(QFileInfo::exists(Folder + "/dat.mdb-shm"));
        QString shown;
        OnModal<QFileDialog>([&shown](QFileDialog& dialog) {
            shown = QDir(dialog.directory()).absolutePath();
            QTimer::singleShot(HoldMs, &dialog, [&dialog] { dialog.reject(); });
        });
        TLockWatch watch(Folder + "/dat.mdb-shm", ShmDmsByte, AskEveryMs, HoldMs);
        ASSERT_TRUE(watch.Started());
        d.open();
        const TLockGaps gaps = LockGaps(watch.Wait(), ::getpid());
        EXPECT_EQ(shown, Folder);
        EXPECT_GE(gaps.Samples, HoldMs / AskEveryMs / 2);
        EXPECT_EQ(gaps.Missing, 0)
            << "the lock was gone from answer " << gaps.First << " of " << gaps.Samples;
    }
}

} // namespace
