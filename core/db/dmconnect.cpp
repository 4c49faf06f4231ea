#include "core/db/dmconnect.h"

#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/base/texts.h"
#include "core/db/dbexec.h"
#include "core/db/enginetune.h"
#include "core/db/servertime.h"
#include "core/db/sqlstatement.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include <sqlite3.h>

TDMConnect* DMConnect = nullptr;

namespace {

std::atomic<std::uint64_t> NextInstanceId{1};
std::atomic<std::uint64_t> NextConnectionNumber{1};

// A SQLite connection's log hook, called after each commit that wrote to
// the log: it counts the commit in the module's count and copies the log
// into the database file once it holds CheckpointPages pages, as the
// engine's own automatic checkpoint (whose hook it takes the place of) would.
struct CommitWatch
{
    std::shared_ptr<std::atomic<std::uint64_t>> Commits;
    std::atomic<int> CheckpointPages{0};
};

struct ThreadEntry
{
    QString QtName; // name in Qt's connection registry
    DbTarget::Kind Kind = DbTarget::Unsupported;
    bool InTransaction = false;
    QString LastError;
    int CacheKiB = 0; // page cache set on the connection (0: the engine's default)
    std::shared_ptr<CommitWatch> Watch; // SQLite connections only
};

// The connections this thread opened, by (data module, role). Qt requires a
// connection to be used and removed on the thread that made it, which this
// per-thread registry guarantees.
thread_local bool ThreadConnectionsGone = false;

class ThreadConnections
{
public:
    ~ThreadConnections()
    {
        ThreadConnectionsGone = true;
        for (auto& [key, entry] : Entries)
            Remove(entry.QtName);
    }

    ThreadEntry* Find(std::uint64_t instance, int role)
    {
        auto it = Entries.find({instance, role});
        return it == Entries.end() ? nullptr : &it->second;
    }
    ThreadEntry& Get(std::uint64_t instance, int role) { return Entries[{instance, role}]; }

    void RemoveInstance(std::uint64_t instance)
    {
        for (auto it = Entries.begin(); it != Entries.end();) {
            if (it->first.first == instance) {
                Remove(it->second.QtName);
                it = Entries.erase(it);
            } else {
                ++it;
            }
        }
    }

    static void Remove(const QString& name)
    {
        if (name.isEmpty())
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    std::map<std::pair<std::uint64_t, int>, ThreadEntry> Entries;
};

ThreadConnections& ThisThread()
{
    thread_local ThreadConnections connections;
    return connections;
}

// This thread's Qt connection of (data module, role); invalid when none.
QSqlDatabase ThreadDatabase(std::uint64_t instance, int role)
{
    ThreadEntry* entry = ThisThread().Find(instance, role);
    if (!entry || entry->QtName.isEmpty())
        return QSqlDatabase();
    return QSqlDatabase::database(entry->QtName, false);
}

int CommitEnded(void* watch, sqlite3* engine, const char* database, int logPages)
{
    auto* w = static_cast<CommitWatch*>(watch);
    w->Commits->fetch_add(1, std::memory_order_acq_rel);
    const int pages = w->CheckpointPages.load(std::memory_order_relaxed);
    if (pages > 0 && logPages >= pages)
        sqlite3_wal_checkpoint(engine, database);
    return SQLITE_OK;
}

// Waits for another connection's write lock by looking again every
// millisecond up to the busy time-out (arg). The engine's own handler looks
// again ever more rarely, up to every 100 ms, so a writer that commits batch
// after batch (the trap store in a flood) could keep another waiting for
// seconds: its short gaps between batches fell between the looks.
int BusyWait(void* arg, int count)
{
    thread_local std::chrono::steady_clock::time_point start;
    const auto now = std::chrono::steady_clock::now();
    if (count == 0)
        start = now;
    if (now - start >= std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(arg)))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

#ifdef SQLITE_DEFAULT_WAL_AUTOCHECKPOINT
constexpr int DefaultCheckpointPages = SQLITE_DEFAULT_WAL_AUTOCHECKPOINT;
#else
constexpr int DefaultCheckpointPages = 1000;
#endif
// Above what the log reaches with the default checkpoint and a full batch
// of traps (about 15 MB), so it is not cut and regrown in ordinary use.
constexpr qint64 LogFileLimitBytes = 32LL * 1024 * 1024;

// The SQLite engine's handle under an open connection; null on other drivers.
sqlite3* EngineOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Opens an existing SQLite file (never creates one) in WAL mode.
void OpenSqlite(QSqlDatabase& db, const QString& file, int busyTimeoutMs)
{
    TuneEmbeddedEngine();
    // "mode=rw" makes a missing file an error instead of a new empty database.
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(qMax(0, busyTimeoutMs)));
    if (!db.open())
        throw DbError(SqlErrorText(db.lastError()));
    QSqlQuery probe(db);
    // Fails on a file that is not a database (or cannot be read).
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        const QString text = SqlErrorText(probe.lastError());
        probe.finish();
        db.close();
        throw DbError(text);
    }
    probe.finish();
    if (sqlite3* engine = EngineOf(db))
        sqlite3_busy_handler(engine, &BusyWait,
                             reinterpret_cast<void*>(std::intptr_t(qMax(0, busyTimeoutMs))));
    // Normally set once by the initializer; a failure here (another writer
    // holds the file) is not a reason to refuse the connection.
    QSqlQuery wal(db);
    wal.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // The log may grow during a trap flood (SetCheckpointPages); once it is
    // copied back, the next write cuts the file down to this size again.
    wal.exec(QStringLiteral("PRAGMA journal_size_limit=%1").arg(LogFileLimitBytes));
}

void OpenOdbc(QSqlDatabase& db, const QString& odbcConnect, bool readCommitted, int lockTimeoutMs)
{
    db.setDatabaseName(odbcConnect);
    if (!db.open())
        throw DbError(SqlErrorText(db.lastError()));
    // A statement waits for another connection's locks this long, as SQLite
    // waits for its busy time-out, and then fails (error 1222) like any
    // failed statement, so no thread waits for ever on a lock the database
    // cannot see the other side of.
    QSqlQuery timeout(db);
    timeout.exec(QStringLiteral("SET LOCK_TIMEOUT %1").arg(qMax(1, lockTimeoutMs)));
    if (readCommitted) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    }
}

enum Roles { RoleHFC, RoleThread, RoleTrap, RoleOth, RoleClock };

// One step of a transaction: on SQLite the statement itself (the driver's own
// begin is a deferred one), elsewhere the driver's call. A failure is kept
// as the connection's last error.
bool TransactionStep(QSqlDatabase db, ThreadEntry& entry, const QString& sqliteStatement,
                     bool (QSqlDatabase::*driverStep)())
{
    if (entry.Kind == DbTarget::SqliteFile) {
        QSqlQuery q(db);
        if (q.exec(sqliteStatement))
            return true;
        entry.LastError = SqlErrorText(q.lastError());
        return false;
    }
    if ((db.*driverStep)())
        return true;
    entry.LastError = SqlErrorText(db.lastError());
    return false;
}

} // namespace

// ---------------------------------------------------------------- TDbConnection

TDbConnection::TDbConnection(TDMConnect& owner, int role, QString name)
    : Owner(owner), Role(role), RoleName(std::move(name))
{
}

bool TDbConnection::Connected() const
{
    return Database().isOpen();
}

QSqlDatabase TDbConnection::Database() const
{
    return ThreadDatabase(Owner.Id, Role);
}

DbTarget::Kind TDbConnection::TargetKind() const
{
    ThreadEntry* entry = ThisThread().Find(Owner.Id, Role);
    return entry ? entry->Kind : DbTarget::Unsupported;
}

void TDbConnection::Connect()
{
    if (Connected())
        return;
    ThreadEntry& entry = ThisThread().Get(Owner.Id, Role);
    // A connection that failed before (or was closed) is made anew.
    ThreadConnections::Remove(entry.QtName);
    entry = ThreadEntry{};

    const QString connectionString = ConnectionString;
    Owner.BeforeConnect(*this, connectionString);

    const DbTarget target = MapConnectionString(connectionString);
    if (target.kind == DbTarget::Unsupported) {
        entry.LastError = target.error;
        throw DbError(target.error);
    }
    const QString qtName = QStringLiteral("halvex.%1.%2.%3")
                               .arg(Owner.Id)
                               .arg(RoleName)
                               .arg(NextConnectionNumber.fetch_add(1));
    const QString driver =
        target.kind == DbTarget::SqliteFile ? QStringLiteral("QSQLITE") : QStringLiteral("QODBC");
    try {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(driver, qtName);
            if (!db.isValid())
                throw DbError(
                    QStringLiteral("the %1 database driver is not available").arg(driver));
            if (target.kind == DbTarget::SqliteFile) {
                OpenSqlite(db, target.file, Owner.BusyTimeout());
                if (sqlite3* engine = EngineOf(db)) {
                    entry.Watch = std::make_shared<CommitWatch>();
                    entry.Watch->Commits = Owner.Commits;
                    entry.Watch->CheckpointPages = DefaultCheckpointPages;
                    sqlite3_wal_hook(engine, &CommitEnded, entry.Watch.get());
                }
            } else
                OpenOdbc(db, target.odbcConnect, Role == RoleOth, Owner.BusyTimeout());
        }
        entry.QtName = qtName;
        entry.Kind = target.kind;
    } catch (const DbError& e) {
        ThreadConnections::Remove(qtName);
        entry.LastError = e.text();
        throw;
    }
}

bool TDbConnection::InTransaction() const
{
    ThreadEntry* entry = ThisThread().Find(Owner.Id, Role);
    return entry && entry->InTransaction && Connected();
}

QString TDbConnection::LastError() const
{
    ThreadEntry* entry = ThisThread().Find(Owner.Id, Role);
    return entry ? entry->LastError : QString();
}

std::uint64_t TDbConnection::ModuleCommits() const
{
    return Owner.CommitCount();
}

sqlite3* TDbConnection::SqliteEngine() const
{
    const ThreadEntry* entry = ThisThread().Find(Owner.Id, Role);
    if (!entry || entry->Kind != DbTarget::SqliteFile || !Connected())
        return nullptr;
    return EngineOf(Database());
}

void TDbConnection::SetCheckpointPages(int pages)
{
    ThreadEntry* entry = ThisThread().Find(Owner.Id, Role);
    if (entry && entry->Watch && SqliteEngine())
        entry->Watch->CheckpointPages = pages > 0 ? pages : DefaultCheckpointPages;
}

void TDbConnection::SetPageCacheKiB(int kib)
{
    sqlite3* engine = SqliteEngine();
    ThreadEntry* entry = ThisThread().Find(Owner.Id, Role);
    // Set once per connection: a new one (after a failure) starts from 0.
    if (!engine || !entry || entry->CacheKiB == qMax(0, kib))
        return;
    // A negative size counts KiB; the engine's default is -2000.
    const QByteArray pragma = "PRAGMA cache_size=-" + QByteArray::number(kib > 0 ? kib : 2000);
    if (sqlite3_exec(engine, pragma.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        entry->CacheKiB = qMax(0, kib);
}

void TDbConnection::ReleaseMemory()
{
    if (sqlite3* engine = SqliteEngine())
        sqlite3_db_release_memory(engine);
}

bool TDbConnection::BeginTrans()
{
    try {
        Connect();
    } catch (const DbError&) {
        return false;
    }
    ThreadEntry& entry = ThisThread().Get(Owner.Id, Role);
    if (entry.InTransaction) {
        entry.LastError = QStringLiteral("a transaction is already running on %1").arg(RoleName);
        return false;
    }
    // IMMEDIATE takes the write lock now (waiting up to the busy time-out),
    // so a read-then-write transaction cannot fail halfway on a lock.
    const bool ok = TransactionStep(Database(), entry, QStringLiteral("BEGIN IMMEDIATE"),
                                    &QSqlDatabase::transaction);
    entry.InTransaction = ok;
    return ok;
}

bool TDbConnection::CommitTrans()
{
    ThreadEntry* entry = ThisThread().Find(Owner.Id, Role);
    if (!entry || !entry->InTransaction || !Connected())
        return false;
    const bool ok =
        TransactionStep(Database(), *entry, QStringLiteral("COMMIT"), &QSqlDatabase::commit);
    // A failed commit leaves the transaction open for the caller to roll back.
    if (ok)
        entry->InTransaction = false;
    return ok;
}

bool TDbConnection::RollbackTrans()
{
    ThreadEntry* entry = ThisThread().Find(Owner.Id, Role);
    if (!entry || !entry->InTransaction || !Connected())
        return false;
    const bool ok =
        TransactionStep(Database(), *entry, QStringLiteral("ROLLBACK"), &QSqlDatabase::rollback);
    entry->InTransaction = false;
    return ok;
}

// ---------------------------------------------------------------- TDMConnect

TDMConnect::TDMConnect()
    : connHFC(*this, RoleHFC, QStringLiteral("connHFC")),
      connThread(*this, RoleThread, QStringLiteral("connThread")),
      connTrap(*this, RoleTrap, QStringLiteral("connTrap")),
      connoth(*this, RoleOth, QStringLiteral("connoth")),
      connclock(*this, RoleClock, QStringLiteral("connclock")), Id(NextInstanceId.fetch_add(1))
{
    if (!DMConnect) {
        DMConnect = this;
        InstallLogServerTime(Id);
    }
}

TDMConnect::~TDMConnect()
{
    {
        std::unique_lock<std::mutex> lock(Leases->Mutex);
        Leases->Ended.wait_for(lock, LeaseWait, [this] { return Leases->Held == 0; });
    }
    if (DMConnect == this) {
        SetLogTimeStampProvider({});
        DMConnect = nullptr;
    }
    // Connections of other threads go when those threads end.
    ThisThread().RemoveInstance(Id);
}

std::shared_ptr<TDMConnect::TLease> TDMConnect::Lease()
{
    return std::make_shared<TLease>(*this);
}

TDMConnect::TLease::TLease(TDMConnect& owner) : Count(owner.Leases)
{
    const std::lock_guard<std::mutex> lock(Count->Mutex);
    ++Count->Held;
}

void TDMConnect::TLease::Release()
{
    if (!Held.exchange(false))
        return;
    {
        const std::lock_guard<std::mutex> lock(Count->Mutex);
        --Count->Held;
    }
    Count->Ended.notify_all();
}

void TDMConnect::BeforeConnect(TDbConnection& connection, const QString& connectionString)
{
    const QString source = QStringLiteral("TDMConnect.") + connection.Name() + "BeforeConnect";
    try {
        if (CheckConnString(connectionString))
            return;
        {
            // One warning per connection and string, not one per thread.
            std::lock_guard lock(WarnedMutex);
            if (!Warned.insert({connection.Role, connectionString}).second)
                return;
        }
        PromptBox(QStringLiteral("Invalid ConnectionString"), ProgramTitle, MB_OK);
        WriteLog(QStringLiteral("配置数据库字符串不合规定，可能导致某些功能无法正常使用。"
                                "原因可能是：不是SQL Server自带的驱动程序"),
                 source);
    } catch (const std::exception& e) {
        LogException(e, source);
    }
}

// ---------------------------------------------------------------- log time stamp

void InstallLogServerTime(std::uint64_t instance)
{
    SetLogTimeStampProvider([instance]() -> std::optional<QDateTime> {
        // Never opens a connection and never logs: only this thread's main
        // connection, and only when it is open already.
        thread_local bool busy = false;
        if (busy || ThreadConnectionsGone) // re-entered, or the thread is ending
            return std::nullopt;
        QSqlDatabase db = ThreadDatabase(instance, RoleHFC);
        if (!db.isOpen())
            return std::nullopt;
        busy = true;
        std::optional<QDateTime> result = QueryServerTime(db);
        busy = false;
        return result;
    });
}
