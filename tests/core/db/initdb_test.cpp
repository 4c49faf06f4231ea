// The database initializer: a fresh database from db/ with its reference
// rows and the first manager, never over an existing file.
#include "core/base/globals.h"
#include "core/db/enginetune.h"
#include "core/db/initdb.h"
#include "core/db/sqlscript.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>

namespace {

// Copies db/ and adds the data scripts of a test case.
QString SchemaWith(const QTemporaryDir& dir, const QString& dataCase)
{
    // Only schema-sqlite.sql and reference.sql come from the schema directory, while data/ gets
    // the case's *.sql files, so their load order comes from their names alone.
    const QString schema = dir.filePath("schema");
    QDir().mkpath(schema + "/data");
    for (const char* f : {"schema-sqlite.sql", "reference.sql"})
        QFile::copy(QString(HALVEX_DB_SCHEMA_DIR) + "/" + f, schema + "/" + f);
    const QDir data(QString(HALVEX_DB_TEST_DATA) + dataCase + "/data");
    for (const QString& f : data.entryList({"*.sql"}, QDir::Files))
        QFile::copy(data.filePath(f), schema + "/data/" + f);
    return schema;
}

// Opens a file through a named Qt SQLite connection for the checks. The destructor closes it and
// removes the name, so a later Db can take the same name.
class Db
{
public:
    explicit Db(const QString& file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", Name);
        db.setDatabaseName(file);
        db.open();
    }
    ~Db()
    {
        QSqlDatabase::database(Name).close();
        QSqlDatabase::removeDatabase(Name);
    }
    // Returns the first column of every row. A failed statement fails the test and yields an empty
    // list.
    QVariantList Column(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(Name));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QVariantList values;
        while (q.next())
            values << q.value(0);
        return values;
    }
    // Gives the first row's first column, or an invalid QVariant when there are no rows.
    QVariant One(const QString& sql) const { return Column(sql).value(0); }

private:
    const QString Name = "test.initdb";
};

// libsodium's verifier returns 0 only when the password matches the stored argon2id string.
bool Verifies(const QString& hash, const QString& password)
{
    const QByteArray h = hash.toLatin1(), p = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), quint64(p.size())) == 0;
}

} // namespace

// With a password given, nothing is generated and only dat.mdb is left in the folder. The file
// gets the full table set, WAL mode, the reference rows and one manager.
TEST(InitDb, BuildsTheTablesReferenceRowsAndTheManager)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("dat.mdb");
    const InitDbResult r = InitializeStationDatabase(HALVEX_DB_SCHEMA_DIR, file, "pässword 1");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.generatedPassword.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dat.mdb"})
        << "no temporary file is left behind";

    Db db(file);
    QStringList tables;
    for (const QVariant& v :
         db.Column("select name from sqlite_master where type = 'table' and name not like "
                   "'sqlite%'"))
        tables << v.toString();
    // Both lists are sorted regardless of case and then joined, so the comparison ignores order
    // and a mismatch prints as readable text.
    tables.sort(Qt::CaseInsensitive);
    QStringList expected({"AlarmValueTb",
                          "analogPropertyTb",
                          "commonAgentTrapTable",
                          "commonMulticastAddressTb",
                          "currentAlarmTb",
                          "DevType",
                          "Devicestation",
                          "discretePropertyTb",
                          "HEBase",
                          "m_Config_Phone",
                          "m_Module_Alarm",
                          "Mibnote",
                          "mibp",
                          "MibpropertyTb",
                          "moduleinfo",
                          "nm_Area",
                          "nm_SubArea",
                          "oidlist",
                          "othdevlist",
                          "ringnetdevicetb",
                          "RingNetTb",
                          "sp_Ope",
                          "sp_Pow",
                          "SystemLogInfo",
                          "trapAlarmRecord",
                          "TrapInfo"});
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(tables.join(' ').toStdString(), expected.join(' ').toStdString());
    // The journal mode is read back through a plain connection, so WAL must be stored in the file
    // itself.
    EXPECT_EQ(db.One("pragma journal_mode").toString(), "wal");

    EXPECT_EQ(db.Column("select lalbel from AlarmValueTb order by id"),
              QVariantList({"正常", "极高告警", "高告警", "低告警", "极低告警", "高离散告警",
                            "低离散告警", "连接正常", "断开连接"}));
    // Every alarm level also has a non-empty lalbele.
    EXPECT_EQ(db.One("select count(*) from AlarmValueTb where lalbele is null or lalbele = ''"), 0);
    // The listed ids are the DevType rows with del = 0, and id 12 sorts first with sortindex -1.
    EXPECT_EQ(db.Column("select id from DevType where del = 0 order by id"),
              QVariantList({2, 3, 6, 8, 9, 10, 11, 12, 255}));
    EXPECT_EQ(db.One("select sortindex from DevType where id = 12"), -1);
    EXPECT_EQ(db.Column("select PhoneType || ':' || PhoneLength || ':' || PhoneValue from "
                        "m_Config_Phone"),
              QVariantList{"10:11:"});

    EXPECT_EQ(db.One("select count(*) from sp_Ope"), 1);
    const QString hash =
        db.One("select OpePwd from sp_Ope where OpeName = 'admin' and Del = 0").toString();
    // The stored hash is an argon2id string that verifies the given password but not a
    // neighbouring one.
    EXPECT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
    EXPECT_TRUE(Verifies(hash, "pässword 1"));
    EXPECT_FALSE(Verifies(hash, "pässword 2"));
    EXPECT_EQ(db.One("select IsManager from sp_Pow, sp_Ope where sp_Pow.OpeId = sp_Ope.OpeId"), 1);
    // The manager's PowString has all 40 positions set to 1.
    EXPECT_EQ(db.One("select PowString from sp_Pow").toString(), QString(40, '1'));
}

// Without a password, the initializer makes one of at least 12 characters, returns it, and stores
// its hash.
TEST(InitDb, GeneratesAPasswordWhenNoneIsGiven)
{
    QTemporaryDir dir;
    const InitDbResult r =
        InitializeStationDatabase(HALVEX_DB_SCHEMA_DIR, dir.filePath("dat.mdb"), QString());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_GE(r.generatedPassword.size(), 12);
    Db db(dir.filePath("dat.mdb"));
    EXPECT_TRUE(Verifies(db.One("select OpePwd from sp_Ope").toString(), r.generatedPassword));
}

// The engine's settings hold only when made before its first use in the
// process; the initializer is that first use in the tools, the benchmarks
// and here (each test runs in a process of its own).
TEST(InitDb, TheEngineKeepsNoCountOfItsMemoryWhenTheInitializerOpensItFirst)
{
    // TuneEmbeddedEngine still succeeds after the initializer has run. sqlite3_memory_used stays 0
    // even after a query, which shows the engine keeps no memory count.
    QTemporaryDir dir;
    ASSERT_TRUE(
        InitializeStationDatabase(HALVEX_DB_SCHEMA_DIR, dir.filePath("dat.mdb"), "Pa55-word").ok);
    EXPECT_TRUE(TuneEmbeddedEngine());
    Db db(dir.filePath("dat.mdb"));
    EXPECT_GT(db.One("select count(*) from mibp").toInt(), 0);
    EXPECT_EQ(sqlite3_memory_used(), 0);
}

// An existing file is refused with an error mentioning exists, and its bytes are left as they
// were.
TEST(InitDb, RefusesAnExistingFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("dat.mdb");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("precious");
    f.close();
    const InitDbResult r = InitializeStationDatabase(HALVEX_DB_SCHEMA_DIR, file, "x");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("exists")) << r.error.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "precious");
}

// The ordered case's values with a semicolon or a quote survive loading. The broken case fails
// naming 10-broken.sql and leaves no file at all in its folder.
TEST(InitDb, LoadsDataScriptsInNameOrderAndStopsCleanlyOnAFailure)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("dat.mdb");
    ASSERT_TRUE(InitializeStationDatabase(SchemaWith(dir, "ordered"), file, "x").ok);
    Db db(file);
    EXPECT_EQ(db.One("select NAME from mibp where ID = 1").toString(), "second; with semicolon");
    EXPECT_EQ(db.One("select NAME from Mibnote where ID = 2").toString(), "it's");

    QTemporaryDir other;
    const QString broken = other.filePath("dat.mdb");
    const InitDbResult r = InitializeStationDatabase(SchemaWith(other, "broken"), broken, "x");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("10-broken.sql")) << r.error.toStdString();
    EXPECT_FALSE(QFile::exists(broken)) << "no half-made database";
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Runs the program itself. Without HALVEX_ADMIN_PASSWORD it exits 0 and prints a generated
// password, with the word password appearing once in its output.
TEST(InitDb, ProgramPrintsAGeneratedPasswordOnceAndNeverOverwrites)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("dat.mdb");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("HALVEX_ADMIN_PASSWORD");
    p.setProcessEnvironment(env);
    p.start(HALVEX_INITDB_PROGRAM, {"--schema", HALVEX_DB_SCHEMA_DIR, file});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(out.count("password"), 1) << out.toStdString();
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());

    // Run again on the same file with a password set, it exits 1, prints nothing, and leaves the
    // file byte for byte as before.
    env.insert("HALVEX_ADMIN_PASSWORD", "given");
    p.setProcessEnvironment(env);
    p.start(HALVEX_INITDB_PROGRAM, {"--schema", HALVEX_DB_SCHEMA_DIR, file});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // With no arguments the program exits with code 2.
    p.start(HALVEX_INITDB_PROGRAM, QStringList{});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2) << "usage";
}

// Semicolons inside single quotes, double quotes, brackets and comments do not split, and doubled
// quotes stay inside their string. Comments are dropped, ;; and a blank line yield no statement,
// and the last statement needs no semicolon.
TEST(SqlScript, SplitsAtSemicolonsOutsideQuotesAndComments)
{
    const QStringList statements =
        SplitSqlScript("-- heading; not a statement\n"
                       "INSERT INTO t VALUES ('a;b', 'it''s; here');\n"
                       "/* block; comment */ UPDATE t SET [odd;name] = \"q;\"\"x\";;\n"
                       "  \n"
                       "DELETE FROM t");
    ASSERT_EQ(statements.size(), 3) << statements.join("|").toStdString();
    EXPECT_EQ(statements[0], "INSERT INTO t VALUES ('a;b', 'it''s; here')");
    EXPECT_EQ(statements[1], "UPDATE t SET [odd;name] = \"q;\"\"x\"");
    EXPECT_EQ(statements[2], "DELETE FROM t");
}
