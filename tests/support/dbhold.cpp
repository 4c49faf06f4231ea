/*
 * Holds a lock on an SQLite database file for a test and releases it when the object is destroyed.
 * Statements gives the SQL for each kind of hold. HoldHere runs that SQL on a named Qt SQLite
 * connection in this process. HoldInShell instead feeds it to a sqlite3 shell whose input is left
 * open, so the shell keeps its transaction. The destructor closes the shell's input, or rolls back
 * and removes the connection. Every failure is reported as a gtest failure, and Held() tells the
 * test whether the lock was taken.
 */
#include "tests/support/dbhold.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace {

// A write of its own in the held transaction, so the hold takes the lock a
// writer takes whatever the tables of the database.
const QStringList OwnRow = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS held_by_test (id INTEGER PRIMARY KEY)"),
    QStringLiteral("INSERT INTO held_by_test DEFAULT VALUES"),
};

// Live starts no transaction, so its row is committed in WAL mode. Write leaves a BEGIN IMMEDIATE
// transaction open. Exclusive switches to exclusive locking mode before BEGIN EXCLUSIVE, so the
// lock stays in place.
QStringList Statements(TDatabaseHold::THow how)
{
    switch (how) {
    case TDatabaseHold::THow::Live:
        return QStringList{QStringLiteral("PRAGMA journal_mode=WAL")} + OwnRow;
    case TDatabaseHold::THow::Write:
        return QStringList{QStringLiteral("BEGIN IMMEDIATE")} + OwnRow;
    case TDatabaseHold::THow::Exclusive:
        return QStringList{QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"),
                           QStringLiteral("BEGIN EXCLUSIVE")} +
               OwnRow;
    }
    // This return is reached only for a value outside the enum.
    return {};
}

constexpr int ShellWaitMs = 10000;
const QByteArray HeldMark = "held-by-test";

} // namespace

TDatabaseHold::TDatabaseHold(const QString& file, THow how, TWhere where)
{
    if (where == TWhere::ThisProcess)
        HoldHere(file, how);
    else
        HoldInShell(file, how);
}

void TDatabaseHold::HoldHere(const QString& file, THow how)
{
    static std::atomic<int> next{0};
    // Connection names are global to the process, so a counter keeps several holds, even across
    // threads, from sharing one.
    FName = QStringLiteral("test.hold.%1").arg(next++);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
    db.setDatabaseName(file);
    FHeld = db.open();
    EXPECT_TRUE(FHeld) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    for (const QString& statement : Statements(how)) {
        // Execution stops at the first failing statement, so the test reports that statement's
        // error and not later follow-on errors.
        if (!FHeld)
            break;
        FHeld = q.exec(statement);
        EXPECT_TRUE(FHeld) << statement.toStdString() << ": " << q.lastError().text().toStdString();
    }
}

void TDatabaseHold::HoldInShell(const QString& file, THow how)
{
    FShell = std::make_unique<QProcess>();
    FShell->start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    if (!FShell->waitForStarted(ShellWaitMs)) {
        ADD_FAILURE() << "sqlite3 did not start: " << FShell->errorString().toStdString();
        return;
    }
    // ".bail on" makes the shell stop at the first error, and ".timeout 5000" lets it wait up to 5
    // s for a lock held elsewhere. The mark is printed only if every statement before it
    // succeeded.
    QByteArray input = ".bail on\n.timeout 5000\n";
    for (const QString& statement : Statements(how))
        input += statement.toUtf8() + ";\n";
    input += ".print " + HeldMark + "\n";
    FShell->write(input);
    QByteArray out;
    const QDeadlineTimer deadline(ShellWaitMs);
    // Output is read until the mark appears, the shell exits or 10 s pass. The wait is at least 1
    // ms, so it never becomes a zero-length wait.
    while (!out.contains(HeldMark) && FShell->state() == QProcess::Running &&
           !deadline.hasExpired()) {
        FShell->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        out += FShell->readAllStandardOutput();
    }
    FHeld = out.contains(HeldMark);
    EXPECT_TRUE(FHeld) << "sqlite3 on " << file.toStdString() << ": "
                       << FShell->readAllStandardError().toStdString();
}

TDatabaseHold::~TDatabaseHold()
{
    if (FShell) {
        // Closing the shell's input ends the sqlite3 shell, which leaves its open transaction
        // uncommitted and frees the lock.
        FShell->closeWriteChannel();
        if (!FShell->waitForFinished(ShellWaitMs)) {
            FShell->kill();
            FShell->waitForFinished(ShellWaitMs);
        }
        return;
    }
    {
        // The inner block destroys this QSqlDatabase handle before removeDatabase, which Qt
        // expects so that no handle still uses the connection.
        QSqlDatabase db = QSqlDatabase::database(FName, false);
        if (db.isOpen()) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(FName);
}

pid_t TDatabaseHold::Holder() const
{
    // For a shell hold this is the sqlite3 process; otherwise it is this test process.
    return FShell ? pid_t(FShell->processId()) : ::getpid();
}
