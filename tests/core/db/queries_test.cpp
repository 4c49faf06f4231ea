// The query functions on a real embedded database built by the initializer.
#include "tests/support/dbfixture.h"

#include "core/base/globals.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"

#include <QSqlDatabase>

namespace {

// Counts through ReopenDataSet with raise on, so a failing count throws instead of showing a box;
// the -1 fallback only appears if the result has no field n. The table name is pasted into the
// text, so pass only fixed names.
int CountRows(const QString& table)
{
    DataSet ds;
    EXPECT_TRUE(ReopenDataSet(ds, "select count(*) as n from " + table, true));
    return ds.Int("n", -1);
}

} // namespace

using QueriesTest = DbTest;

// Each value goes into both columns as a bound parameter and is then looked up by AreaName, so a
// match proves the value was stored byte for byte and also compares equal as a key.
TEST_F(QueriesTest, ValuesWithQuotesAndSqlTextAreStoredAndReadBackUnchanged)
{
    // The empty text and the padded text check that nothing trims the value or turns an empty text
    // into null; a null would find no row with "= ?".
    const QStringList values = {
        "O'Brien",
        "x'; DROP TABLE sp_Ope; --",
        "\"double\" and 'single'",
        "中文 ' 引号 ；",
        "%_ [like] \\ ?",
        "",
        "  blanks kept  ",
    };
    TQuery q;
    for (const QString& v : values)
        ASSERT_TRUE(ExcuteQuery(
            q, {"insert into nm_Area (AreaName, AreaScope) values (?, ?)", {v, v}}, false));
    for (const QString& v : values) {
        DataSet ds;
        ASSERT_TRUE(
            ReopenDataSet(ds, {"select AreaScope from nm_Area where AreaName = ?", {v}}, false));
        ASSERT_EQ(ds.RecordCount(), 1) << v.toStdString();
        EXPECT_EQ(ds.Text("AreaScope"), v);
    }
    // sp_Ope still holds its single initializer row, so the stored SQL text never ran as a
    // statement.
    EXPECT_EQ(CountRows("sp_Ope"), 1);
    // No box was shown for any of the inserts or reads.
    EXPECT_EQ(Prompter->Count(), 0);
}

// OpenDataSet does nothing to a data set that is already open, while ReopenDataSet closes it and
// runs the new statement.
TEST_F(QueriesTest, AnOpenDataSetKeepsItsRowsUntilReopened)
{
    DataSet ds;
    ASSERT_TRUE(OpenDataSet(ds, "select id, label from DevType where id = 2", false));
    // This call still reports success, although it ran nothing new.
    ASSERT_TRUE(OpenDataSet(ds, "select id, label from DevType where id = 3", false));
    EXPECT_EQ(ds.Int("id"), 2) << "an open data set stays on its old statement";
    EXPECT_EQ(ds.Statement.text, "select id, label from DevType where id = 2");

    ASSERT_TRUE(ReopenDataSet(ds, "select id, label from DevType where id = 3", false));
    EXPECT_EQ(ds.Int("id"), 3);
    EXPECT_EQ(ds.Text("label"), "下行光收");
}

// Field lookup ignores case and strips a table qualifier; a missing field gives a null value
// rather than an error.
TEST_F(QueriesTest, DataSetWalksRowsAndFindsFieldsByName)
{
    DataSet ds;
    ASSERT_TRUE(
        ReopenDataSet(ds,
                      {"select sp_Ope.OpeId, OpeName, IsManager, OpeLink from sp_Ope, sp_Pow "
                       "where sp_Ope.OpeId = sp_Pow.OpeId and OpeName = ?",
                       {"ADMIN"}}, // text keys compare without case
                      false));
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.Int("sp_Ope.OpeId"), 1) << "qualified name finds the bare column";
    EXPECT_EQ(ds.Int("opeid"), 1);
    EXPECT_EQ(ds.Text("OPENAME"), "admin");
    EXPECT_EQ(ds.Int("IsManager"), 1);
    EXPECT_EQ(ds.Text("OpeLink"), "");
    EXPECT_FALSE(ds.HasField("nosuch"));
    EXPECT_TRUE(ds.Value("nosuch").isNull());

    // The walk is First, then Eof, then Next; the initializer's AlarmValueTb rows are ids 1 to 9.
    ASSERT_TRUE(ReopenDataSet(ds, "select id from AlarmValueTb order by id", false));
    QList<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next())
        ids << ds.Int("id");
    EXPECT_EQ(ids, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Once Eof is true there is no current row, so every field reads as null.
    EXPECT_TRUE(ds.Value("id").isNull()) << "past the last row";
    // First rewinds, so the rows can be walked again without a new query.
    ds.First();
    EXPECT_EQ(ds.Int("id"), 1);
}

// An empty SqlStatement runs the query's previous text again with its previous bound values, so a
// second "g" row is inserted. RingNetTb starts empty, so two inserts give a count of 2.
TEST_F(QueriesTest, ExcuteQueryWithEmptyTextRunsThePreviousStatementAgain)
{
    TQuery q;
    ASSERT_TRUE(ExcuteQuery(q, {"insert into RingNetTb (Name, Del) values (?, 0)", {"g"}}, false));
    ASSERT_TRUE(ExcuteQuery(q, SqlStatement(), false));
    EXPECT_EQ(q.RowsAffected(), 1);
    EXPECT_EQ(CountRows("RingNetTb"), 2);
}

// Id 1 already exists in AlarmValueTb, so the insert breaks the unique key. The log line holds the
// statement text but no bound values.
TEST_F(QueriesTest, FailedStatementGivesOneBoxAndOneLogLineOrThrowsWithRaise)
{
    const QString text = "insert into AlarmValueTb (id, name) values (?, ?)";
    TQuery q;
    EXPECT_FALSE(ExcuteQuery(q, {text, {1, "dup"}}, false));
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_TRUE(Prompter->Boxes()[0].Text.contains("UNIQUE", Qt::CaseInsensitive))
        << Prompter->Boxes()[0].Text.toStdString();
    // The caption is fixed and does not depend on the statement or the error.
    EXPECT_EQ(Prompter->Boxes()[0].Caption, "Sorbalin");
    QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(" ExcuteQuery" + text + " : ")) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains("dup")) << "values never reach the log";

    // The form with a connection logs the source alone.
    EXPECT_FALSE(ExcuteQuery(Dm->connHFC, q, {text, {1, "dup"}}, false));
    EXPECT_EQ(Prompter->Count(), 2);
    lines = LogLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(" ExcuteQuery : ")) << lines[1].toStdString();

    // Raise on: the caller gets the failure, nothing is shown or logged.
    EXPECT_THROW(ExcuteQuery(q, {text, {1, "dup"}}, true), DbError);
    DataSet ds;
    EXPECT_THROW(OpenDataSet(ds, "select * from nosuchtable", true), DbError);
    EXPECT_EQ(Prompter->Count(), 2);
    EXPECT_EQ(LogLines().size(), 2);

    // OpenDataSet with the flag off: a box and a line under its own source.
    EXPECT_FALSE(ReopenDataSet(ds, "select * from nosuchtable", false));
    EXPECT_EQ(Prompter->Count(), 3);
    EXPECT_TRUE(LogLines().last().contains(" OpenDataSet : no such table"));
}

// The failure comes from reading a row, not from preparing or starting the statement.
TEST_F(QueriesTest, ARowThatFailsToComeFailsTheWholeOpen)
{
    // The third row raises an error while the rows are being read: the data
    // set must not pass for complete with the first two.
    const QString text = "with recursive c(x) as (select 1 union all select x + 1 from c where x "
                         "< 5) select case when x = 3 then abs(-9223372036854775807 - 1) else x "
                         "end as v from c";
    DataSet ds;
    EXPECT_THROW(OpenDataSet(ds, text, true), DbError);
    // Either way the data set ends closed, so its first two rows cannot be mistaken for the whole
    // result.
    EXPECT_FALSE(ds.Active());
    EXPECT_FALSE(ReopenDataSet(ds, text, false));
    EXPECT_FALSE(ds.Active());
    // Only the call with the flag off shows a box and writes a line; the throwing call adds
    // neither.
    EXPECT_EQ(Prompter->Count(), 1);
    ASSERT_EQ(LogLines().size(), 1);
    EXPECT_TRUE(LogLines()[0].contains(" OpenDataSet : ")) << LogLines()[0].toStdString();
}

// RecreateAndOpenDataSet reuses a closed data set with its preset Statement when given an empty
// statement. An open data set is replaced by a fresh one, which has no statement of its own.
TEST_F(QueriesTest, RecreateReusesAClosedDataSetAndReplacesAnOpenOne)
{
    DataSet ds;
    // The statement is set on the data set before the call and is what actually runs.
    ds.Statement = SqlStatement("select id from DevType where id = ?", {9});
    ASSERT_TRUE(RecreateAndOpenDataSet(Dm->connHFC, ds, SqlStatement(), false));
    EXPECT_EQ(ds.Int("id"), 9) << "a closed data set keeps its statement";

    ASSERT_TRUE(
        RecreateAndOpenDataSet(Dm->connHFC, ds, "select id from DevType where id = 10", false));
    EXPECT_EQ(ds.Int("id"), 10) << "an open one is replaced and opened anew";

    // The data set is open from the line above, so it is replaced, and an empty statement leaves
    // nothing to run.
    EXPECT_FALSE(RecreateAndOpenDataSet(Dm->connHFC, ds, SqlStatement(), false))
        << "the new data set has no statement of its own";
}

// InsertAndGetId reads the new key on the connection that did the insert. Inserting id 500 and
// deleting it raises the key counter without leaving a row.
TEST_F(QueriesTest, NewRowIdsAreReadOnTheSameConnection)
{
    TQuery q;
    // Rows with higher ids that a max()-based read would wrongly return.
    ASSERT_TRUE(
        ExcuteQuery(q, "insert into Devicestation (id, name, del) values (500, 'high', 0)", false));
    ASSERT_TRUE(ExcuteQuery(q, "delete from Devicestation where id = 500", false));
    qint64 first = 0, second = 0;
    ASSERT_TRUE(InsertAndGetId(
        q, {"insert into Devicestation (name, ip, del) values (?, ?, 0)", {"a", "10.0.0.1"}}, first,
        false));
    ASSERT_TRUE(InsertAndGetId(
        q, {"insert into Devicestation (name, ip, del) values (?, ?, 0)", {"b", "10.0.0.2"}},
        second, false));
    // The highest id seen was 500 and that row is gone, so the next keys are 501 and then 502.
    EXPECT_EQ(first, 501) << "identity keys are never reused";
    EXPECT_EQ(second, 502);
    DataSet ds;
    ASSERT_TRUE(
        ReopenDataSet(ds, {"select name from Devicestation where id = ?", {second}}, false));
    EXPECT_EQ(ds.Text("name"), "b");
}

// Destroying a DbTransaction without Commit rolls it back. An explicit Rollback makes a later
// Commit fail.
TEST_F(QueriesTest, TransactionsRollBackUnlessCommitted)
{
    {
        DbTransaction t(Dm->connHFC);
        ASSERT_TRUE(t.Active());
        TQuery q;
        ASSERT_TRUE(ExcuteQuery(q, {"insert into nm_Area (AreaName) values (?)", {"gone"}}, true));
        EXPECT_FALSE(Dm->connHFC.BeginTrans()) << "no nested transaction";
        // The count runs while the transaction is still open, so the uncommitted row is visible.
        EXPECT_EQ(CountRows("nm_Area"), 1) << "visible inside the transaction";
    } // no commit: rolled back
    EXPECT_EQ(CountRows("nm_Area"), 0);
    EXPECT_FALSE(Dm->connHFC.InTransaction());

    {
        DbTransaction t(Dm->connHFC);
        TQuery q;
        ASSERT_TRUE(ExcuteQuery(q, {"insert into nm_Area (AreaName) values (?)", {"kept"}}, true));
        try {
            // Id 1 already exists, so with raise on this throws DbError before FAIL() is reached.
            ExcuteQuery(q, {"insert into AlarmValueTb (id) values (?)", {1}}, true);
            FAIL() << "the duplicate key should raise";
        } catch (const DbError&) {
            t.Rollback();
        }
        // After Rollback there is nothing left to commit.
        EXPECT_FALSE(t.Commit());
    }
    // The "kept" insert from this block is undone along with the failed one.
    EXPECT_EQ(CountRows("nm_Area"), 0) << "the whole operation is undone";

    {
        DbTransaction t(Dm->connHFC);
        TQuery q;
        ASSERT_TRUE(ExcuteQuery(q, {"insert into nm_Area (AreaName) values (?)", {"kept"}}, true));
        ASSERT_TRUE(t.Commit());
    }
    EXPECT_EQ(CountRows("nm_Area"), 1);
}

// The first insert omits mdindex and currentAlarmOID, so their stored values come from the schema.
TEST_F(QueriesTest, SchemaDefaultsAndCaseInsensitiveTextKeys)
{
    TQuery q;
    // The connection-state row leaves mdindex to the column's default.
    ASSERT_TRUE(ExcuteQuery(
        q,
        {"insert into currentAlarmTb (ID, StationID, ip, currentAlarmType) values (?, ?, ?, ?)",
         {1, 7, "10.1.1.1", 9}},
        false));
    DataSet ds;
    ASSERT_TRUE(ReopenDataSet(
        ds, {"select mdindex, currentAlarmOID from currentAlarmTb where ID = ?", {1}}, false));
    // The fallback here is 0, so reading -1 proves the value came from the column default and not
    // from the fallback.
    EXPECT_EQ(ds.Int("mdindex", 0), -1);
    EXPECT_TRUE(ds.IsNull("currentAlarmOID"));

    // The key is stored mixed-case and then matched in lower case.
    ASSERT_TRUE(
        ExcuteQuery(q, {"insert into Devicestation (mac, del) values (?, 0)", {"AbCdEf"}}, false));
    ASSERT_TRUE(ReopenDataSet(
        ds, {"select count(*) as n from Devicestation where mac = ?", {"abcdef"}}, false));
    EXPECT_EQ(ds.Int("n"), 1);
}

// PhoneType and PhoneValue are bound as texts, so "012" keeps its leading zero. A lookup with "12"
// must find nothing.
TEST_F(QueriesTest, PhoneRulesAndRecipientsKeepTheirValues)
{
    TQuery q;
    // Phone rules: the key is an identity; a service number keeps its leading zero.
    qint64 first = 0, second = 0;
    ASSERT_TRUE(InsertAndGetId(q,
                               {"insert into m_Config_Phone (PhoneType, PhoneLength, PhoneValue) "
                                "values (?, ?, ?)",
                                {"10", 11, ""}},
                               first, false));
    ASSERT_TRUE(InsertAndGetId(q,
                               {"insert into m_Config_Phone (PhoneType, PhoneLength, PhoneValue) "
                                "values (?, ?, ?)",
                                {"20", 0, "012"}},
                               second, false));
    // The keys are consecutive because nothing else is inserted into m_Config_Phone in between.
    EXPECT_EQ(second, first + 1);
    DataSet ds;
    ASSERT_TRUE(ReopenDataSet(
        ds, {"select ID, PhoneLength from m_Config_Phone where PhoneValue = ?", {"012"}}, false));
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.Int64("ID"), second);
    EXPECT_EQ(ds.Int("PhoneLength", -1), 0);
    ASSERT_TRUE(ReopenDataSet(ds,
                              {"select PhoneValue from m_Config_Phone where PhoneType = ? and "
                               "PhoneValue = ?",
                               {"20", "12"}},
                              false));
    EXPECT_EQ(ds.RecordCount(), 0) << "012 is a text, not the number 12";

    // Recipients: a PHS row of the chassis node, every column read back as written.
    const QVariantList row = {5, 0, "",       "张三", "01259301012345678", "room 3",
                              9, 1, "012593", "010",  "12345678"};
    ASSERT_TRUE(ExcuteQuery(q,
                            {"insert into m_Module_Alarm (Stationid, Moduleid, TableName, "
                             "OpeTrueName, OpePhone, OpeLink, AlarmState, PhoneType, PhoneX1, "
                             "PhoneX2, PhoneX3) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             row},
                            false));
    ASSERT_TRUE(ReopenDataSet(ds,
                              "select Stationid, Moduleid, TableName, OpeTrueName, OpePhone, "
                              "OpeLink, AlarmState, PhoneType, PhoneX1, PhoneX2, PhoneX3 from "
                              "m_Module_Alarm",
                              false));
    ASSERT_EQ(ds.RecordCount(), 1);
    for (int i = 0; i < row.size(); ++i)
        EXPECT_EQ(ds.Value(i).toString(), row[i].toString()) << ds.FieldNames()[i].toStdString();
}

// The dialect helpers switch on the global DatabaseType. They are checked on the embedded database
// first, then only as text after setting it to "Sql".
TEST_F(QueriesTest, DialectPiecesFollowTheDatabaseType)
{
    // The embedded forms run on the embedded database.
    TQuery q;
    ASSERT_TRUE(
        ExcuteQuery(q,
                    {"insert into SystemLogInfo (LogTime, LogInfo) values (?, ?)",
                     {SqlDialect::DateTimeParam(QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8))),
                      "设备 Link lost"}},
                    false));
    DataSet ds;
    ASSERT_TRUE(ReopenDataSet(ds,
                              {"select " + SqlDialect::JoinTexts({"LogInfo", "'!'"}) +
                                   " as t, LogTime from SystemLogInfo "
                                   "where " +
                                   SqlDialect::ContainsCondition("LogInfo") +
                                   " and LogTime >= ? and LogTime <= ?",
                               {"Link", SqlDialect::DateBoundParam(QDate(2024, 3, 5), false),
                                SqlDialect::DateBoundParam(QDate(2024, 3, 5), true)}},
                              false));
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.Text("t"), "设备 Link lost!");
    EXPECT_EQ(ds.DateTime("LogTime"), QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8)));

    // A lower bound at the start of the next day excludes the row.
    ASSERT_TRUE(ReopenDataSet(ds,
                              {"select count(*) as n from SystemLogInfo where LogTime >= ?",
                               {SqlDialect::DateBoundParam(QDate(2024, 3, 6), false)}},
                              false));
    EXPECT_EQ(ds.Int("n"), 0);

    EXPECT_EQ(SqlDialect::ServerTimeSql(), "select datetime('now','localtime') AS sysdate");
    // From here on the helpers return SQL Server forms, which are only compared as text and not
    // run.
    DatabaseType = "Sql";
    EXPECT_EQ(SqlDialect::ServerTimeSql(), "select getdate() sysdate");
    EXPECT_EQ(SqlDialect::ContainsCondition("name"), "CharIndex(?, name) > 0");
    EXPECT_EQ(SqlDialect::JoinTexts({"a", "b"}), "a + b");
    EXPECT_EQ(SqlDialect::DateBoundParam(QDate(2024, 3, 5), true).toDateTime(),
              QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)));
    DatabaseType = "sql"; // the comparison is exact
    EXPECT_FALSE(SqlDialect::IsSqlServer());
}

// ParseDbDateTime turns each stored text form into a QDateTime. The two-digit year "24" reads as
// 2024, a date alone reads as midnight, and an unknown layout or month 13 gives an invalid
// QDateTime.
TEST(DbDateTime, ReadsTheStoredForms)
{
    const struct
    {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2024-03-05 06:07:08", QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8))},
        {"2024-03-05T06:07:08", QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8))},
        {"24-03-05 06:07:08", QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8))},
        {"2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"", QDateTime()},
        {"05/03/2024", QDateTime()},
        {"2024-13-05 06:07:08", QDateTime()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDbDateTime(QString::fromLatin1(c.text)), c.expected) << c.text;
    // A null variant gives an invalid QDateTime.
    EXPECT_FALSE(ParseDbDateTime(QVariant()).isValid());
}
