// Holds a lock of a database file from a connection of its own until it goes,
// so a test meets the file as another user leaves it: from this process (an
// SQLite connection beside the code under test), or from another one (the
// sqlite3 shell), as another program holds the station's database.
#pragma once

#include <QString>

#include <sys/types.h>

#include <memory>

class QProcess;

class TDatabaseHold
{
public:
    enum class THow {
        // WAL mode with a row committed, as the station keeps its database:
        // `-wal` and `-shm` stay, the shared memory mapped and its lock held.
        Live,
        // A write transaction left open: other writers wait for it.
        Write,
        // The file's exclusive lock for good: readers are kept out as well.
        Exclusive,
    };
    enum class TWhere { ThisProcess, OtherProcess };

    TDatabaseHold(const QString& file, THow how, TWhere where = TWhere::ThisProcess);
    ~TDatabaseHold(); // the connection closes, its transaction rolled back
    TDatabaseHold(const TDatabaseHold&) = delete;
    TDatabaseHold& operator=(const TDatabaseHold&) = delete;

    // Whether every statement of the hold succeeded (the test has failed
    // with the reason otherwise).
    bool Held() const { return FHeld; }
    // The process that holds the lock.
    pid_t Holder() const;

private:
    void HoldHere(const QString& file, THow how);
    void HoldInShell(const QString& file, THow how);

    QString FName; // the connection's name in this process
    std::unique_ptr<QProcess> FShell;
    bool FHeld = false;
};
