// The data module: the station's five named connections.
//
// A named connection is a role. The first use of a role on a thread opens
// that thread's own database connection with the ConnectionString current at
// that moment, so no connection is ever used by two threads and a string
// changed later applies to every connection that connects afterwards. A
// thread's connections are closed when the thread ends.
#pragma once

#include "core/db/connstring.h"

#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

class TDMConnect;
struct sqlite3;

// The leases of a data module still held (TDMConnect::TLease), shared by the
// module and its leases.
struct TLeaseCount
{
    std::mutex Mutex;
    std::condition_variable Ended;
    int Held = 0;
};

class TDbConnection
{
public:
    TDbConnection(const TDbConnection&) = delete;
    TDbConnection& operator=(const TDbConnection&) = delete;

    // "connHFC", "connThread", ...
    const QString& Name() const { return RoleName; }

    // True when this thread's connection of the role is open.
    bool Connected() const;

    // Opens this thread's connection when it is not open: runs the
    // before-connect check, then connects. Throws DbError on failure.
    void Connect();

    // This thread's connection; invalid before Connect.
    QSqlDatabase Database() const;

    // What this thread's connection was opened on (SqliteFile / SqlServerOdbc).
    DbTarget::Kind TargetKind() const;

    // Transactions on this thread's connection (connected first when needed).
    // BeginTrans fails when a transaction is already running on it.
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();
    bool InTransaction() const;

    // SQLite: a commit on this thread's connection copies the engine's log
    // into the database file once the log holds this many pages (0: the
    // engine's default). Nothing on other databases or when not connected.
    void SetCheckpointPages(int pages);

    // SQLite: the most this thread's connection keeps of the file in its own
    // page cache, in KiB (0: the engine's default), and a call that hands the
    // pages it keeps but does not use back to the heap. Nothing on other
    // databases or when not connected.
    void SetPageCacheKiB(int kib);
    void ReleaseMemory();

    // The engine's text of the last failed connect or transaction call here.
    QString LastError() const;
    // The module's commit count (TDMConnect::CommitCount).
    std::uint64_t ModuleCommits() const;

private:
    friend class TDMConnect;
    TDbConnection(TDMConnect& owner, int role, QString name);
    // This thread's connection's engine when it is an open SQLite one.
    sqlite3* SqliteEngine() const;

    TDMConnect& Owner;
    const int Role;
    const QString RoleName;
};

class TDMConnect
{
public:
    // The first data module created becomes DMConnect and installs the
    // server-time stamp of the daily log.
    TDMConnect();
    ~TDMConnect();
    TDMConnect(const TDMConnect&) = delete;
    TDMConnect& operator=(const TDMConnect&) = delete;

    TDbConnection connHFC;    // user-interface thread and the default query functions
    TDbConnection connThread; // presence poller, delay thread, input-level watch, export
    TDbConnection connTrap;   // trap receiver and the alarm notice
    TDbConnection connoth;    // generic devices (read committed)
    TDbConnection connclock;  // no user

    // How long an embedded-database statement waits for another writer's
    // lock before it fails (milliseconds; default 5000).
    void SetBusyTimeout(int milliseconds) { BusyTimeoutMs = milliseconds; }
    int BusyTimeout() const { return BusyTimeoutMs; }

    std::uint64_t InstanceId() const { return Id; }

    // Commits of this module's embedded-database connections on every
    // thread, each counted just after others can see it: a change of the
    // database that this count does not explain soon after was made by
    // another process.
    std::uint64_t CommitCount() const { return Commits->load(std::memory_order_acquire); }

    // Held by a thread that is left to end on its own while it may still use
    // the data module (a window's reads after the window went): the module
    // waits for its leases (at most SetLeaseWait's time) before it goes, so
    // such a thread that ends in time never meets a module that is gone. A
    // lease keeps only a count shared with the module, never the module
    // itself, so one released after the module went (by a thread that
    // outlived the wait) touches nothing of it. Release may be called from
    // any thread, more than once.
    class TLease
    {
    public:
        explicit TLease(TDMConnect& owner);
        ~TLease() { Release(); }
        TLease(const TLease&) = delete;
        TLease& operator=(const TLease&) = delete;
        void Release();

    private:
        const std::shared_ptr<TLeaseCount> Count;
        std::atomic<bool> Held{true};
    };
    std::shared_ptr<TLease> Lease();
    // How long the module's end waits for its leases (default ten seconds):
    // a quit already waits that long for each thread, and never for ever.
    void SetLeaseWait(std::chrono::milliseconds wait) { LeaseWait = wait; }

private:
    friend class TDbConnection;
    // The before-connect handler of every connection: warns once per
    // connection and string when CheckConnString refuses the string.
    void BeforeConnect(TDbConnection& connection, const QString& connectionString);

    const std::uint64_t Id;
    // Shared with each connection, which may close after the module went.
    const std::shared_ptr<std::atomic<std::uint64_t>> Commits =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    std::atomic<int> BusyTimeoutMs{5000};
    std::mutex WarnedMutex;
    std::set<std::pair<int, QString>> Warned;
    const std::shared_ptr<TLeaseCount> Leases = std::make_shared<TLeaseCount>();
    std::chrono::milliseconds LeaseWait{10000};
};

// The station's data module (created by the program block).
extern TDMConnect* DMConnect;
