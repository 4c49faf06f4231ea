// Every file dialog of the station, open over the station folder while the
// database is live, leaves the database engine's locks alone: another
// process asking the kernel sees the station hold the DMS byte of
// `dat.mdb-shm` all the time the dialog is up. A dialog that opened the
// database's files to guess their types would drop the lock the moment it
// closed them (closing any descriptor of a file drops the process's locks on
// it). Nor may the operator choose one of the database's files in any of
// them, by whatever spelling: the print dialog's own check, which opens the
// file it is given, never gets to one.
#include "tests/console/main/mainfixture.h"
#include "tests/support/lockwatch.h"

#include "console/main/runmain.h"
#include "notify/sheets/excelapp.h"
#include "notify/sheets/sheetdesk.h"
#include "notify/sheets/sheetpreview.h"
#include "panels/common/moduletextfrm.h"
#include "platform/filedialog/filedialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

constexpr int AskEveryMs = 20;
// How many answers of the watch a dialog is held open for (two seconds'
// worth), and the bound on waiting for them, which only a failure reaches.
constexpr int HeldAnswers = 100;
constexpr int DeadlineMs = 60000;

// The station, in its folder, with its database open in WAL mode, and Qt's
// dialogs as the station has them.
class StationFolder : public MainPlantTest
{
public:
    QString Folder;
    QStringList Refusals; // the texts of the boxes that came up

    void ExpectRefusal()
    {
        OnModal<QMessageBox>([this](QMessageBox& box) {
            Refusals.append(box.text());
            box.reject();
        });
    }
    QString Refusal() const { return filedialog::RefusalFor(Folder + "/dat.mdb"); }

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
        ASSERT_TRUE(QFile::link("dat.mdb-journal", Folder + "/journal.txt"));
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

class FileDialogs : public StationFolder, public testing::WithParamInterface<TWindowCase>
{
public:
    QStringList Shown; // the folders the held dialogs showed
    TLockWatch* Watch = nullptr;
    // The watch's count of answers when the held dialog came up and when it
    // was closed (-1: it never did).
    int AnswersAtShow = -1;
    int AnswersAtClose = -1;

    // Queues, before the call that opens it, the hold of the next file dialog:
    // it is shown over the station folder until the watch has answered
    // HeldAnswers times, then cancelled.
    void HoldNextFileDialog()
    {
        OnModal<QFileDialog>([this](QFileDialog& dialog) {
            if (QDir(dialog.directory()).absolutePath() != Folder)
                dialog.setDirectory(Folder);
            Shown.append(QDir(dialog.directory()).absolutePath());
            if (!Refusing.isEmpty()) {
                // Typed into the name box, as the operator does.
                if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit"))
                    name->setText(Refusing);
                else
                    dialog.selectFile(Folder + u'/' + Refusing);
                ExpectRefusal();
                static_cast<QDialog&>(dialog).accept(); // the dialog's own, protected
                StayedOpen = dialog.isVisible();
            }
            HoldWhileWatched(dialog);
        });
    }
    std::unique_ptr<TFrmMain> MainWindow() { return Open(); }

    // With Refusing set, the held dialog is given Refusing (a name in the
    // station folder) and accepted first: whether it stayed open is kept.
    QString Refusing;
    bool StayedOpen = false;

private:
    void HoldWhileWatched(QDialog& dialog)
    {
        AnswersAtShow = Watch ? int(Watch->Answers().size()) : 0;
        QObject::connect(&dialog, &QDialog::finished, &dialog,
                         [this] { AnswersAtClose = Watch ? int(Watch->Answers().size()) : 0; });
        auto* poll = new QTimer(&dialog);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect(poll, &QTimer::timeout, &dialog, [this, &dialog, poll, clock] {
            const int answers = Watch ? int(Watch->Answers().size()) : 0;
            if (answers - AnswersAtShow >= HeldAnswers || clock->elapsed() > DeadlineMs) {
                poll->stop();
                dialog.reject();
            }
        });
        poll->start(AskEveryMs);
    }
};

void ExportSaveDialog(FileDialogs&)
{
    TExcelApp app;
    ASSERT_TRUE(StartExcel(app));
    EXPECT_EQ(SaveExcel(app, {}), TSaveOutcome::Cancelled);
}

// The print dialog's "..." button opens a file dialog Qt makes itself; with
// Refusing set, the name is typed into the print dialog and its real Print
// button pressed instead.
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
                auto* name = print.findChild<QLineEdit*>("filename");
                auto* buttons = print.findChild<QDialogButtonBox*>();
                EXPECT_NE(name, nullptr) << "Qt's print dialog has no file name";
                EXPECT_NE(buttons, nullptr) << "Qt's print dialog has no buttons";
                if (name != nullptr && buttons != nullptr) {
                    name->setText(test.Folder + u'/' + refusing);
                    test.ExpectRefusal();
                    buttons->button(QDialogButtonBox::Ok)->click();
                    test.StayedOpen = print.isVisible() && !preview.Printing();
                }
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
    // The export writes the name trimmed: "dat.mdb " is the database.
    {"Export", "an export's save dialog (every list and report exports through it)",
     ExportSaveDialog, false, "dat.mdb "},
    {"PrintToFile", "the print preview's print dialog, printing to a file (its ... button)",
     PrintToFileDialog, true, "dat.mdb"},
    {"NoteRead", "the note editor, reading a text file", NoteReadDialog, false, "dat.mdb-wal"},
    // The note is saved under the name as chosen when it holds ".txt": a
    // link to the engine's journal, which a write would create.
    {"NoteSave", "the note editor, saving to a text file", NoteSaveDialog, false,
     "../%1/journal.txt"},
    {"LanguageFile", "the main window, loading a language file", LanguageFileDialog, false,
     "./dat.mdb-shm"},
};

TEST_P(FileDialogs, TheDialogOverTheStationFolderLeavesTheDatabaseLocked)
{
    const TWindowCase& w = GetParam();
    SCOPED_TRACE(w.Window);
    TLockWatch watch(Folder + "/dat.mdb-shm", ShmDmsByte, AskEveryMs, DeadlineMs);
    ASSERT_TRUE(watch.Started());
    Watch = &watch;
    if (!w.HoldsItself)
        HoldNextFileDialog();
    w.Open(*this);
    const std::vector<TLockWatch::TSample> answers = watch.Stop();
    Watch = nullptr;
    EXPECT_EQ(Shown, QStringList{Folder}) << "the dialog was not held over the station folder";
    // The dialog was up while the watch asked, not merely while the test ran.
    ASSERT_GE(AnswersAtShow, 0) << "no dialog was held";
    EXPECT_GE(AnswersAtClose - AnswersAtShow, HeldAnswers)
        << "the watch answered " << AnswersAtClose - AnswersAtShow << " times while it was up";
    const TLockGaps gaps = LockGaps(answers, ::getpid());
    EXPECT_EQ(gaps.Missing, 0) << "the lock was gone from answer " << gaps.First << " of "
                               << gaps.Samples;
}

// Typing one of the database's own files into the dialog (to export onto
// it, to read it as a note or a language file, to print to it) is refused
// with a word why: the dialog stays open, the file is not touched and the
// lock stays.
TEST_P(FileDialogs, ADatabaseFileTypedInIsRefused)
{
    const TWindowCase& w = GetParam();
    SCOPED_TRACE(w.Window);
    const QString db = Folder + "/dat.mdb";
    const QFileInfo before(db);
    struct stat file
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(db).constData(), &file), 0);
    TLockWatch watch(Folder + "/dat.mdb-shm", ShmDmsByte, AskEveryMs, DeadlineMs);
    ASSERT_TRUE(watch.Started());
    Watch = &watch;
    Refusing = QString::fromLatin1(w.Chosen).replace(QStringLiteral("%1"), QDir(Folder).dirName());
    if (!w.HoldsItself)
        HoldNextFileDialog();
    w.Open(*this);
    const TLockGaps gaps = LockGaps(watch.Stop(), ::getpid());
    Watch = nullptr;
    EXPECT_EQ(Refusals, QStringList{Refusal()});
    EXPECT_FALSE(Refusals.value(0).isEmpty());
    EXPECT_TRUE(StayedOpen);
    struct stat after
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(db).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, file.st_ino) << "the database was replaced";
    EXPECT_EQ(QFileInfo(db).size(), before.size());
    EXPECT_FALSE(QFileInfo::exists(Folder + "/dat.mdb-journal"));
    EXPECT_EQ(Scalar("pragma integrity_check"), "ok");
    EXPECT_EQ(gaps.Missing, 0) << "the lock was gone from answer " << gaps.First;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, FileDialogs, testing::ValuesIn(Windows),
                         [](const testing::TestParamInfo<TWindowCase>& info) {
                             return std::string(info.param.Name);
                         });

// Counts the opens of one file by anyone (inotify opens nothing of it).
class TOpenCount
{
public:
    explicit TOpenCount(const QString& file) : Fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (Fd >= 0)
            Ok = ::inotify_add_watch(Fd, QFile::encodeName(file).constData(), IN_OPEN) >= 0;
    }
    ~TOpenCount()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    TOpenCount(const TOpenCount&) = delete;
    TOpenCount& operator=(const TOpenCount&) = delete;

    bool Started() const { return Ok; }
    int Opens()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(Fd, buffer, sizeof buffer)) > 0)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN)
                    ++Count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return Count;
    }

private:
    int Fd;
    bool Ok = false;
    int Count = 0;
};

struct TTypedFile
{
    const char* Name;
    off_t Byte; // the byte the engine holds locked in it; -1: it locks none
};

using ThePrintDialog = StationFolder;

// Qt's print dialog opens (for appending) and closes the file it is to print
// to when its Print button is pressed or Enter is typed, before the station
// could refuse it; closing it would drop the engine's lock on that very file.
// Each of the database's files typed in is refused first: Qt never opens it,
// and the lock on it stays, answer after answer.
TEST_F(ThePrintDialog, NeverOpensADatabaseFileTypedIntoIt)
{
    const TTypedFile files[] = {
        {"dat.mdb", DbSharedByte}, {"dat.mdb-wal", -1}, {"dat.mdb-shm", ShmDmsByte}};
    constexpr int AnswersAfter = 25; // half a second of answers after the press
    for (const TTypedFile& f : files) {
        for (const bool enter : {false, true}) {
            SCOPED_TRACE(std::string(f.Name) + (enter ? ", Enter" : ", the Print button"));
            const QString path = Folder + u'/' + QString::fromLatin1(f.Name);
            std::unique_ptr<TLockWatch> watch;
            if (f.Byte >= 0) {
                watch = std::make_unique<TLockWatch>(path, f.Byte, AskEveryMs, DeadlineMs);
                ASSERT_TRUE(watch->Started());
                // The watch has its own descriptor open before the opens are counted.
                ASSERT_TRUE(QTest::qWaitFor([&] { return !watch->Answers().empty(); }, DeadlineMs));
            }
            TOpenCount opens(path);
            ASSERT_TRUE(opens.Started());
            Refusals.clear();
            bool stayedOpen = false;
            int atPress = -1;

            TExcelApp app;
            ASSERT_TRUE(StartExcel(app));
            TSheetPreviewDialog preview(app.ActiveSheet(), QStringLiteral("历史告警"));
            preview.printer()->setOutputFormat(QPrinter::PdfFormat);
            preview.printer()->setOutputFileName(Folder + "/print.pdf");
            preview.show();
            OnModal<QPrintDialog>([&](QPrintDialog& print) {
                auto* name = print.findChild<QLineEdit*>("filename");
                auto* buttons = print.findChild<QDialogButtonBox*>();
                if (name == nullptr || buttons == nullptr || !name->isEnabled()) {
                    ADD_FAILURE() << "Qt's print dialog has no file name box to type in";
                    print.reject();
                    return;
                }
                name->setText(path);
                ExpectRefusal();
                atPress = watch ? int(watch->Answers().size()) : 0;
                if (enter)
                    QTest::keyClick(name, Qt::Key_Return);
                else
                    buttons->button(QDialogButtonBox::Ok)->click();
                stayedOpen = print.isVisible();
                // Answers after the press: a lock dropped then stays dropped.
                if (watch)
                    (void)QTest::qWaitFor(
                        [&] { return int(watch->Answers().size()) >= atPress + AnswersAfter; },
                        DeadlineMs);
                print.reject();
            });
            preview.findChild<QPushButton*>("BtnPrint")->click();

            EXPECT_EQ(Refusals, QStringList{Refusal()});
            EXPECT_TRUE(stayedOpen);
            EXPECT_FALSE(preview.Printing());
            EXPECT_EQ(opens.Opens(), 0) << "the dialog opened the file";
            if (watch) {
                const std::vector<TLockWatch::TSample> answers = watch->Stop();
                ASSERT_GE(atPress, 1) << "the watch had not answered before the press";
                EXPECT_GE(int(answers.size()), atPress + AnswersAfter);
                const TLockGaps gaps = LockGaps(answers, ::getpid());
                EXPECT_EQ(gaps.Missing, 0)
                    << "the lock on " << f.Name << " was gone from answer " << gaps.First << " of "
                    << gaps.Samples << " (the press came at " << atPress << ")";
            }
        }
    }
    EXPECT_EQ(Scalar("pragma integrity_check"), "ok");
    EXPECT_FALSE(QFileInfo::exists(Folder + "/print.pdf"));
}

} // namespace
