// The registration statements run against a fresh station database.
#include "core/base/globals.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "core/jobs/regsql.h"
#include "core/jobs/statementlines.h"
#include "dbrows.h"
#include "tests/support/dbfixture.h"

namespace {

// Prefix that every property OID in these tests is built on. Suffixes ending in ".0" make
// device-level scalars, and the others make rows of a table.
const QString E = QStringLiteral("1.3.6.1.4.1.39652.1");

// Station-database fixture. The helpers run statement lists on connHFC, the connection the
// builders' statements are meant for, and read the results back as plain text so whole rows can be
// compared exactly.
class RegSqlTest : public DbTest
{
protected:
    // Sends a whole list through ExecuteStatements, so checks see exactly what the builders
    // produced and nothing else.
    void Run(const SqlStatementList& statements)
    {
        ExecuteStatements(DMConnect->connHFC, statements);
    }
    // Each entry of params binds, in order, to one "?" placeholder of sql.
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        Run({SqlStatement(sql, params)});
    }
    // The rows of a query, each row's columns joined by "|".
    QStringList Rows(const QString& sql, const QVariantList& params = {})
    {
        // A NULL column comes out empty between the bars, as in "old||1" below.
        return QueryRows(sql, params);
    }
    // Registers a module at the given station and index and returns its ID. The ID is read back as
    // max(ID) right after the insert, which is right only because the tests add modules one at a
    // time.
    int AddModule(int station, int index, const QString& table)
    {
        Exec("insert into moduleinfo (StationID, mdINDEX, tablename) values (?, ?, ?)",
             {station, index, table});
        return Rows("select max(ID) from moduleinfo").value(0).toInt();
    }
    // The eight lines of one analog row, mapping to the columns oid, enable, state, HIHI, HI, LO,
    // LOLO and deadband as the selects below show. The enable byte goes in as one character, and
    // the builder rewrites it as four bits of text: 0x0A becomes "1010" and 0x0F becomes "1111".
    static QStringList AnalogRow(const QString& oid, char enable = 0x0F)
    {
        return {oid, QString(QChar(enable)), "1", "650", "550", "0", "-100", "5"};
    }
};

TEST_F(RegSqlTest, TrapReceiversAndMulticastRows)
{
    // Several builders append to one list, so a single Run applies all their statements together.
    SqlStatementList st;
    // Seven lines: one whole row, the rest ignored.
    EXPECT_TRUE(BuildTrapTableSql(
        7, {"1", " 192.168.10.2 ", "public ", "2", "2", "192.168.10.3", "x"}, st));
    // Class two has no multicast rows; class one stores the octets as hex.
    EXPECT_TRUE(
        BuildMulticastSql(7, 2, {"1", QString::fromLatin1("\x01\x00\x5E\x00\x00\x01", 6)}, st));
    EXPECT_EQ(st.size(), 1);
    // Class-one lines come in index/octets pairs. fromLatin1 with an explicit length keeps the
    // embedded zero bytes, and the index " 2" is trimmed.
    EXPECT_TRUE(BuildMulticastSql(7, 1,
                                  {"1", QString::fromLatin1("\x01\x00\x5E\x00\x00\x01", 6), " 2",
                                   QString::fromLatin1("\xE0\x00\x00\xFB\x00\xFF", 6)},
                                  st));
    Run(st);
    EXPECT_EQ(Rows("select stationid, commonAgentTrapIndex, commonAgentTrapIP, "
                   "commonAgentTrapCommunity, commonAgentTrapStatus from commonAgentTrapTable"),
              QStringList{"7|1|192.168.10.2|public|2"});
    EXPECT_EQ(Rows("select commonMulticastAddressIndex, commonMulticastAddressNumber from "
                   "commonMulticastAddressTb order by commonMulticastAddressIndex"),
              (QStringList{"1|01005E000001", "2|E00000FB00FF"}));
}

TEST_F(RegSqlTest, ModuleIdOfAPropertyRow)
{
    const QString temperature = E + ".3.3.2.2.1.12.1"; // table E.3.3.2.2
    const QString scalar = E + ".11.2.0";
    const int module = AddModule(5, 1, "commonDeviceInfoTable");
    AddModule(6, 1, "otxModuleTable"); // another table of another device
    // belowOne is what id receives when the OID's last arc is below one. That happens for a
    // scalar's ".0" and for an index that is not a number.
    struct Case
    {
        int station;
        QString oid;
        int belowOne;
        int expected;
    } cases[] = {
        {5, temperature, -99, module},
        {6, temperature, -99, NoModuleId},           // the device has no such module
        {5, E + ".3.3.2.2.1.12.2", -99, NoModuleId}, // no module of index 2
        {5, scalar, -99, -99},
        {5, scalar, 0, 0},
        {5, "garbage.x", 0, 0}, // index not a number: below one
    };
    for (const Case& c : cases) {
        // Preset to a value no case expects, so a lookup that left id alone would fail the check.
        int id = 12345;
        // A missing module is still a successful lookup. It is reported as NoModuleId in id, not
        // as false.
        EXPECT_TRUE(regsql::LookupModuleId(DMConnect->connHFC, c.station, c.oid, c.belowOne, id));
        EXPECT_EQ(id, c.expected) << c.oid.toStdString();
    }
    // Here the three trailing arcs are dropped: ".1.5.2" goes and E.9.3 remains.
    EXPECT_EQ(regsql::PropertyTableOid(E + ".9.3.1.5.2"), E + ".9.3");
}

TEST_F(RegSqlTest, AnalogRowsOnRegistrationAndRenewal)
{
    const int module = AddModule(3, 1, "commonDeviceInfoTable");
    // Two rows make sixteen lines. The second row starts at index 8, so 8 + 4 is its HI line.
    QStringList rows = AnalogRow(E + ".3.3.2.2.1.12.1", 0x0A) + AnalogRow(E + ".11.2.0", 0x0F);
    rows[8 + 4] = "n/a"; // HI of the second row is no number: 0
    SqlStatementList st;
    ASSERT_TRUE(BuildAnalogPropertySql(3, rows, st));
    EXPECT_EQ(rows[1], "1010"); // the enable line is replaced by its bits
    Run(st);
    const QString select = "select analogParameterOID, alarmEnable, analogAlarmState, "
                           "analogAlarmHIHI, analogAlarmHI, analogAlarmLO, analogAlarmLOLO, "
                           "analogAlarmDeadband, MODULEID from analogPropertyTb where "
                           "StationID = 3 order by id";
    // The table row gets its module's ID. The scalar row gets -99 for the analog builder, whereas
    // the discrete builders store 0 for such rows.
    const QStringList first = Rows(select);
    EXPECT_EQ(first,
              (QStringList{E + ".3.3.2.2.1.12.1|1010|1|650|550|0|-100|5|" + QString::number(module),
                           E + ".11.2.0|1111|1|650|0|0|-100|5|-99"}));

    // Renewal replaces the rows and gives the device-level row the same -99.
    QStringList again = AnalogRow(E + ".3.3.2.2.1.12.1", 0x0A) + AnalogRow(E + ".11.2.0", 0x0F);
    again[8 + 4] = "n/a";
    SqlStatementList renew;
    // The renewal result equals the first read exactly, so the rows were replaced rather than
    // added a second time.
    ASSERT_TRUE(RebuildAnalogPropertySql(3, again, renew));
    Run(renew);
    EXPECT_EQ(Rows(select), first);
}

TEST_F(RegSqlTest, ParameterWithoutDotFailsAndKeepsEarlierRows)
{
    QStringList rows =
        AnalogRow(E + ".7.3.1.12.1") + AnalogRow("12") + AnalogRow(E + ".7.3.1.14.1");
    SqlStatementList st;
    // The middle row's OID "12" has no dot. The builder stops there and returns false, but keeps
    // the first row's statement, and the third row is never built.
    EXPECT_FALSE(BuildAnalogPropertySql(1, rows, st));
    EXPECT_EQ(st.size(), 1);

    SqlStatementList discrete;
    // Discrete lines come in groups of four: oid, value, enable and state. The second group's "x"
    // has no dot.
    EXPECT_FALSE(BuildDiscretePropertySql(1, {E + ".7.5.1.2.1", "2", "1", "1", "x", "2", "1", "1"},
                                          discrete));
    EXPECT_EQ(discrete.size(), 1);
    SqlStatementList update;
    // A dotless OID in the first group leaves nothing to run.
    EXPECT_FALSE(UpdateDiscretePropertySql(1, {"x", "2", "1", "1"}, update));
    EXPECT_TRUE(update.isEmpty());
}

TEST_F(RegSqlTest, FailedLookupFailsTheBuilder)
{
    // With mibp renamed, any query on that table fails.
    Exec("alter table mibp rename to mibp_gone");
    QStringList rows = AnalogRow(E + ".7.3.1.12.1");
    SqlStatementList st;
    EXPECT_FALSE(BuildAnalogPropertySql(1, rows, st));
    EXPECT_FALSE(BuildDiscretePropertySql(1, {E + ".7.5.1.2.1", "2", "1", "1"}, st));
    // Neither failing builder appended a statement.
    EXPECT_TRUE(st.isEmpty());
    // Scalars need no look-up.
    QStringList scalar = AnalogRow(E + ".11.2.0");
    // A ".0" row takes the below-one path, so it succeeds even with the table gone.
    EXPECT_TRUE(BuildAnalogPropertySql(1, scalar, st));
    // The operator prompts arrive through the event loop, so events are processed before counting
    // them.
    ProcessEvents();
    EXPECT_EQ(Prompter->Count(), 2); // each failed look-up told the operator
}

TEST_F(RegSqlTest, DiscreteRowsAreUpdatedPerValue)
{
    const QString oid = E + ".9.3.1.4.1";
    const int module = AddModule(4, 1, "opRxInputTable");
    SqlStatementList st;
    // Values 1 and 2 of the same OID, each with enable 1 and state 1.
    ASSERT_TRUE(BuildDiscretePropertySql(4, {oid, "1", "1", "1", oid, "2", "1", "1"}, st));
    Run(st);
    SqlStatementList update;
    // The device now reports its own enable and state per value; a value the
    // table lacks is not added.
    ASSERT_TRUE(UpdateDiscretePropertySql(
        4, {oid, "1", "2", "3", oid, "2", "1", "5", oid, "3", "1", "1"}, update));
    Run(update);
    // Rows are matched by OID and value. Value 1 becomes enable 2 and state 3, value 2 becomes 1
    // and 5, and MODULEID keeps the registered module.
    EXPECT_EQ(Rows("select discreteParameterOID, discreteAlarmValue, discreAlarmEnable, "
                   "discreteAlarmState, MODULEID from discretePropertyTb where StationID = 4 "
                   "order by discreteAlarmValue"),
              (QStringList{oid + "|1|2|3|" + QString::number(module),
                           oid + "|2|1|5|" + QString::number(module)}));
}

// Device-level discrete values (a scalar's ".0") belong to no module: both
// discrete builders write 0 for them, on registration and on renewal.
TEST_F(RegSqlTest, DiscreteDeviceLevelRowsGetModuleZero)
{
    const QString scalar = E + ".11.7.0";
    AddModule(8, 1, "commonDeviceInfoTable");
    SqlStatementList st;
    // One group: enable 1, state 2.
    ASSERT_TRUE(BuildDiscretePropertySql(8, {scalar, "1", "1", "2"}, st));
    Run(st);
    const QString select = "select discreAlarmEnable, discreteAlarmState, MODULEID from "
                           "discretePropertyTb where StationID = 8 and discreteParameterOID = ?";
    EXPECT_EQ(Rows(select, {scalar}), QStringList{"1|2|0"});

    // Setting MODULEID to 77 shows that the update rewrites it to 0 rather than leaving it alone.
    Exec("update discretePropertyTb set MODULEID = 77 where StationID = 8");
    SqlStatementList update;
    ASSERT_TRUE(UpdateDiscretePropertySql(8, {scalar, "1", "2", "3"}, update));
    Run(update);
    EXPECT_EQ(Rows(select, {scalar}), QStringList{"2|3|0"});
}

TEST_F(RegSqlTest, HeadEndRowOnlyWhenNoLiveOne)
{
    // A deleted row (del = 1) for .5 and a live row for .6.
    Exec("insert into HEBase (name, IP, del) values ('old', '10.0.0.5', 1)");
    Exec("insert into HEBase (name, IP, del) values ('live', '10.0.0.6', 0)");
    SqlStatementList st;
    // A live row exists for this IP, so the builder adds nothing and still returns true.
    ASSERT_TRUE(BuildHEInsertSql("10.0.0.6", "n", "a", st));
    EXPECT_TRUE(st.isEmpty());
    // Only a deleted row has .5, so a new row is built. The second argument becomes the name and
    // the third the address.
    ASSERT_TRUE(BuildHEInsertSql("10.0.0.5", "10.0.0.5", "Hill road 3", st));
    Run(st);
    const QStringList rows = Rows("select name, address, del from HEBase where IP = '10.0.0.5' "
                                  "order by id");
    EXPECT_EQ(rows, (QStringList{"old||1", "10.0.0.5|Hill road 3|0"}));
}

TEST_F(RegSqlTest, DeviceRowFromRegDevice)
{
    // Kinds 13 and 3 have no entry of their own and both give 255.
    for (auto [kind, devtype] : {std::pair{6, 2},
                                 {7, 8},
                                 {8, 7},
                                 {9, 3},
                                 {10, 4},
                                 {11, 6},
                                 {12, 5},
                                 {15, 9},
                                 {16, 10},
                                 {-2, 11},
                                 {13, 255},
                                 {3, 255}})
        EXPECT_EQ(regsql::DevtypeOfKind(kind, "m"), devtype) << kind;

    // RegDevice is a global that BuildDeviceInsertSql reads, so it is reset to avoid carrying
    // fields over from earlier tests.
    RegDevice = TDeviceNode{};
    RegDevice.IP = "10.1.1.9";
    RegDevice.Mac = "public";
    RegDevice.SortIndex = 13;
    // The padding here and in the next three fields is trimmed in the stored row.
    RegDevice.Name = " node 9 ";
    RegDevice.Model = " KX-13 ";
    RegDevice.Manufacturer = " Morvane ";
    RegDevice.DevIdStr = " dev-9 ";
    SqlStatementList st;
    // Arguments: the address, then parentid 4 and mode 2, per the expected row. Devtype 255
    // matches DevtypeOfKind for 13, the SortIndex.
    BuildDeviceInsertSql("Hill road 3", 4, 2, st);
    Run(st);
    const QStringList rows = Rows("select parentid, SORT_INDEX, Devtype, ip, mac, address, name, "
                                  "model, Manufacturer, del, mode, devidstr from Devicestation");
    EXPECT_EQ(rows, QStringList{"4|13|255|10.1.1.9|public|Hill road 3|node 9|KX-13|Morvane|0|2|"
                                "dev-9"});
    // fixdate holds the current time, so it only has to lie within five seconds of now.
    const QDateTime fixed = ParseDbDateTime(Rows("select fixdate from Devicestation").value(0));
    EXPECT_LE(qAbs(fixed.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(RegSqlTest, StatementLinesKeepTextAndValues)
{
    // A quote with a semicolon, a null, an int and a date string must all survive as bound values,
    // not be spliced into the SQL text.
    const SqlStatement st("insert into HEBase (name, IP, del, happenDate) values (?, ?, ?, ?)",
                          {QString("it's; drop"), QVariant(), 0, QString("2026-01-02 03:04:05")});
    const SqlStatement back = StatementFromLine(StatementToLine(st));
    EXPECT_EQ(back.text, st.text);
    EXPECT_EQ(back.params, st.params);
    // The int stays typed as Int after the round trip, not turned into text.
    EXPECT_EQ(back.params.at(2).typeId(), QMetaType::Int);
    // A value beyond 32 bits, a double, a bool, bytes with a zero byte, and a date-time must each
    // come back equal.
    const QVariantList typed{qint64(1) << 40, 2.5, true, QByteArray("\x00\x11", 2),
                             QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))};
    EXPECT_EQ(StatementFromLine(StatementToLine(SqlStatement("x", typed))).params, typed);
    // Rejected lines: plain SQL, an object without fields, an "i" value that is not a number, and
    // an empty sql.
    for (const QString& bad : {QString("delete from HEBase"), QString("{}"),
                               QString(R"({"sql":"x","params":[{"t":"i","v":"ten"}]})"),
                               QString(R"({"sql":"","params":[]})")})
        EXPECT_THROW(StatementFromLine(bad), DbError) << bad.toStdString();

    // A bad line fails before anything runs.
    EXPECT_THROW(
        ExecuteStatementLines(DMConnect->connHFC, {StatementToLine(st), "delete from HEBase"}),
        DbError);
    // The valid first line did not run either, because every line is parsed before any statement
    // runs.
    EXPECT_TRUE(Rows("select * from HEBase").isEmpty());
    ExecuteStatementLines(DMConnect->connHFC, {StatementToLine(st)});
    // The null IP reads as empty, and the text is stored exactly as given.
    EXPECT_EQ(Rows("select name, IP from HEBase"), QStringList{"it's; drop|"});
}

} // namespace
