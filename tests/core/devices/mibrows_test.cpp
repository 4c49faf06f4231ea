// The MIB description rows as the initializer loads them into a station
// database: consistent with the family tables and the module registry, and
// usable by the queries that read them.
#include "core/base/texts.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/devices/deviceinfo.h"
#include "core/devices/familytables.h"
#include "core/devices/moduleregistry.h"
#include "core/ui/ucontrols.h"
#include "tests/support/dbfixture.h"

namespace {

class MibRowsTest : public DbTest
{
protected:
    // Returns -1 when the query cannot be opened, so a broken query fails both the equality checks
    // and the greater-than-zero checks instead of passing as zero rows.
    int Count(const QString& sql, const QVariantList& params)
    {
        DataSet ds;
        if (!OpenDataSet(ds, SqlStatement(sql, params), false))
            return -1;
        return ds.RecordCount();
    }
};

TEST_F(MibRowsTest, EveryFamilyTableIsNamedByItsTableOid)
{
    // Registration finds a property row's module through the mibp NAME of
    // its table OID.
    for (const devices::TFamilyTable& t : devices::FamilyTables()) {
        // Each family table needs exactly one mibp row whose OID is the table OID and whose NAME
        // and TABLENAME are both the table name.
        EXPECT_EQ(Count("select * from mibp where OID=? and NAME=? and TABLENAME=?",
                        {t.oid, t.name, t.name}),
                  1)
            << t.name.toStdString();
    }
}

TEST_F(MibRowsTest, ModuleTablesHaveTheirColumnsUnderTheirKind)
{
    // The panels and forms join moduleinfo rows to mibp/mibnote by table name.
    for (int kind : {6, 7, 8, 9, 10, 11, 12, 15, 20}) {
        for (const devices::TModuleTable& t : devices::ModuleTablesOf(kind)) {
            SCOPED_TRACE(t.tableName.toStdString());
            // For each module table of each listed kind, at least one mibp row must have SIMPLE=0
            // and ACCESS>0, and at least one Mibnote row must carry the same table name.
            EXPECT_GT(Count("select * from mibp where SORT_INDEX=? and TABLENAME=? and SIMPLE=0 "
                            "and ACCESS>0",
                            {kind, t.tableName}),
                      0);
            EXPECT_GT(Count("select * from Mibnote where SORT_INDEX=? and tablename=?",
                            {kind, t.tableName}),
                      0);
        }
    }
}

TEST_F(MibRowsTest, ObjectsThePanelsScaleHaveDivisorAndTable)
{
    const struct
    {
        const char* name;
        const char* table;
        int divisor;
    } objects[] = {
        {"otdInputRFLevel", "otdOptDeviceTable", 10},
        {"otdOpicalOutputPower", "otdOptDeviceTable", 10},
        {"otdTecCurrent", "otdOptDeviceTable", 10},
        {"otdDCPowerVoltage", "otdDCPowerTable", 10},
        {"otxInputRFLevel", "otxModuleTable", 10},
        {"otxLaserTecCurrent", "otxModuleTable", 10},
        {"otxDCPowerVoltage", "otxDCPowerTable", 10},
        {"dorInputPower", "opRxInputTable", 10},
        {"dorOutputLevel", "opRxOutputTable", 10},
        {"doroutputpower", "opRxreturnTable", 10},
        {"dorbias", "opRxreturnTable", 1},
        {"dorDCPowerVoltage", "dorDCPowerTable", 10},
        {"dorDCPowerCurrent", "dorDCPowerTable", 1},
        {"OaPumpBIAS", "oaPumpTable", 10},
        {"OaPumpTEC", "oaPumpTable", 100},
        {"OaPumpTemp", "oaPumpTable", 10},
        {"OaDCPowerVoltage", "OaDCPowerTable", 10},
        {"commonDeviceInternalTemperature", "commonDeviceInfoTable", 10},
        {"oswInputA", "oswChannelTable", 10},
        {"RFswUnitTemp", "RFswChannelTable", 10},
    };
    for (const auto& o : objects) {
        // Each scaled object needs exactly one Mibnote row that matches its name, its table and
        // its divisor and has a non-null basalunit. A second matching row fails the check just as
        // a missing one does.
        EXPECT_EQ(Count("select * from Mibnote where NAME=? and tablename=? and divisionvalue=? "
                        "and basalunit is not null",
                        {QString::fromLatin1(o.name), QString::fromLatin1(o.table), o.divisor}),
                  1)
            << o.name;
    }
}

TEST_F(MibRowsTest, WritableObjectsHaveNotesAndEnumerationsCountFromOne)
{
    // The parameter form joins mibp with mibnote and sends a list position + 1.
    EXPECT_EQ(Count("select * from mibp where ACCESS=2 and not exists "
                    "(select 1 from Mibnote n where n.Oid=mibp.OID)",
                    {}),
              0);
    DataSet ds;
    ASSERT_TRUE(OpenDataSet(ds, SqlStatement("select OID from mibp where PROPERTY=2"), false));
    ASSERT_GT(ds.RecordCount(), 10);
    for (; !ds.Eof(); ds.Next()) {
        DataSet values;
        ASSERT_TRUE(OpenDataSet(values,
                                SqlStatement("select numvalue from MibpropertyTb where oid=? "
                                             "order by numvalue",
                                             {ds.Text("OID")}),
                                false));
        ASSERT_GT(values.RecordCount(), 0) << ds.Text("OID").toStdString();
        // The values are sorted and must read 1, 2, 3 and so on. A gap, a duplicate or a starting
        // 0 fails at the first row that breaks the sequence.
        for (int n = 1; !values.Eof(); values.Next(), ++n)
            EXPECT_EQ(values.Int("numvalue"), n) << ds.Text("OID").toStdString();
    }
}

TEST_F(MibRowsTest, SwitchRowsAreThoseTheMainWindowRewrites)
{
    // BETWEEN is inclusive, so each count equals the width of its ID range: every ID in the range
    // must be present exactly once.
    EXPECT_EQ(Count("select * from mibp where SORT_INDEX=15 and ID between 422 and 426", {}), 5);
    EXPECT_EQ(Count("select * from mibp where SORT_INDEX=16 and ID between 421 and 426", {}), 6);
    EXPECT_EQ(Count("select * from Mibnote where SORT_INDEX=15 and ID between 412 and 416 and "
                    "divisionvalue=10",
                    {}),
              5);
    EXPECT_EQ(Count("select * from Mibnote where SORT_INDEX=16 and ID between 411 and 416 and "
                    "divisionvalue=10",
                    {}),
              6);
}

TEST_F(MibRowsTest, CommonParameterListsFillTheCombo)
{
    TMainNode node;
    node.SortIndex = 9;
    SqlStatement classTwo;
    BuildCommonParamSql(2, node, classTwo);
    TUComboBox combo;
    DataSet ds;
    // The class-two list for kind 9 has seven entries, and the entry whose OID matches the given
    // value becomes the current item.
    ASSERT_TRUE(
        FillComboFromQuery(&combo, ds, classTwo, "1.3.6.1.4.1.39652.1.3.1.8", "LALBEL", "OID"));
    EXPECT_EQ(combo.count(), 7);
    EXPECT_EQ(combo.currentText(), "告警检测控制");
    EXPECT_EQ(combo.GetSelectedValue(), "1.3.6.1.4.1.39652.1.3.1.8");

    SqlStatement classOne;
    BuildCommonParamSql(1, node, classOne);
    // The same combo is refilled with the class-one list, so old items are dropped. Seventeen
    // entries appear, and because the selection value is empty, no item is current.
    ASSERT_TRUE(FillComboFromQuery(&combo, ds, classOne, "", "LALBEL", "OID"));
    EXPECT_EQ(combo.count(), 17);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(MibRowsTest, FailedQueryLeavesTheComboEmptyAndSaysSo)
{
    TUComboBox combo;
    // A pre-existing item shows that a failed fill still clears the combo.
    combo.AddValueItem("old", "1");
    DataSet ds;
    EXPECT_FALSE(FillComboFromQuery(&combo, ds, SqlStatement("select * from no_such_table"), "",
                                    "LALBEL", "OID"));
    EXPECT_EQ(combo.count(), 0);
    // The count is checked only after pending events have run, so the message box is counted once
    // they have been processed.
    ProcessEvents();
    EXPECT_EQ(Prompter->Count(), 1);
}

} // namespace
