// The data module's connections: mapping of the connection string, one
// connection per thread and role, failures of a missing or locked file, the
// before-connect check and the server time.
#include "tests/support/dbfixture.h"

#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/db/connstring.h"
#include "core/db/queries.h"
#include "core/db/servertime.h"
#include "tests/support/dbhold.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <functional>
#include <set>
#include <thread>

// ---------------------------------------------------------------- strings

TEST(ConnectionString, QuotedValuesRoundTrip)
{
    // Each value is quoted with OleDbQuoteValue and parsed back. The set covers a separator, both
    // quote kinds, padding, an equals sign, an empty value and non-ASCII text, and every one must
    // come back unchanged.
    const QStringList values = {"plain",    "semi;colon", "it's", "say \"hi\"", "both '\"",
                                " padded ", "a=b",        "",     "中文密码"};
    for (const QString& v : values) {
        const QString text =
            "Provider=SQLOLEDB.1;Password=" + OleDbQuoteValue(v) + ";User ID=sa;Data Source=db1";
        // Keys are looked up regardless of case, so password, User ID and DATA SOURCE match the
        // keys as spelled in the string.
        const auto pairs = ParseOleDbConnectionString(text);
        ASSERT_TRUE(pairs.has_value()) << text.toStdString();
        EXPECT_EQ(OleDbValue(*pairs, "password"), v) << text.toStdString();
        EXPECT_EQ(OleDbValue(*pairs, "User ID"), "sa");
        EXPECT_EQ(OleDbValue(*pairs, "DATA SOURCE"), "db1");
    }
    // A quote left open makes the whole parse fail, returning no value rather than a partial list.
    EXPECT_FALSE(ParseOleDbConnectionString("Provider=SQLOLEDB.1;Password=\"open").has_value());
}

TEST(ConnectionString, MapsTheTwoProviders)
{
    // The Jet provider maps to an embedded file, with its path kept as written, space included.
    DbTarget jet = MapConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/srv/st "
                                       "a/dat.mdb;Persist Security Info=False");
    EXPECT_EQ(jet.kind, DbTarget::SqliteFile);
    EXPECT_EQ(jet.file, "/srv/st a/dat.mdb");

    DbTarget sql = MapConnectionString("Provider=SQLOLEDB.1;Password=\"p;w}d\";Persist Security "
                                       "Info=True;User ID=sa;Initial Catalog=CESHI;Data "
                                       "Source=db.example,1444");
    EXPECT_EQ(sql.kind, DbTarget::SqlServerOdbc);
    // The ,1444 suffix of the data source becomes a separate PORT. A password containing ; or } is
    // wrapped in braces with each } doubled, so p;w}d becomes {p;w}}d}.
    EXPECT_EQ(sql.odbcConnect, "DRIVER={FreeTDS};SERVER=db.example;PORT=1444;DATABASE=CESHI;"
                               "UID=sa;PWD={p;w}}d};");

    // A data source of (local) is written as localhost.
    DbTarget local = MapConnectionString("Provider=SQLOLEDB.1;User ID=sa;Data Source=(local)");
    EXPECT_TRUE(local.odbcConnect.contains("SERVER=localhost;")) << local.odbcConnect.toStdString();

    // Any other provider, and an empty string, is unsupported, and the error text must not echo
    // the password.
    DbTarget other = MapConnectionString("Provider=MSDASQL;Password=topsecret;DSN=x");
    EXPECT_EQ(other.kind, DbTarget::Unsupported);
    EXPECT_FALSE(other.error.contains("topsecret"));
    EXPECT_EQ(MapConnectionString("").kind, DbTarget::Unsupported);
}

// Under no type the Jet provider passes the check. Under Sql, SQLOLEDB passes in any letter case
// and another provider is rejected. DatabaseType is global, so it is cleared afterwards.
TEST(ConnectionString, CheckFollowsTheDatabaseType)
{
    DatabaseType = "";
    EXPECT_TRUE(CheckConnString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x"));
    DatabaseType = "Sql";
    EXPECT_TRUE(CheckConnString("provider=sqloledb.1;Data Source=x"));
    EXPECT_FALSE(CheckConnString("Provider=SQLNCLI11;Data Source=x"));
    DatabaseType.clear();
}

// ---------------------------------------------------------------- connections

using ConnectionTest = DbTest;

// With the file absent, a data-set open and a query both fail without a box. Each writes one
// OpenHFCConnection log line that leaves out the connection string, and no empty database is
// created at the path.
TEST_F(ConnectionTest, MissingFileFailsWithOneLogLineNoBoxAndCreatesNothing)
{
    ConnectionString = JetString(Home() + "absent.mdb");
    DataSet ds;
    EXPECT_FALSE(ReopenDataSet(ds, "select * from DevType", false));
    TQuery q;
    EXPECT_FALSE(ExcuteQuery(Dm->connTrap, q, "delete from TrapInfo", false));
    // Events are pumped so that a box queued for the UI thread would be counted before the check.
    ProcessEvents();
    EXPECT_EQ(Prompter->Count(), 0) << "a failed connect is only logged";
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines) {
        EXPECT_TRUE(line.contains(" OpenHFCConnection : ")) << line.toStdString();
        EXPECT_FALSE(line.contains("Provider=")) << "the connection string is never logged";
    }
    EXPECT_FALSE(QFile::exists(Home() + "absent.mdb"));
    EXPECT_FALSE(Dm->connHFC.Connected());
}

// The file exists but holds 4096 plain bytes, so the failure must come at connect, with one log
// line.
TEST_F(ConnectionTest, FileThatIsNotADatabaseFailsToConnect)
{
    const QString path = Home() + "text.mdb";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    ConnectionString = JetString(path);
    EXPECT_FALSE(OpenHFCConnection());
    EXPECT_EQ(LogLines().size(), 1);
}

// While another holder keeps a write lock, the insert fails within three seconds, with one box
// whose text mentions locked and one log line.
TEST_F(ConnectionTest, LockedFileFailsAfterTheBusyTimeWithOneBoxAndOneLogLine)
{
    ASSERT_TRUE(OpenHFCConnection());
    TDatabaseHold lock(DatabaseFile(), TDatabaseHold::THow::Write);
    QElapsedTimer timer;
    timer.start();
    TQuery q;
    EXPECT_FALSE(ExcuteQuery(q, {"insert into nm_Area (AreaName) values (?)", {"x"}}, false));
    EXPECT_LT(timer.elapsed(), 3000);
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_TRUE(Prompter->Boxes()[0].Text.contains("locked"))
        << Prompter->Boxes()[0].Text.toStdString();
    EXPECT_EQ(LogLines().size(), 1);

    // Reading still works beside a writer (WAL).
    DataSet ds;
    // The count query still succeeds and reads 0, as TrapInfo starts empty.
    EXPECT_TRUE(ReopenDataSet(ds, "select count(*) as n from TrapInfo", false));
    EXPECT_EQ(ds.Int("n", -1), 0);

    // A transaction cannot begin while another writer holds the file.
    DbTransaction t(Dm->connHFC);
    // Active reports whether the transaction's begin succeeded, and here it must not have.
    EXPECT_FALSE(t.Active());
}

// On a worker thread the failing query returns at once. Its box appears only when this thread
// pumps events, and the failure is logged once.
TEST_F(ConnectionTest, AWorkerNeverWaitsForItsFailureBox)
{
    TDatabaseHold lock(DatabaseFile(), TDatabaseHold::THow::Write);
    bool result = true;
    std::thread worker([&] {
        TQuery q;
        result = ExcuteQuery(Dm->connThread, q,
                             {"insert into nm_Area (AreaName) values (?)", {"x"}}, false);
    });
    worker.join(); // returns although no event loop has shown the box yet
    EXPECT_FALSE(result);
    EXPECT_EQ(Prompter->Count(), 0);
    ProcessEvents();
    EXPECT_EQ(Prompter->Count(), 1) << "the box is shown on the user-interface thread";
    EXPECT_EQ(LogLines().size(), 1) << LogLines().join("\n").toStdString();
}

// Two threads write through the same connThread role at once. Distinct connection names show that
// each got its own connection, and no insert or short transaction may fail.
TEST_F(ConnectionTest, TwoThreadsWritingAtOnceUseTheirOwnConnectionsAndLoseNoRow)
{
    constexpr int RowsPerThread = 150;
    std::mutex namesMutex;
    std::set<QString> names;
    std::atomic<int> failures{0};
    auto writer = [&](const QString& tag) {
        TQuery q;
        for (int i = 0; i < RowsPerThread; ++i) {
            if (!ExcuteQuery(
                    Dm->connThread, q,
                    {"insert into trapAlarmRecord (StationID, alarmText) values (?, ?)", {i, tag}},
                    false))
                ++failures;
            // At i = 0, 50 and 100 each thread also commits one TrapInfo row, so TrapInfo ends
            // with 2 × 3 rows.
            if (i % 50 == 0) {
                // A short transaction in between, on the same role.
                DbTransaction t(Dm->connThread);
                if (!t.Active() ||
                    !ExcuteQuery(Dm->connThread, q,
                                 {"insert into TrapInfo (mac) values (?)", {tag}}, false) ||
                    !t.Commit())
                    ++failures;
            }
        }
        std::lock_guard lock(namesMutex);
        names.insert(Dm->connThread.Database().connectionName());
    };
    // The long busy wait lets one writer wait out the other's lock instead of failing.
    Dm->SetBusyTimeout(10000);
    std::thread a(writer, QString("a")), b(writer, QString("b"));
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(names.size(), 2u) << "each thread had a connection of its own";
    // The role is held per thread, so this thread's own connThread was never opened.
    EXPECT_FALSE(Dm->connThread.Connected()) << "this thread never used the role";

    DataSet ds;
    ASSERT_TRUE(
        ReopenDataSet(ds,
                      "select alarmText, count(*) as n, sum(StationID) as s from trapAlarmRecord "
                      "group by alarmText order by alarmText",
                      false));
    ASSERT_EQ(ds.RecordCount(), 2);
    // Each tag has 150 rows with StationID running from 0 to 149, so each count is 150 and each
    // sum is 150 × 149 / 2 = 11175.
    for (; !ds.Eof(); ds.Next()) {
        EXPECT_EQ(ds.Int("n"), RowsPerThread);
        EXPECT_EQ(ds.Int("s"), RowsPerThread * (RowsPerThread - 1) / 2);
    }
    ASSERT_TRUE(ReopenDataSet(ds, "select count(*) as n from TrapInfo", false));
    EXPECT_EQ(ds.Int("n"), 2 * 3);
}

// A writer of large transactions (the trap store) sets a larger page cache on
// its own connection and hands the cache's pages back once a burst is stored.
TEST_F(ConnectionTest, PageCacheIsSetPerConnectionAndItsPagesGoBack)
{
    TDbConnection& conn = Dm->connTrap;
    // Before a connection exists the call has nothing to apply and must not fail. Once BeginTrans
    // has connected, the same call takes effect.
    conn.SetPageCacheKiB(16384); // not connected yet: nothing to set, no failure
    ASSERT_TRUE(conn.BeginTrans());
    conn.SetPageCacheKiB(16384);
    auto cacheSize = [](TDbConnection& c) {
        QSqlQuery q(c.Database());
        return q.exec("PRAGMA cache_size") && q.next() ? q.value(0).toInt() : 0;
    };
    EXPECT_EQ(cacheSize(conn), -16384);
    TQuery q;
    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE(ExcuteQuery(conn, q,
                                {"insert into trapAlarmRecord (StationID, MIBPOID, happenDate) "
                                 "values (?, ?, ?)",
                                 {i % 97, QString("1.3.6.1.4.1.%1").arg(i), "2026-12-15 06:00:00"}},
                                false));
    ASSERT_TRUE(conn.CommitTrans());
    Dm->connThread.Connect();
    EXPECT_EQ(cacheSize(Dm->connThread), -2000) << "other connections keep the default";

    // Reaches the raw sqlite3 handle behind the Qt driver to read the engine's cache use, which
    // the Qt API does not expose.
    sqlite3* engine = *static_cast<sqlite3* const*>(conn.Database().driver()->handle().data());
    auto cacheUsed = [engine] {
        int used = 0, highest = 0;
        sqlite3_db_status(engine, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
        return used;
    };
    const int before = cacheUsed();
    // The 20000 rows of one transaction leave more than 4 MiB of pages cached. ReleaseMemory must
    // free over three quarters of them while keeping the cache_size setting.
    EXPECT_GT(before, 4 * 1024 * 1024) << "the transaction's pages stayed in the larger cache";
    conn.ReleaseMemory();
    EXPECT_LT(cacheUsed(), before / 4);
    EXPECT_EQ(cacheSize(conn), -16384) << "the setting outlives the release";
    // A size of 0 returns the connection to the default, which reads -2000.
    conn.SetPageCacheKiB(0);
    EXPECT_EQ(cacheSize(conn), -2000);
}

// The module counts its own connections' commits that wrote to the database,
// on every thread and role, and not another process's. The log hook that
// counts them also does the automatic checkpoint it takes the place of.
TEST_F(ConnectionTest, OwnCommitsAreCountedAndTheLogIsStillCopiedBack)
{
    TQuery q;
    const auto insert = [&](TDbConnection& c) {
        return ExcuteQuery(c, q, {"insert into TrapInfo (mac) values ('x')", {}}, false);
    };
    // Each step names itself, runs against the database, and states how many commits it adds to
    // Dm->CommitCount.
    struct TStep
    {
        const char* Name;
        std::function<bool()> Run;
        int Counted; // commits the step adds to the module's count
    };
    // Only commits that wrote are counted: one per autocommit statement or committed transaction,
    // however many rows, on any role or thread. An empty commit, a rollback and a delete that
    // matched nothing add none.
    const TStep steps[] = {
        {"a statement on its own", [&] { return insert(Dm->connHFC); }, 1},
        {"a transaction on another role and thread",
         [&] {
             bool ok = false;
             std::thread([&] {
                 DbTransaction t(Dm->connThread);
                 ok = t.Active() && insert(Dm->connThread) && insert(Dm->connThread) && t.Commit();
             }).join();
             return ok;
         },
         1},
        {"a transaction that wrote nothing",
         [&] { return Dm->connTrap.BeginTrans() && Dm->connTrap.CommitTrans(); }, 0},
        {"a rolled back transaction",
         [&] {
             return Dm->connTrap.BeginTrans() && insert(Dm->connTrap) &&
                    Dm->connTrap.RollbackTrans();
         },
         0},
        {"a statement that changed no row",
         [&] {
             return ExcuteQuery(Dm->connHFC, q, {"delete from TrapInfo where mac = 'none'", {}},
                                false);
         },
         0},
        {"a transaction after them", [&] { return insert(Dm->connTrap); }, 1},
    };
    for (const TStep& step : steps) {
        const std::uint64_t before = Dm->CommitCount();
        ASSERT_TRUE(step.Run()) << step.Name;
        EXPECT_EQ(Dm->CommitCount() - before, std::uint64_t(step.Counted)) << step.Name;
    }

    // Another process's commit is not counted.
    sqlite3* outside = nullptr;
    // Opens the same file through the engine directly, outside the module, so its commit must
    // leave the count unchanged.
    ASSERT_EQ(sqlite3_open(DatabaseFile().toUtf8().constData(), &outside), SQLITE_OK);
    const std::uint64_t before = Dm->CommitCount();
    EXPECT_EQ(
        sqlite3_exec(outside, "insert into TrapInfo (mac) values ('o')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(outside);
    EXPECT_EQ(Dm->CommitCount(), before);

    // A log past the checkpoint's bound is copied back at the next commit.
    const QString log = DatabaseFile() + "-wal";
    // A bound of 50 pages makes the log of the 3000-row commit exceed it.
    Dm->connTrap.SetCheckpointPages(50);
    ASSERT_TRUE(Dm->connTrap.BeginTrans());
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(ExcuteQuery(Dm->connTrap, q,
                                {"insert into trapAlarmRecord (StationID, MIBPOID) values (?, ?)",
                                 {i, QString("1.3.6.1.4.1.%1").arg(i)}},
                                false));
    ASSERT_TRUE(Dm->connTrap.CommitTrans());
    sqlite3* engine =
        *static_cast<sqlite3* const*>(Dm->connTrap.Database().driver()->handle().data());
    // A passive checkpoint run afterwards reports the frames in the log and the frames copied.
    // Equal counts above 50 show the commit had already copied the whole log back.
    int logged = -1, copied = -1;
    ASSERT_EQ(
        sqlite3_wal_checkpoint_v2(engine, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied),
        SQLITE_OK);
    EXPECT_GT(logged, 50);
    EXPECT_EQ(copied, logged) << "the commit's own checkpoint had copied the log already";
    Dm->connTrap.SetCheckpointPages(0);
    // The log file itself remains after being copied back.
    EXPECT_TRUE(QFile::exists(log));
}

// connHFC connects to the first file before the string changes, while connTrap connects only
// afterwards and so opens the copy.
TEST_F(ConnectionTest, ANewStringAppliesOnlyToConnectionsMadeAfterIt)
{
    ASSERT_TRUE(OpenHFCConnection());
    // A name that must be escaped on its way to the engine.
    const QString second = MakeDatabaseCopy("second #2? 站 %41.mdb");
    ConnectionString = JetString(second);
    TQuery q;
    ASSERT_TRUE(
        ExcuteQuery(Dm->connTrap, q, {"insert into TrapInfo (mac) values (?)", {"new"}}, false));
    // The two-argument ExcuteQuery goes through connHFC, which stays on the first file.
    ASSERT_TRUE(ExcuteQuery(q, {"insert into TrapInfo (mac) values (?)", {"old"}}, false));

    DataSet ds;
    ASSERT_TRUE(ReopenDataSet(ds, "select mac from TrapInfo", false));
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.Text("mac"), "old") << "connHFC keeps the file it connected to";
    ASSERT_TRUE(ReopenDataSet(Dm->connTrap, ds, "select mac from TrapInfo", false));
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.Text("mac"), "new");
}

// Under the Sql type a Jet string fails the before-connect check. Each connection warns once with
// a box and a log line but still connects, so connecting connHFC again from another thread adds no
// warning.
TEST_F(ConnectionTest, ForeignProviderUnderSqlWarnsOncePerConnectionAndStillConnects)
{
    DatabaseType = "Sql"; // the embedded file under the SQL Server type
    EXPECT_TRUE(OpenHFCConnection());
    EXPECT_TRUE(OpenHFCConnection(Dm->connTrap));
    std::thread([&] { EXPECT_TRUE(OpenHFCConnection(Dm->connHFC)); }).join();
    ProcessEvents();
    ASSERT_EQ(Prompter->Count(), 2) << "one box per connection, not per thread";
    EXPECT_EQ(Prompter->Boxes()[0].Text, "Invalid ConnectionString");
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 2);
    // Each log line names the before-connect handler of its connection, which shows which
    // connection warned.
    EXPECT_TRUE(lines[0].contains(" TDMConnect.connHFCBeforeConnect : 配置数据库字符串不合规定"));
    EXPECT_TRUE(lines[1].contains(" TDMConnect.connTrapBeforeConnect : "));
}

TEST_F(ConnectionTest, EmbeddedStringNeverWarns)
{
    // Every role, opened with the Jet string and no database type, passes the check without a box
    // or a log line.
    for (TDbConnection* c :
         {&Dm->connHFC, &Dm->connThread, &Dm->connTrap, &Dm->connoth, &Dm->connclock})
        EXPECT_TRUE(OpenHFCConnection(*c)) << c->Name().toStdString();
    ProcessEvents();
    EXPECT_EQ(Prompter->Count(), 0);
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(ConnectionTest, ServerTimeAndTheLogStamp)
{
    // The log stamp never opens the main connection.
    WriteLog("before", "Test");
    // Writing a log line must not open connHFC, whereas GetServerTime does open it and agrees with
    // the local clock within two seconds.
    EXPECT_FALSE(Dm->connHFC.Connected());

    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime server = GetServerTime();
    EXPECT_LE(qAbs(server.secsTo(now)), 2);
    EXPECT_TRUE(Dm->connHFC.Connected());
    WriteLog("after", "Test");
    EXPECT_EQ(LogLines().size(), 2);

    // Without a database the local clock answers, and nothing is shown.
    Dm.reset();
    ConnectionString = JetString(Home() + "absent.mdb");
    Dm = std::make_unique<TDMConnect>();
    const int linesBefore = LogLines().size();
    EXPECT_LE(qAbs(GetServerTime().secsTo(QDateTime::currentDateTime())), 2);
    EXPECT_LE(qAbs(GetServerTime().secsTo(QDateTime::currentDateTime())), 2);
    ProcessEvents();
    EXPECT_EQ(Prompter->Count(), 0);
    EXPECT_EQ(LogLines().size(), linesBefore) << "the server time logs nothing either";
    EXPECT_FALSE(Dm->connHFC.Connected());

    // The query functions still report the same failure to connect.
    DataSet ds;
    // ReopenDataSet still fails and logs its one line, so only the server time stays silent.
    EXPECT_FALSE(ReopenDataSet(ds, "select 1", false));
    EXPECT_EQ(LogLines().size(), linesBefore + 1);
}
