// Statements run on the engine's own statement store exactly what the
// driver's binding stores, and fail with the error the driver gives.
#include "core/db/sqlitedirect.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The columns a and b have no declared type, so SQLite gives them no affinity and typeof shows
// exactly what was bound. The check on c lets one row be refused. The way column records which
// path wrote each row.
class SqliteDirectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
        Db.setDatabaseName(Dir.filePath(QStringLiteral("t.db")));
        ASSERT_TRUE(Db.open());
        QSqlQuery q(Db);
        ASSERT_TRUE(q.exec("create table t (way text, a, b, c check (c is null or c <> 'bad'))"));
    }
    void TearDown() override
    {
        // The Db handle is dropped before removeDatabase, because Qt warns when a connection is
        // removed while a QSqlDatabase still refers to it.
        Db.close();
        Db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    }
    // The row a way wrote, as the engine holds it: each value's type and octets.
    QStringList Stored(const QString& way)
    {
        // Returns an empty list when the way wrote no row. Otherwise it holds the type and hex
        // octets of a, b and c.
        QSqlQuery q(Db);
        q.prepare("select typeof(a), hex(a), typeof(b), hex(b), typeof(c), hex(c) from t "
                  "where way = ?");
        q.addBindValue(way);
        EXPECT_TRUE(q.exec());
        QStringList row;
        if (q.next())
            for (int i = 0; i < 6; ++i)
                row << q.value(i).toString();
        return row;
    }
    QTemporaryDir Dir;
    QSqlDatabase Db;
};

} // namespace

TEST_F(SqliteDirectTest, StoresWhatTheDriverStores)
{
    struct Case
    {
        const char* Name;
        QVariantList Values; // a, b, c
    };
    // The last case puts a text with a non-ASCII character before plain ones, so handling chosen
    // for one bound text must not carry over to the next.
    const Case cases[] = {
        {"whole numbers", {QVariant(42), QVariant(qint64(1) << 40), QVariant(-7)}},
        {"ascii, empty and null texts",
         {QVariant(QStringLiteral("1.3.6.1.4.1.39652")), QVariant(QString("")),
          QVariant(QString())}},
        {"other texts",
         {QVariant(QStringLiteral("高告警")), QVariant(QStringLiteral("é\u00a0x")),
          QVariant(QStringLiteral("ok 😀"))}},
        {"no value", {QVariant(), QVariant(1), QVariant(QStringLiteral("a"))}},
        {"ascii texts after one that turns out not to be",
         {QVariant(QStringLiteral("abc 😀")), QVariant(QStringLiteral("plain")),
          QVariant(QStringLiteral("tail"))}},
    };
    // Both queries are prepared once and reused for every case, so each run must rebind all four
    // values.
    QSqlQuery driver(Db);
    ASSERT_TRUE(driver.prepare("insert into t values (?, ?, ?, ?)"));
    QSqlQuery direct(Db);
    ASSERT_TRUE(direct.prepare("insert into t values (?, ?, ?, ?)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString byDriver = QStringLiteral("driver ") + c.Name;
        const QString byEngine = QStringLiteral("engine ") + c.Name;
        driver.addBindValue(byDriver);
        for (const QVariant& v : c.Values)
            driver.addBindValue(v);
        ASSERT_TRUE(driver.exec());
        int rows = -1;
        QSqlError error;
        // The way value is prepended so that the engine's row can be told apart from the driver's
        // row.
        ASSERT_EQ(RunOnSqlite(direct, QVariantList{byEngine} + c.Values, rows, error),
                  TDirectRun::Done)
            << error.text().toStdString();
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(Stored(byEngine), Stored(byDriver));
    }
}

TEST_F(SqliteDirectTest, FailsWithTheDriversErrorAndLeavesOtherTypesToIt)
{
    // The fourth value is 'bad', which breaks the check on c.
    const QVariantList refused{QStringLiteral("x"), 1, 2, QStringLiteral("bad")};
    QSqlQuery driver(Db);
    ASSERT_TRUE(driver.prepare("insert into t values (?, ?, ?, ?)"));
    for (const QVariant& v : refused)
        driver.addBindValue(v);
    ASSERT_FALSE(driver.exec());
    const QSqlError expected = driver.lastError();

    QSqlQuery direct(Db);
    ASSERT_TRUE(direct.prepare("insert into t values (?, ?, ?, ?)"));
    int rows = -1;
    QSqlError error;
    // The direct run must give the same database text, native code and error type as the driver.
    ASSERT_EQ(RunOnSqlite(direct, refused, rows, error), TDirectRun::Failed);
    EXPECT_EQ(error.databaseText(), expected.databaseText());
    EXPECT_EQ(error.nativeErrorCode(), expected.nativeErrorCode());
    EXPECT_EQ(error.type(), expected.type());

    // The statement is usable again after the failure.
    ASSERT_EQ(RunOnSqlite(direct, {QStringLiteral("y"), 1, 2, 3}, rows, error), TDirectRun::Done);
    // A type the engine path does not bind, or a count that does not match,
    // is left to the driver, with nothing run.
    EXPECT_EQ(RunOnSqlite(direct, {QStringLiteral("z"), 1.5, 2, 3}, rows, error),
              TDirectRun::NotDirect);
    EXPECT_EQ(RunOnSqlite(direct, {QStringLiteral("z"), 1}, rows, error), TDirectRun::NotDirect);
    EXPECT_TRUE(Stored(QStringLiteral("z")).isEmpty());
    EXPECT_EQ(Stored(QStringLiteral("y")).value(4), QStringLiteral("integer"));
}
