// The reference rows the main window puts back at every start.
#include "tests/console/station_fixture.h"

#include "console/main/referencerows.h"
#include "core/base/inifile.h"
#include "core/db/connstring.h"
#include "core/db/queries.h"

#include <QDir>
#include <QFile>

namespace {

// Runs SQL that must succeed, reads a device kind's English label by sort index, and switches the
// language to an English file in the test home.
class ReferenceRows : public StationTest
{
protected:
    void Exec(const QString& sql)
    {
        TQuery q;
        // A failed statement stops the test and prints the SQL text.
        ASSERT_TRUE(ExcuteQuery(q, SqlStatement(sql), false)) << sql.toStdString();
    }
    QString Labele(int sortindex)
    {
        // Binds sortindex as a parameter and returns the labele column as text.
        return Scalar("select labele from DevType where sortindex = ?", {sortindex});
    }
    void UseEnglish(const QString& devtype20)
    {
        QDir().mkpath(Home() + "language");
        IniFile lng;
        lng.WriteString("UserMessage", "devtype_6", "Direct TX");
        // devtype_15 gets a value the rewrite must not use: the English test expects sort index 15
        // to take devtype_20's text instead.
        lng.WriteString("UserMessage", "devtype_15", "wrong key");
        lng.WriteString("UserMessage", "devtype_20", devtype20);
        ASSERT_TRUE(lng.Save(Home() + "language/english.lng"));
        // Setting LanguageName makes the next RewriteReferenceRows read english.lng.
        LanguageName = "english";
    }
};

TEST_F(ReferenceRows, KindsLiveAndDeletedWhateverTheyWereBefore)
{
    // Turn the shipped state upside down, and add a kind above 10 that
    // must be left alone.
    Exec("update DevType set del = case when id in (2, 3, 6, 8, 9, 10) then 1 else 0 end");
    // "insert or replace" also overwrites an id 40 the shipped data might hold. The row must still
    // be live after the rewrite.
    Exec("insert or replace into DevType (id, label, labele, sortindex, del) "
         "values (40, 'x', 'x', 40, 0)");
    ASSERT_TRUE(RewriteReferenceRows(Dm->connHFC));

    // Each id from 1 to 10 is checked on its own so that a failure names it. The del values come
    // back as text, so they are compared with "0" and "1".
    for (int id = 1; id <= 10; ++id) {
        const bool live = QList<int>{2, 3, 6, 8, 9, 10}.contains(id);
        const QString del = Scalar("select del from DevType where id = ?", {id});
        EXPECT_EQ(del, live ? "0" : "1") << "id " << id;
    }
    EXPECT_EQ(Scalar("select del from DevType where id = 40"), "0");
    // A count of exactly six live rows among ids 1 to 10 matches the six ids listed above.
    EXPECT_EQ(Scalar("select count(*) from DevType where id between 1 and 10 and del = 0"), "6");
}

// Every labele is clobbered first. The default language must put back the Chinese labels, and the
// English file must then override those labels on a second rewrite.
TEST_F(ReferenceRows, LabelsInChineseAndInEnglishRow15FromDevtype20)
{
    Exec("update DevType set labele = 'old'");
    ASSERT_TRUE(RewriteReferenceRows(Dm->connHFC));
    EXPECT_EQ(Labele(6), "直接调制光发");
    EXPECT_EQ(Labele(12), "双向放大器");
    EXPECT_EQ(Labele(15), "光开关");

    UseEnglish("Optical switch");
    ASSERT_TRUE(RewriteReferenceRows(Dm->connHFC));
    EXPECT_EQ(Labele(6), "Direct TX");
    EXPECT_EQ(Labele(15), "Optical switch");
}

TEST_F(ReferenceRows, SwitchMibRowsAreReplacedNotAdded)
{
    // A stale row at sort index 15 must be removed, and running twice must not double the rows: 5
    // per table at index 15 and 6 at index 16.
    Exec("insert into mibp (ID, SORT_INDEX, OID, NAME) values (999, 15, '1.2.3', 'stale')");
    for (int run = 0; run < 2; ++run)
        ASSERT_TRUE(RewriteReferenceRows(Dm->connHFC));
    EXPECT_EQ(Scalar("select count(*) from mibp where SORT_INDEX = 15"), "5");
    EXPECT_EQ(Scalar("select count(*) from mibp where SORT_INDEX = 16"), "6");
    EXPECT_EQ(Scalar("select count(*) from Mibnote where SORT_INDEX = 15"), "5");
    EXPECT_EQ(Scalar("select count(*) from Mibnote where SORT_INDEX = 16"), "6");
    // The last six columns are joined without separators, so "211011" reads as six
    // single-character values in the order listed.
    EXPECT_EQ(Scalar("select LALBEL || '|' || LALBELe || '|' || PARENTOID || '|' || ANNOTATION || "
                     "'|' || TABLENAME || '|' || SYNTAX || ACCESS || STATUS || SIMPLE || ALARM || "
                     "PROPERTY from mibp where SORT_INDEX = 16 and ID = 421"),
              "机箱温度|RFswUnitTemp|1.3.6.1.4.1.39652.1.16.4.1|单位为0.1摄氏度|RFswChannelTable|"
              "211011");
    // coalesce turns a NULL annotatione into the word null, which tells it apart from an empty
    // string.
    EXPECT_EQ(Scalar("select Oid || '|' || basalunit || '|' || divisionvalue || '|' || annotation "
                     "|| '|' || coalesce(annotatione, 'null') from Mibnote where ID = 416 and "
                     "SORT_INDEX = 15"),
              "1.3.6.1.4.1.39652.1.15.7.1.2|V|10|单位为V|null");
}

TEST_F(ReferenceRows, AFailingStatementLeavesEveryRowAsItWas)
{
    // An engine that refuses the RF switch's notes: nothing of the rewrite
    // may stay, least of all the deleted rows of the kinds before.
    Exec("insert into mibp (ID, SORT_INDEX, OID, NAME) values (999, 15, '1.2.3', 'kept')");
    // Id 1 is not among the live kinds, so a completed rewrite would set its del to 1. Del staying
    // 0 shows that the DevType update was undone.
    Exec("update DevType set del = 0 where id = 1");
    // The trigger aborts only the Mibnote inserts for sort index 16, so earlier statements have
    // run by then and must be rolled back.
    Exec("create trigger refuse before insert on Mibnote when new.SORT_INDEX = 16 "
         "begin select raise(abort, 'refused'); end");
    EXPECT_FALSE(RewriteReferenceRows(Dm->connHFC));
    EXPECT_EQ(Scalar("select count(*) from mibp where SORT_INDEX = 15 and NAME = 'kept'"), "1");
    EXPECT_EQ(Scalar("select del from DevType where id = 1"), "0");
    // The failure is reported only through the return value: no message box is shown.
    EXPECT_EQ(Prompter->Count(), 0);
}

// The SQL Server path: the same statements through ODBC (the SQLite ODBC
// driver registered under the name the SQL Server mapping asks for).
class ReferenceRowsOdbc : public ReferenceRows
{
protected:
    // Searches the multiarch folders under /usr/lib for the SQLite ODBC driver, and the last one
    // found wins. It is registered as FreeTDS in an odbcinst.ini in the test home, and the
    // connection string names the test database file as its catalog.
    void SetUp() override
    {
        ReferenceRows::SetUp();
        QString driver;
        for (const QString& dir : QDir("/usr/lib").entryList({"*-linux-gnu*"}, QDir::Dirs))
            if (QFile::exists("/usr/lib/" + dir + "/odbc/libsqlite3odbc.so"))
                driver = "/usr/lib/" + dir + "/odbc/libsqlite3odbc.so";
        // A fatal failure in SetUp means the test body does not run.
        ASSERT_FALSE(driver.isEmpty()) << "the SQLite ODBC driver (libsqliteodbc) is not installed";
        QFile ini(Home() + "odbcinst.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[FreeTDS]\nDriver=" + driver.toUtf8() + "\n");
        ini.close();
        // ODBCSYSINI and ODBCINSTINI are unixODBC's variables for the folder and the file name of
        // the driver list.
        qputenv("ODBCSYSINI", Home().toUtf8());
        qputenv("ODBCINSTINI", "odbcinst.ini");
        ConnectionString = "Provider=SQLOLEDB.1;Password=x;Persist Security Info=True;User ID=sa;"
                           "Initial Catalog=" +
                           DatabaseFile() + ";Data Source=localhost";
    }
    void TearDown() override
    {
        ReferenceRows::TearDown();
        // Clearing the variables keeps later tests from picking up this driver list.
        qunsetenv("ODBCSYSINI");
        qunsetenv("ODBCINSTINI");
    }
};

TEST_F(ReferenceRowsOdbc, RewrittenThroughOdbc)
{
    // Every del is flipped and every label is clobbered, then the rewrite runs over ODBC.
    // TargetKind confirms that the connection really took the SQL Server route.
    Exec("update DevType set del = 1 - del, labele = 'old'");
    ASSERT_TRUE(RewriteReferenceRows(Dm->connHFC));
    EXPECT_EQ(Dm->connHFC.TargetKind(), DbTarget::SqlServerOdbc);
    EXPECT_EQ(Scalar("select count(*) from DevType where id between 1 and 10 and del = 0"), "6");
    EXPECT_EQ(Labele(15), "光开关");
    EXPECT_EQ(Scalar("select count(*) from mibp where SORT_INDEX = 16"), "6");
    EXPECT_EQ(Scalar("select LALBEL from Mibnote where SORT_INDEX = 16 and ID = 411"), "机箱温度");
}

} // namespace
