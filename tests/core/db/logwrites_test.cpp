// The log's writes gathered: what other connections read is always whole,
// a transaction's frames go out in large pieces, and a failed write still
// fails the commit.
#include "core/db/logwrites.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TDb
{
    sqlite3* Handle = nullptr;
    TDb(const std::string& uri, const char* vfs)
    {
        EXPECT_EQ(sqlite3_open_v2(uri.c_str(), &Handle,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                                  vfs),
                  SQLITE_OK);
    }
    ~TDb() { sqlite3_close(Handle); }
    int Exec(const std::string& sql) const
    {
        return sqlite3_exec(Handle, sql.c_str(), nullptr, nullptr, nullptr);
    }
    long long One(const std::string& sql) const
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(Handle, sql.c_str(), -1, &st, nullptr);
        const long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return v;
    }
};

// Rows of a transaction that dirties many pages of a table and its index.
std::string InsertRows(int from, int count)
{
    return "with recursive n(i) as (select " + std::to_string(from) +
           " union all select i + 1 from n where i < " + std::to_string(from + count - 1) +
           ") insert into t select i, printf('%08d-%s', (i * 7919) % 1000003, "
           "hex(randomblob(60))) from n";
}

// The process's write calls so far (the kernel's count, pwrite included).
long long WriteCalls()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value)
        if (key == "syscw:")
            return value;
    return -1;
}

class LogWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logwrites::Install());
        ASSERT_TRUE(Dir.isValid());
        File = Dir.filePath("t.db").toStdString();
        TDb make("file:" + File, "unix");
        ASSERT_EQ(make.Exec("pragma journal_mode=wal; create table t(a integer, b text); "
                            "create index tb on t(b)"),
                  SQLITE_OK);
    }
    QTemporaryDir Dir;
    std::string File;
};

} // namespace

// A reader on the engine's own layer sees each commit whole, and nothing of a
// transaction before its commit, however many gathered pieces it took; a
// transaction that spills its pages and reads them back, or is rolled back,
// leaves the same table as without the layer.
// With a full sync the engine syncs the log before it shows a commit; with
// the others the commit frame's own write is all there is.
class LogWritesSynced : public LogWrites, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(LogWritesSynced, ReadersSeeEveryCommitWholeAndNothingBefore)
{
    TDb writer("file:" + File, logwrites::Name());
    TDb reader("file:" + File, "unix");
    ASSERT_EQ(writer.Exec("pragma wal_autocheckpoint=0"), SQLITE_OK);
    ASSERT_EQ(writer.Exec(std::string("pragma synchronous=") + GetParam()), SQLITE_OK);
    long long rows = 0;
    for (int round = 0; round < 6; ++round) {
        const int count = 200 + round * 1500; // from a few frames to some hundreds
        ASSERT_EQ(writer.Exec("begin"), SQLITE_OK);
        ASSERT_EQ(writer.Exec(InsertRows(int(rows), count)), SQLITE_OK);
        EXPECT_EQ(reader.One("select count(*) from t"), rows) << round;
        ASSERT_EQ(writer.Exec("commit"), SQLITE_OK);
        rows += count;
        EXPECT_EQ(reader.One("select count(*) from t"), rows) << round;
        EXPECT_EQ(reader.One("select count(*) from t indexed by tb where b > ''"), rows) << round;
    }

    // A small cache: the transaction writes its pages to the log before the
    // commit, reads them back and writes some of them again.
    ASSERT_EQ(writer.Exec("pragma cache_size=20"), SQLITE_OK);
    ASSERT_EQ(writer.Exec("begin"), SQLITE_OK);
    ASSERT_EQ(writer.Exec(InsertRows(int(rows), 8000)), SQLITE_OK);
    ASSERT_EQ(writer.Exec("update t set b = b || 'x' where a % 3 = 0"), SQLITE_OK);
    ASSERT_EQ(writer.Exec("rollback"), SQLITE_OK);
    EXPECT_EQ(reader.One("select count(*) from t"), rows);
    ASSERT_EQ(writer.Exec("begin"), SQLITE_OK);
    ASSERT_EQ(writer.Exec(InsertRows(int(rows), 8000)), SQLITE_OK);
    ASSERT_EQ(writer.Exec("update t set b = b || 'x' where a % 3 = 0"), SQLITE_OK);
    ASSERT_EQ(writer.Exec("commit"), SQLITE_OK);
    rows += 8000;
    EXPECT_EQ(reader.One("select count(*) from t"), rows);
    EXPECT_EQ(reader.One("select count(*) from t where b like '%x'"), (rows + 2) / 3);

    // The log copied back and started again from its beginning.
    ASSERT_EQ(writer.Exec("pragma wal_checkpoint(restart)"), SQLITE_OK);
    ASSERT_EQ(writer.Exec(InsertRows(int(rows), 3000)), SQLITE_OK);
    rows += 3000;
    EXPECT_EQ(reader.One("select count(*) from t"), rows);
    TDb fresh("file:" + File, "unix");
    EXPECT_EQ(fresh.One("select count(*) from t"), rows);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(fresh.Handle, "pragma integrity_check", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
}

INSTANTIATE_TEST_SUITE_P(Syncs, LogWritesSynced, ::testing::Values("FULL", "NORMAL", "OFF"));

// The calls a commit of many frames makes (a cache that holds the
// transaction, as the trap connection's does): the engine's own layer makes
// two a frame; gathered, about one per GatherBytes. A log without power-safe
// overwrites is written as it comes. A small cache that makes the
// transaction write, read back and rewrite its pages before the commit never
// makes more calls than the engine's own layer.
TEST_F(LogWrites, ACommitsFramesGoOutInLargePieces)
{
    ASSERT_GE(WriteCalls(), 0) << "the kernel's count of write calls (/proc/self/io) is missing";
    struct TCase
    {
        const char* Name;
        const char* Vfs;
        const char* Query; // of the file's name
        int CacheKiB;
    };
    const TCase cases[] = {
        {"the engine's own layer", "unix", "", 65536},
        {"gathered", logwrites::Name(), "", 65536},
        {"gathered layer, no power-safe overwrite", logwrites::Name(), "?psow=0", 65536},
        {"the engine's own layer, small cache", "unix", "", 512},
        {"gathered, small cache", logwrites::Name(), "", 512},
    };
    long long calls[std::size(cases)] = {};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        const std::string file = File + std::to_string(i);
        TDb db("file:" + file + c.Query, c.Vfs);
        ASSERT_EQ(db.Exec("pragma journal_mode=wal; pragma wal_autocheckpoint=0; pragma "
                          "cache_size=-" +
                          std::to_string(c.CacheKiB) +
                          "; create table t(a integer, b text); create index tb on t(b)"),
                  SQLITE_OK);
        ASSERT_EQ(db.Exec(InsertRows(0, 20000)), SQLITE_OK);
        ASSERT_EQ(db.Exec("pragma wal_checkpoint(truncate)"), SQLITE_OK);
        const long long before = WriteCalls();
        ASSERT_EQ(db.Exec(InsertRows(20000, 20000)), SQLITE_OK);
        calls[i] = WriteCalls() - before;
        int logged = 0, copied = 0;
        ASSERT_EQ(sqlite3_wal_checkpoint_v2(db.Handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged,
                                            &copied),
                  SQLITE_OK)
            << c.Name;
        ASSERT_GT(logged, 300) << c.Name;
        const std::string said = std::string(c.Name) + ": " + std::to_string(calls[i]) +
                                 " calls, " + std::to_string(logged) + " frames";
        if (i == 1)
            EXPECT_LT(calls[i], logged * (4096 + 24) / (long long)logwrites::GatherBytes + 20)
                << said;
        else if (i < 3)
            EXPECT_GE(calls[i], 2LL * logged) << said;
    }
    EXPECT_LE(calls[4], calls[3]) << "small cache: gathered against the engine's own layer";
}

// A write the file refuses (here: past the process's file size limit) fails
// the commit that needed it, and the table stays as it was.
TEST_F(LogWrites, AFailedGatheredWriteFailsTheCommit)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        int code = 0;
        {
            TDb db("file:" + File, logwrites::Name());
            if (db.Exec("pragma wal_autocheckpoint=0") != SQLITE_OK ||
                db.Exec(InsertRows(0, 100)) != SQLITE_OK)
                code = 10;
            const rlimit limit{1 << 20, 1 << 20};
            setrlimit(RLIMIT_FSIZE, &limit);
            if (code == 0 && db.Exec(InsertRows(100, 40000)) == SQLITE_OK)
                code = 11; // more than a megabyte of log, and no failure
        }
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    TDb reader("file:" + File, "unix");
    EXPECT_EQ(reader.One("select count(*) from t"), 100);
}
