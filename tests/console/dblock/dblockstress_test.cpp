// A minute of the station at work on its database (traps stored as they
// come, the history window searching and paging, exports through their save
// dialog over the station folder) while other programs open and read the
// same database again and again, as a backup or an administrator's sqlite3
// does. The station keeps its lock on the database's shared memory
// throughout, so no reader takes itself for the only user and cuts the
// shared memory under the station: the station lives, every trap is stored
// and every export is written.
#include "tests/console/main/mainfixture.h"
#include "tests/support/lockwatch.h"
#include "tests/support/trapbuilder.h"

#include "console/alarms/alarmhistoryfrm.h"
#include "core/alarm/trapthread.h"
#include "notify/sheets/sheetdesk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr int RunSeconds = 60;
constexpr int Readers = 3;
constexpr int TrapsPerSecond = 200;
constexpr int ExportEverySeconds = 12;
constexpr int DialogHoldMs = 2000;

const QByteArray Phys = QByteArray::fromHex("0011AABB2C01");

// One reading program: sqlite3 opening the database read-only, as the
// administrator's shell does. True when it read the table; what it said on
// its error output goes to errors.
bool ReadOnce(const QByteArray& database, const QByteArray& errors)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.constData(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    // With a busy time-out, as a tool that reads beside a writer has: a
    // read that meets the station's commit waits for it rather than failing.
    QByteArray program = "sqlite3", readonly = "-readonly", cmd = "-cmd", wait = ".timeout 5000",
               sql = "select max(rowid) from trapAlarmRecord";
    QByteArray file = database;
    char* argv[] = {program.data(), readonly.data(), cmd.data(), wait.data(),
                    file.data(),    sql.data(),      nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class DbLockStress : public MainPlantTest
{
protected:
    void SetUp() override
    {
        MainPlantTest::SetUp();
        Folder = QDir(Home()).absolutePath();
        OldCurrent = QDir::currentPath();
        QDir::setCurrent(Folder); // the save dialog shows the station folder
        LocalIP = "0.0.0.0";
        const int room = AddRoom(AddArea("杭州"), "余杭前端");
        const int station = AddDevice(room, 7, "光发甲", "127.0.0.1",
                                      QString::fromLatin1(Phys.toHex()), "OTX-1550");
        for (int m = 1; m <= 4; ++m)
            Exec("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) "
                 "values (?, ?, 'm', 'm', 'otxModuleTable')",
                 {station, m});
        OldDesk = SetSheetDesk(nullptr); // Qt's dialogs, as the station has them
    }
    void TearDown() override
    {
        SetSheetDesk(OldDesk);
        QDir::setCurrent(OldCurrent);
        MainPlantTest::TearDown();
    }

    QString Folder;
    QString OldCurrent;
    std::shared_ptr<ISheetDesk> OldDesk;
};

TEST_F(DbLockStress, TheStationKeepsItsDatabaseWhileOtherProgramsReadIt)
{
    auto w = Open();
    ASSERT_NE(w->Threads().TrapReceiver(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Threads().TrapReceiver()->Running(); }, 5000));
    const quint16 trapPort = w->Threads().TrapReceiver()->BoundPort();
    TFrmAlarmHistory history(nullptr, true);
    history.FormShow();
    history.show();
    history.dtpBeginDate->setDate(QDate(2000, 1, 1));
    history.dtpEndDate->setDate(QDate::currentDate().addDays(1));
    ASSERT_TRUE(QFileInfo::exists(Folder + "/dat.mdb-shm"));

    TLockWatch watch(Folder + "/dat.mdb-shm", ShmDmsByte, 20, RunSeconds * 1000);
    ASSERT_TRUE(watch.Started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(RunSeconds);

    std::atomic<int> reads{0}, failedReads{0};
    std::vector<std::jthread> readers;
    const QByteArray database = (Folder + "/dat.mdb").toLocal8Bit();
    QTemporaryDir elsewhere;
    const QByteArray errors = elsewhere.filePath("readers.err").toLocal8Bit();
    for (int r = 0; r < Readers; ++r)
        readers.emplace_back([&, database] {
            while (std::chrono::steady_clock::now() < deadline) {
                (ReadOnce(database, errors) ? reads : failedReads)++;
                std::this_thread::sleep_for(50ms);
            }
        });

    std::atomic<int> sent{0};
    std::jthread sender([&] {
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(trapPort);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i) {
            std::this_thread::sleep_until(start + i * 1000ms / TrapsPerSecond);
            const QString oid = QStringLiteral("1.3.6.1.4.1.39652.1.7.3.1.12.%1").arg(1 + i % 4);
            const QByteArray trap =
                AlarmTrap(Phys, QStringLiteral("stress"),
                          AlarmInformation(1700000000u + i, 2 + i % 4, oid, ValueOctets(i)));
            if (::sendto(s, trap.constData(), size_t(trap.size()), 0,
                         reinterpret_cast<const sockaddr*>(&to), sizeof to) == trap.size())
                ++sent;
        }
        ::close(s);
    });

    // The window thread: searches and pages the history, and now and then
    // exports it through the save dialog, held open over the station folder.
    int searches = 0, exports = 0;
    QStringList exported;
    QElapsedTimer sinceExport;
    sinceExport.start();
    while (std::chrono::steady_clock::now() < deadline) {
        if (sinceExport.elapsed() >= ExportEverySeconds * 1000) {
            sinceExport.restart();
            const QString file = Folder + QStringLiteral("/history%1.xlsx").arg(++exports);
            OnModal<QFileDialog>([file](QFileDialog& dialog) {
                QTimer::singleShot(DialogHoldMs, &dialog, [&dialog, file] {
                    if (QWidget* focus = dialog.focusWidget())
                        focus->clearFocus();
                    dialog.selectFile(file);
                    static_cast<QDialog&>(dialog).accept();
                });
            });
            history.BtnExportClick();
            EXPECT_TRUE(history.WaitRead(60000));
            exported << file;
            continue;
        }
        history.btnSearchClick();
        EXPECT_TRUE(history.WaitRead(30000));
        history.GoLast();
        EXPECT_TRUE(history.WaitRead(30000));
        ++searches;
        QTest::qWait(100);
    }
    sender.join();
    for (auto& r : readers)
        r.join();
    const TLockGaps gaps = LockGaps(watch.Wait(), ::getpid());

    // Every trap sent is stored (the loopback drops none at this rate).
    TTrapThread* receiver = w->Threads().TrapReceiver();
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver->Handled() >= quint64(sent); }, 30000));
    const int stored = Scalar("select count(*) from trapAlarmRecord").toInt();

    std::printf("%d traps sent, %d stored; %d searches, %d exports; %d reads by other programs "
                "(%d failed); %d lock answers\n",
                sent.load(), stored, searches, exports, reads.load(), failedReads.load(),
                gaps.Samples);
    EXPECT_EQ(gaps.Missing, 0) << "the station's lock was gone from answer " << gaps.First << " of "
                               << gaps.Samples;
    EXPECT_GE(gaps.Samples, RunSeconds * 1000 / 20 / 2);
    EXPECT_GT(reads.load(), RunSeconds * Readers);
    QFile said(QString::fromLocal8Bit(errors));
    said.open(QIODevice::ReadOnly);
    EXPECT_EQ(failedReads.load(), 0) << said.readAll().toStdString();
    EXPECT_GT(sent.load(), RunSeconds * TrapsPerSecond / 2);
    EXPECT_EQ(stored, sent.load());
    EXPECT_GE(exports, RunSeconds / ExportEverySeconds - 1);
    for (const QString& file : exported)
        EXPECT_TRUE(QFileInfo(file).size() > 0) << file.toStdString();
    EXPECT_EQ(BoxTexts().count(QStringLiteral("导出成功")), exports)
        << BoxTexts().join('|').toStdString();
    EXPECT_EQ(Scalar("pragma integrity_check"), "ok");
}

} // namespace
