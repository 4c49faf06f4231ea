// The SQL Server path (SQLOLEDB string -> ODBC through Qt's QODBC driver)
// exercised without a SQL Server: a private odbcinst.ini registers the SQLite
// ODBC driver under the name the mapping asks for ("FreeTDS"), so the
// connection string's catalog names a database file built by the
// initializer. The dialect stays the embedded one (DatabaseType empty).
#include "tests/support/dbfixture.h"

#include "core/base/globals.h"
#include "core/db/connstring.h"
#include "core/db/queries.h"

#include <QDir>
#include <QFile>
#include <QSqlDriver>

namespace {

// Debian's libsqliteodbc, in the multiarch folder of this machine.
QString SqliteOdbcDriver()
{
    for (const QString& dir : QDir("/usr/lib").entryList({"*-linux-gnu*"}, QDir::Dirs)) {
        const QString path = "/usr/lib/" + dir + "/odbc/libsqlite3odbc.so";
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

class OdbcTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const QString driver = SqliteOdbcDriver();
        // The set-up installs libsqliteodbc: without it the ODBC path is unproven.
        ASSERT_FALSE(driver.isEmpty()) << "the SQLite ODBC driver (libsqliteodbc) is not installed";
        QFile ini(Home() + "odbcinst.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[FreeTDS]\nDescription=SQLite3 standing in for SQL Server\nDriver=") +
                  driver.toUtf8() + "\n");
        ini.close();
        qputenv("ODBCSYSINI", Home().toUtf8());
        qputenv("ODBCINSTINI", "odbcinst.ini");
        // A password that needs quoting on both sides of the mapping.
        ConnectionString =
            "Provider=SQLOLEDB.1;Password=" + OleDbQuoteValue("p;w'd\"}") +
            ";Persist Security Info=True;User ID=sa;Initial Catalog=" + DatabaseFile() +
            ";Data Source=localhost";
    }
    void TearDown() override
    {
        DbTest::TearDown();
        qunsetenv("ODBCSYSINI");
        qunsetenv("ODBCINSTINI");
    }
};

int Count(const QString& table)
{
    DataSet ds;
    EXPECT_TRUE(ReopenDataSet(ds, "select count(*) as n from " + table, true));
    return ds.Int("n", -1);
}

} // namespace

TEST_F(OdbcTest, ParametersTransactionsAndNewRowIdsThroughOdbc)
{
    ASSERT_TRUE(OpenHFCConnection()) << LogLines().join("\n").toStdString();
    EXPECT_EQ(Dm->connHFC.Database().driverName(), "QODBC");
    EXPECT_EQ(Dm->connHFC.TargetKind(), DbTarget::SqlServerOdbc);

    // Values with quotes and SQL text travel as parameters.
    const QString tricky = "O'Brien\"; DELETE FROM sp_Ope; -- 中文";
    TQuery q;
    qint64 id1 = 0, id2 = 0;
    ASSERT_TRUE(InsertAndGetId(
        q, {"insert into nm_Area (AreaName, AreaScope) values (?, ?)", {tricky, 42}}, id1, false));
    ASSERT_TRUE(
        InsertAndGetId(q, {"insert into nm_Area (AreaName) values (?)", {"second"}}, id2, false));
    EXPECT_EQ(id1, 1);
    EXPECT_EQ(id2, 2);
    DataSet ds;
    ASSERT_TRUE(ReopenDataSet(
        ds, {"select AreaId, AreaScope from nm_Area where AreaName = ?", {tricky}}, false));
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.Int("AreaId"), id1);
    EXPECT_EQ(ds.Int("AreaScope"), 42);
    EXPECT_EQ(Count("sp_Ope"), 1);

    // A transaction rolled back leaves nothing; a committed one stays.
    {
        DbTransaction t(Dm->connHFC);
        ASSERT_TRUE(t.Active()) << Dm->connHFC.LastError().toStdString();
        ASSERT_TRUE(ExcuteQuery(q, {"delete from nm_Area where AreaId = ?", {id1}}, true));
        EXPECT_EQ(Count("nm_Area"), 1);
    }
    EXPECT_EQ(Count("nm_Area"), 2);
    {
        DbTransaction t(Dm->connHFC);
        ASSERT_TRUE(t.Active());
        ASSERT_TRUE(
            ExcuteQuery(q, {"update nm_Area set Del = ? where AreaId = ?", {1, id2}}, true));
        ASSERT_TRUE(t.Commit());
    }
    ASSERT_TRUE(ReopenDataSet(ds, {"select Del from nm_Area where AreaId = ?", {id2}}, false));
    EXPECT_EQ(ds.Int("Del"), 1);

    // A failing statement reports the driver's text once.
    EXPECT_FALSE(ExcuteQuery(q, {"insert into AlarmValueTb (id) values (?)", {1}}, false));
    EXPECT_EQ(Prompter->Count(), 1);
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].contains("p;w")) << "the password never reaches the log";
}
