// The device information helpers.
#include "core/base/prompter.h"
#include "core/base/texts.h"
#include "core/devices/deviceinfo.h"
#include "core/devices/propertytables.h"
#include "devicesim.h"
#include "tests/support/fakeagent.h"

#include <QTreeWidget>

namespace {

// Traced from the cases: op 1 divides (7 / 2 = 3.5), but a zero divisor returns -99.99 instead; op
// 2 multiplies, op 3 subtracts (7 - 2 = 5) and op 4 adds. An unknown op such as 9 returns a
// unchanged. Overflow wraps in 32 bits: 2147483647 + 1 gives -2147483648, and 65536 * 65536 = 2^32
// gives 0.
TEST(CalcValue, OperationsAndDivisionByZero)
{
    const struct
    {
        int a, b, op;
        double result;
    } cases[] = {{7, 0, 1, -99.99},
                 {7, 2, 1, 3.5},
                 {7, 2, 9, 7},
                 {7, 2, 2, 14},
                 {7, 2, 3, 5},
                 {7, 2, 4, 9},
                 {-7, 2, 1, -3.5},
                 // 32-bit arithmetic wraps as the station's integers do.
                 {2147483647, 1, 4, -2147483648.0},
                 {65536, 65536, 2, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CalcValue(c.a, c.b, c.op), c.result) << c.a << " " << c.b << " " << c.op;
}

// With thresholds 50, 40, 10 and 0, a value strictly between 10 and 40 gives 0. A value from 40 up
// to just below 50, or from just above 0 up to 10, gives 10. The bounds 50 and 0 themselves give
// 100. Spaces around a number are ignored (" 11 " gives 0), while text that is not a number, or an
// empty string, gives 100.
TEST(CheckAlarmLevel, StrictBandsAndTextsThatAreNotNumbers)
{
    const struct
    {
        const char* value;
        int level;
    } cases[] = {{"20", 0},  {"40", 10},  {"45", 10}, {"50", 100}, {"0", 100},
                 {"10", 10}, {" 11 ", 0}, {"x", 100}, {"", 100}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckAlarmLevel("50", "40", "10", "0", QString::fromLatin1(c.value)), c.level)
            << c.value;
    // Empty thresholds count as -1: a reading of 0 is outside every band.
    EXPECT_EQ(CheckAlarmLevel("", "", "", "", "0"), 100);
}

TEST(GetDeviceTypeName, FamilyArcOfTheTypeOid)
{
    const struct
    {
        const char* oid;
        const char* name;
    } cases[] = {
        {"1.3.6.1.4.1.39652.1.16", "射频开关"},
        {"1.3.6.1.4.1.39652.1.20", "光关开"},
        {"1.3.6.1.4.1.39652.1.9", "下行光收"},
        {"1.3.6.1.4.1.39652.1.11", "光放大器"},
        {"1.3.6.1.4.1.39652.1.6", "直接调制光发"},
        {"1.3.6.1.4.1.72519.1.6", "unchanged"},
        {"", "unchanged"},
    };
    // The language setting is cleared so the lookup returns the texts the cases list. An OID under
    // another enterprise arc, or an empty OID, leaves the output untouched, which is why each case
    // starts from "unchanged".
    LanguageName.clear();
    for (const auto& c : cases) {
        QString name = QStringLiteral("unchanged");
        GetDeviceTypeName(QString::fromLatin1(c.oid), name);
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.oid;
    }
}

TEST(DeviceInfoList, NineRowsWithTheDateOnly)
{
    LanguageName.clear();
    QTreeWidget list;
    list.setColumnCount(2);
    int relayouts = 0;
    TDeviceBaseInfo info;
    info.Name = "Node 7";
    info.KindLabel = "下行光收";
    info.Model = "DOR-8604";
    info.IP = "192.168.10.21";
    info.Mac = "0011A2B3C4D5";
    info.Address = "Elm Street 4";
    info.FixDate = QDateTime(QDate(2008, 3, 5), QTime(14, 20));
    info.SubAreaName = "Room A";
    info.Manufacturer = "Morvane";
    // The relayout callback must run exactly once per display call.
    ShowDeviceBaseInfo(&list, info, [&] { ++relayouts; });
    ASSERT_EQ(list.topLevelItemCount(), 9);
    EXPECT_EQ(list.topLevelItem(0)->text(0), "设备名称");
    QStringList values;
    for (int i = 0; i < 9; ++i)
        values << list.topLevelItem(i)->text(1);
    // FixDate carries 14:20, but the seventh row shows only the date.
    EXPECT_EQ(values,
              QStringList({"Node 7", "下行光收", "DOR-8604", "192.168.10.21", "0011A2B3C4D5",
                           "Elm Street 4", "2008-03-05", "Room A", "Morvane"}));
    EXPECT_EQ(relayouts, 1);

    info.FixDate = QDateTime();
    // This call passes no callback. A null QDateTime is shown as "00:00:00", not as an empty cell.
    ShowDeviceBaseInfo(&list, info);
    EXPECT_EQ(list.topLevelItem(6)->text(1), "00:00:00");
    // Re-initialising keeps the nine rows but blanks their values.
    InitDeviceInfoList(&list);
    ASSERT_EQ(list.topLevelItemCount(), 9);
    EXPECT_TRUE(list.topLevelItem(0)->text(1).isEmpty());
}

TEST(BuildCommonParamSql, ByClassWithBoundOids)
{
    TMainNode node;
    node.SortIndex = 9;
    SqlStatement query("unchanged");
    // Class 3 is not handled, so the statement keeps its previous text.
    BuildCommonParamSql(3, node, query);
    EXPECT_EQ(query.text, "unchanged");
    // Class 2 binds seven OIDs into an IN list, and the seventh bound value is the one checked.
    // Class 1 binds six parent OIDs instead.
    BuildCommonParamSql(2, node, query);
    EXPECT_TRUE(query.text.contains("OID in (?,?,?,?,?,?,?)"));
    EXPECT_EQ(query.params.at(6).toString(), "1.3.6.1.4.1.39652.1.3.3.1.2");
    BuildCommonParamSql(1, node, query);
    EXPECT_TRUE(query.text.contains("PARENTOID in (?,?,?,?,?,?)"));
    EXPECT_EQ(query.params.at(0).toString(), "1.3.6.1.4.1.39652.1.3.1");
}

class OtdThresholdsTest : public ::testing::Test
{
protected:
    // The short SNMP timeout keeps the retries of a refused set quick. The scripted prompter
    // records message boxes instead of showing them. The four threshold cells, columns 4 to 7,
    // start as integer (0x02) values of "0".
    void SetUp() override
    {
        qputenv("HALVEX_SNMP_TIMEOUT_MS", "200");
        Old = SetPrompter(Prompter);
        for (int column = 4; column <= 7; ++column)
            Agent.SetValue(Cell(column), "0", 0x02);
    }
    void TearDown() override
    {
        // Restores the saved prompter and environment so that later tests are unaffected.
        SetPrompter(Old);
        qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
    }
    QString Cell(int column) const
    {
        // Maps a property-table column to the analog property cell of the transmitter's module
        // parameter that these tests write.
        return devices::AnalogPropertyCell(column, "1.3.6.1.4.1.39652.1.6.3.1.10.2");
    }
    TFakeAgent Agent;
    std::shared_ptr<ScriptedPrompter> Prompter = std::make_shared<ScriptedPrompter>();
    std::shared_ptr<IPrompter> Old;
};

TEST_F(OtdThresholdsTest, FourLimitsAroundTheBaseValue)
{
    // The base value is passed with surrounding spaces, so it must be trimmed before use.
    ASSERT_TRUE(SetOtdModuleThresholds("c", Agent.Target(), 2, " 5 "));
    const auto requests = Agent.Requests();
    ASSERT_EQ(requests.size(), 4u);
    const char* values[] = {"80", "70", "30", "20"};
    for (int i = 0; i < 4; ++i) {
        // Each limit goes out as its own SNMP SetRequest (PDU type 0xA3) with a single integer
        // varbind, in column order 4 to 7. On success, no box is shown.
        EXPECT_EQ(requests[i].Message.PduType, 0xA3);
        ASSERT_EQ(requests[i].Message.Varbinds.size(), 1);
        EXPECT_EQ(requests[i].Message.Varbinds[0].Oid, Cell(4 + i));
        EXPECT_EQ(requests[i].Message.Varbinds[0].Value, values[i]);
        EXPECT_EQ(requests[i].Message.Varbinds[0].ValueType, 0x02);
    }
    // The cell is the property table prefix, then the length arc 13, then the parameter OID.
    EXPECT_TRUE(Cell(4).startsWith("1.3.6.1.4.1.39652.1.1.1.1.4.13.1.3.6"));
    EXPECT_EQ(Prompter->Count(), 0);
}

TEST_F(OtdThresholdsTest, FirstRefusedSetStopsWithTheNetworkBox)
{
    // Cell 5 is the HI limit, and the agent refuses the first three sets on it.
    Agent.RefuseSet(Cell(5), 3);
    EXPECT_FALSE(SetOtdModuleThresholds("c", Agent.Target(), 2, "5"));
    // HIHI once, HI three attempts, LO and LOLO never.
    EXPECT_EQ(Agent.RequestCount(), 4);
    // The failure is reported once, with the program title as the caption.
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_EQ(Prompter->Boxes().first().Text, "网络通信不畅,请稍后再试");
    EXPECT_EQ(Prompter->Boxes().first().Caption, ProgramTitle);
}

} // namespace
