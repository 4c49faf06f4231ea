// What goes on the wire: one request per table row carrying all its columns,
// one per scalar group, none for a masked-out row; and the failures a real
// agent won't make (silence mid-table, short replies). Against the
// in-process fake agent, which records every request.
#include "core/devices/collectors.h"
#include "core/devices/commongroups.h"
#include "core/devices/familytables.h"
#include "core/devices/moduleregistry.h"
#include "core/devices/propertytables.h"
#include "core/devices/rowreaders.h"
#include "devicesim.h"
#include "tests/support/fakeagent.h"

#include <atomic>

namespace {

using devices::EOid;

// Each test gets its own fake agent with no values set and an empty request log; a test sets
// cells, may replace the responder, then checks both the lines a reader returns and the requests
// the agent recorded.
class ReadersOnTheWireTest : public ::testing::Test
{
protected:
    // The timeout is shortened for every test because several cases leave requests unanswered and
    // each of those is resent; TearDown removes the variable so it does not reach other suites.
    void SetUp() override { qputenv("HALVEX_SNMP_TIMEOUT_MS", "200"); }
    void TearDown() override { qunsetenv("HALVEX_SNMP_TIMEOUT_MS"); }

    void SetInt(const QString& tail, int value)
    {
        Agent.SetValue(EOid(tail), QString::number(value), 0x02);
    }
    // Fills every column of a family table's rows with column * 100 + row.
    void FillTable(const QString& name, const QList<int>& rows)
    {
        // ASSERT_NE here returns only from FillTable, not from the test, so an unknown table name
        // leaves the table empty and the test then fails on its own expectations.
        const devices::TFamilyTable* table = devices::FindFamilyTable(name);
        ASSERT_NE(table, nullptr);
        for (int row : rows) {
            // Cells are set for every column the table lists, even ones a reader may not ask for;
            // for example, column 18 of row 1 holds 1801.
            for (int column : table->columns)
                Agent.SetValue(table->CellOid(column, row), QString::number(column * 100 + row),
                               0x02);
        }
    }
    // Keeps the varbind order, so comparing against it checks the order the OIDs go on the wire,
    // not just the set.
    QStringList OidsOf(const TFakeRequest& request) const
    {
        QStringList oids;
        for (const TSNMPMib& mib : request.Message.Varbinds)
            oids << mib.Oid;
        return oids;
    }

    // Pings answer for the fixture's whole lifetime, so reads reach SNMP; tests that need silent
    // pings put a narrower TScopedPinger over this one.
    TScopedPinger Pinger{std::make_shared<TAlwaysAnswers>()};
    TFakeAgent Agent;
};

TEST_F(ReadersOnTheWireTest, TableCollectorSendsTheCountThenOneRequestPerRow)
{
    SetInt(QStringLiteral("7.2.0"), 2);
    FillTable(QStringLiteral("otxModuleTable"), {1, 2});
    QStringList lines;
    ASSERT_TRUE(CollectOtxModules(QStringLiteral("0011A2B3C4D5"), Agent.Target(), lines));
    // Each line holds one row's values in the collector's column order (1, 8, 12, 14, 15, 16, 17,
    // 3, 6, 18), which is why 801 follows 101.
    EXPECT_EQ(lines, QStringList({"101,801,1201,1401,1501,1601,1701,301,601,1801",
                                  "102,802,1202,1402,1502,1602,1702,302,602,1802"}));
    const auto requests = Agent.Requests();
    // Three requests: one for the count and one per counted row.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(OidsOf(requests[0]), QStringList({EOid(QStringLiteral("7.2.0"))}));
    QStringList row2;
    // Row 2's request lists the columns in the same order as the values of its line, and each cell
    // OID ends in the row index.
    for (int column : {1, 8, 12, 14, 15, 16, 17, 3, 6, 18})
        row2 << EOid(QStringLiteral("7.3.1.%1.2").arg(column));
    EXPECT_EQ(OidsOf(requests[2]), row2);
    // The count request and both row requests share one PDU type and carry the community the
    // collector was given.
    for (const TFakeRequest& r : requests) {
        EXPECT_EQ(r.Message.PduType, 0xA0);
        EXPECT_EQ(r.Message.Community, "0011A2B3C4D5");
    }
}

TEST_F(ReadersOnTheWireTest, ScalarGroupIsOneRequest)
{
    QStringList lines;
    // No count is read for a scalar group, so nothing comes before the single request.
    EXPECT_TRUE(CollectOpticalSwitch(QStringLiteral("c"), Agent.Target(), lines));
    const auto requests = Agent.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const QStringList oids = OidsOf(requests[0]);
    EXPECT_EQ(oids, devices::OpticalSwitchGroup());
    EXPECT_EQ(oids.size(), 10);
    // The group names one OID twice, at positions 1 and 9, and the request carries both copies
    // rather than dropping the repeat.
    EXPECT_EQ(oids.at(1), oids.at(9));
    EXPECT_EQ(lines.size(), 10);
}

TEST_F(ReadersOnTheWireTest, MaskedOutRowsAreNeverAsked)
{
    SetInt(QStringLiteral("11.8.0"), 10); // binary 1010: pumps 2 and 4
    FillTable(QStringLiteral("OaPumpTable"), {2, 4});
    QStringList lines;
    ASSERT_TRUE(CollectOaPumps(QStringLiteral("c"), Agent.Target(), lines));
    EXPECT_EQ(lines, QStringList({"102,202,302,402", "104,204,304,404"}));
    // The mask request plus one request per set bit; rows 1 and 3 are never asked for.
    EXPECT_EQ(Agent.RequestCount(), 3);
}

TEST_F(ReadersOnTheWireTest, PlatformLinesJoinTheModuleAndItsPowerSetValue)
{
    SetInt(QStringLiteral("6.9.0"), 5); // slots 1 and 3
    FillTable(QStringLiteral("otdOptDeviceTable"), {1, 3});
    FillTable(QStringLiteral("OtdSetPowerTable"), {1, 3});
    QStringList lines;
    ASSERT_TRUE(CollectOtdPlatformModules(QStringLiteral("c"), Agent.Target(), lines));
    // Each line is the six device values of a slot (columns 1, 5, 8, 9, 10 and 11), followed by
    // that slot's power set value, the trailing 201 or 203.
    EXPECT_EQ(lines,
              QStringList({"101,501,801,901,1001,1101,201", "103,503,803,903,1003,1103,203"}));
}

TEST_F(ReadersOnTheWireTest, SilenceAtTheThirdRowKeepsTheFirstTwo)
{
    FillTable(QStringLiteral("opRxInputTable"), {1, 2, 3, 4, 5});
    // The first varbind of a row request ends in the row index, so this drops every send of row 3
    // and answers all others from the stored values.
    Agent.SetResponder([this](const TSNMPRec& request, int) -> std::vector<TFakeReply> {
        if (!request.Varbinds.isEmpty() && request.Varbinds.first().Oid.endsWith(".3"))
            return {};
        return {{Agent.Answer(request).Encode(), 0}};
    });
    QStringList lines{QStringLiteral("old")};
    // The row count is passed in, so no count request is sent; the call fails, yet the rows read
    // before the silent one stay and the prefilled line is gone.
    EXPECT_FALSE(ReadOpRxInputRows(5, QStringLiteral("c"), Agent.Target(), lines));
    EXPECT_EQ(lines, QStringList({"101,201,301,401", "102,202,302,402"}));
    // Row 3 was sent four times (three resends), rows 4 and 5 never.
    EXPECT_EQ(Agent.RequestCount(), 2 + 4);
}

TEST_F(ReadersOnTheWireTest, ReplyWithFewerValuesIsAFailedRow)
{
    FillTable(QStringLiteral("otxDCPowerTable"), {1});
    Agent.SetResponder([this](const TSNMPRec& request, int) -> std::vector<TFakeReply> {
        TSNMPRec reply = Agent.Answer(request);
        reply.Varbinds.removeLast();
        return {{reply.Encode(), 0}};
    });
    QStringList lines;
    // A reply one value short fails the row even though the other values arrived, and none of them
    // is kept.
    EXPECT_FALSE(ReadOtxDCPowerRows(1, QStringLiteral("c"), Agent.Target(), lines));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ReadersOnTheWireTest, CountsOfNothingAndCountsThatAreNotNumbers)
{
    using Collector = bool (*)(const QString&, const QString&, QStringList&);
    const struct
    {
        const char* countTail;
        const char* count; // as the device answers it
        Collector collect;
        bool ok;
    } cases[] = {
        {"9.2.0", "0", CollectDorInputs, true},   // no inputs: an empty list
        {"7.2.0", "0", CollectOtxModules, false}, // a transmitter without module
        {"7.4.0", "0", CollectOtxFans, true},     // genuinely no fans
        {"7.4.0", "x", CollectOtxFans, false},    // a count that is not one
        {"6.6.0", "0", CollectOtdDCPower, true},  // genuinely no supplies
        {"6.6.0", "-3", CollectOtdDCPower, false}, {"6.4.0", "x", CollectOtdFans, true},
        {"11.5.0", "0", CollectOaDCPower, true},
    };
    // Each case stores its count as text, so the collectors must parse it; the same text can
    // succeed for one collector and fail for another.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.countTail) + "=" + c.count);
        Agent.SetValue(EOid(QString::fromLatin1(c.countTail)), QString::fromLatin1(c.count), 0x04);
        // Clearing the log makes the request count below cover only this case's traffic.
        Agent.ClearRequests();
        QStringList lines;
        EXPECT_EQ(c.collect(QStringLiteral("c"), Agent.Target(), lines), c.ok);
        // Whether the call succeeds or not, no rows are read and no lines come back.
        EXPECT_TRUE(lines.isEmpty());
        EXPECT_EQ(Agent.RequestCount(), 1); // the count only
    }
}

TEST_F(ReadersOnTheWireTest, ReceiverSuppliesFollowTheModelWhenNoneAreReported)
{
    SetInt(QStringLiteral("9.6.0"), 0);
    FillTable(QStringLiteral("dorDCPowerTable"), {1, 2});
    Agent.SetValue(devices::ModelOid(), QStringLiteral("DOR-8604"), 0x04);
    QStringList lines;
    // The count is zero in both calls, so only the model differs; with this model a zero count
    // means no supplies: success, no lines.
    EXPECT_TRUE(CollectDorDCPower(QStringLiteral("c"), Agent.Target(), lines));
    EXPECT_TRUE(lines.isEmpty());
    Agent.SetValue(devices::ModelOid(), QStringLiteral("JXN-9924B"), 0x04);
    EXPECT_TRUE(CollectDorDCPower(QStringLiteral("c"), Agent.Target(), lines));
    // With the other model the reader takes one row despite the zero count: row 1, columns 2 to 4.
    // Row 2 is filled but not read.
    EXPECT_EQ(lines, QStringList({"201,301,401"}));
}

TEST_F(ReadersOnTheWireTest, AdminGroupSendsNoSecondRequestWhenTheFirstFails)
{
    // Every send goes unanswered, so the group's first request uses up all its resends.
    Agent.SetResponder([](const TSNMPRec&, int) { return std::vector<TFakeReply>{}; });
    QStringList lines;
    EXPECT_FALSE(ReadCommonAdminGroup(QStringLiteral("c"), Agent.Target(), lines));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(Agent.RequestCount(), 4); // the first request and its three resends
}

TEST_F(ReadersOnTheWireTest, PropertyWalkCutShortKeepsTheRowsBefore)
{
    for (const char* parameter : {"6.3.1.10.1", "6.3.1.10.2"}) {
        for (int column = 1; column <= 8; ++column)
            Agent.SetValue(
                devices::AnalogPropertyCell(column, EOid(QString::fromLatin1(parameter))),
                QString::number(column), 0x02);
    }
    // Get-nexts (request id 2) from the second row on go unanswered. The
    // fixture's agent may take a late request after this body: the count is
    // shared with the responder, not taken from the body.
    const auto getNexts = std::make_shared<int>(0);
    Agent.SetResponder([this, getNexts](const TSNMPRec& request, int) -> std::vector<TFakeReply> {
        // Only get-next PDUs are counted; after the first two, every get-next is dropped, while
        // other requests are still answered.
        if (request.PduType == 0xA1 && ++*getNexts > 2)
            return {};
        return {{Agent.Answer(request).Encode(), 0}};
    });
    TAnalogPropertyTable analog;
    QStringList lines;
    EXPECT_FALSE(analog.ReadAll(QStringLiteral("c"), Agent.Target(), lines));
    // Sixteen lines, two groups of eight, survive even though the walk reports failure.
    EXPECT_EQ(lines.size(), 16);
}

TEST_F(ReadersOnTheWireTest, CountedModuleTableWithoutRowsFailsTheRegistry)
{
    SetInt(QStringLiteral("7.2.0"), 1); // one module said, none in the table
    QStringList lines;
    // A count of one with no rows behind it fails the registry instead of giving an empty one, and
    // it leaves no lines.
    EXPECT_FALSE(ReadModuleRegistry(7, QStringLiteral("c"), {}, 2, Agent.Target(), lines));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ReadersOnTheWireTest, ModuleWalkStopsAtColumnTen)
{
    // Column 10 follows column 1 directly: its OIDs start with the text of
    // column 1 but are not column 1.
    SetInt(QStringLiteral("11.5.0"), 1);
    Agent.SetValue(EOid(QStringLiteral("11.7.1.1.1")), "1", 0x02);
    // The column-10 OID begins with the text of the column-1 OID, so a walk that tested membership
    // by string prefix would take it as a second module.
    Agent.SetValue(EOid(QStringLiteral("11.7.1.10.1")), "9", 0x02);
    QStringList lines;
    EXPECT_TRUE(ReadModuleRegistry(11, QStringLiteral("c"), {}, 2, Agent.Target(), lines));
    // Only one line, made of index, caption and table name; the column-10 value 9 never becomes a
    // module.
    EXPECT_EQ(lines, QStringList({"1,直流电源1;DCPower1,OaDCPowerTable"}));
}

TEST_F(ReadersOnTheWireTest, IdentityKeepsSixValuesDespiteAnErrorButNotFewer)
{
    // The serial number (E.3.1.4.0) is missing: the agent answers noSuchName
    // and echoes all six variables.
    Agent.SetValue(EOid(QStringLiteral("3.1.1.0")), QStringLiteral("dor-1"), 0x04);
    Agent.SetValue(EOid(QStringLiteral("3.1.2.0")), QStringLiteral("Morvane"), 0x04);
    Agent.SetValue(EOid(QStringLiteral("3.1.3.0")), QStringLiteral("DOR-8604"), 0x04);
    // This value is stored as an OID rather than as text, and its line holds the OID as given.
    Agent.SetValue(EOid(QStringLiteral("3.1.18.0")), EOid(QStringLiteral("9")), 0x06);
    Agent.SetValue(EOid(QStringLiteral("3.1.19.0")), QStringLiteral("MV-1"), 0x04);
    TFrmCommonIdent ident;
    QStringList lines{QStringLiteral("old")};
    ASSERT_TRUE(ident.ReadIdent(QStringLiteral("c"), Agent.Target(), lines));
    // Six lines despite the error status, one per requested variable, so each value keeps its
    // fixed position.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.at(2), "DOR-8604");
    EXPECT_EQ(lines.at(4), EOid(QStringLiteral("9"))); // the kind is its last arc
    EXPECT_EQ(lines.at(5), "MV-1");

    Agent.SetResponder(Agent.FewerVarbinds());
    lines = QStringList{QStringLiteral("old")};
    // A reply that lacks a varbind fails the identity read, and the list is emptied rather than
    // left with "old" or a partial set.
    EXPECT_FALSE(ident.ReadIdent(QStringLiteral("c"), Agent.Target(), lines));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ReadersOnTheWireTest, SwitchRegistryNeedsBothTablesAndStopsAtTheFirstEmptyOne)
{
    // A channel but no power supply: the second walk finds nothing.
    Agent.SetValue(EOid(QStringLiteral("15.4.1.1.1")), "1", 0x02);
    Agent.SetValue(EOid(QStringLiteral("15.4.1.2.1")), "-35", 0x02);
    QStringList lines;
    EXPECT_FALSE(ReadModuleRegistry(15, QStringLiteral("c"), {}, 2, Agent.Target(), lines));
    // The channel line read before the empty walk is kept, even though the call fails.
    EXPECT_EQ(lines, QStringList({"1,通道1;oswChannelTable1,oswChannelTable"}));

    // No channel table at all: the power table is never walked.
    Agent.ClearRequests();
    lines.clear();
    EXPECT_FALSE(ReadModuleRegistry(16, QStringLiteral("c"), {}, 2, Agent.Target(), lines));
    EXPECT_TRUE(lines.isEmpty());
    // No recorded request names an OID under 16.7, not even a first get-next.
    for (const TFakeRequest& r : Agent.Requests())
        for (const TSNMPMib& mib : r.Message.Varbinds)
            EXPECT_FALSE(mib.Oid.startsWith(EOid(QStringLiteral("16.7")))) << mib.Oid.toStdString();
}

// Answers every ping but the ones numbered in Silent (counted from 1).
class TPingScript : public IPinger
{
public:
    explicit TPingScript(QList<int> silent) : Silent(std::move(silent)) {}
    // Calls is incremented before the check, so the first ping is number 1 and Silent {2} silences
    // only the second ping.
    bool Ping(const QString&, int) override { return !Silent.contains(++Calls); }

private:
    QList<int> Silent;
    std::atomic<int> Calls{0};
};

TEST_F(ReadersOnTheWireTest, RegistryCountWithoutPingKeepsThePreviousCount)
{
    SetInt(QStringLiteral("7.2.0"), 2);
    FillTable(QStringLiteral("otxModuleTable"), {1, 2});
    SetInt(QStringLiteral("7.4.0"), 1);
    FillTable(QStringLiteral("otxFansTable"), {1});
    SetInt(QStringLiteral("7.6.0"), 0);
    FillTable(QStringLiteral("otxDCPowerTable"), {1});
    {
        // The fans' ping goes unanswered: the count read before (2) stands,
        // so the fans are walked all the same. The supplies say 0: skipped.
        TScopedPinger script(std::make_shared<TPingScript>(QList<int>{2}));
        QStringList lines;
        EXPECT_TRUE(ReadModuleRegistry(7, QStringLiteral("c"), {}, 2, Agent.Target(), lines));
        // Only one fan line, even though the kept count is 2, because the fans table holds a
        // single row.
        EXPECT_EQ(lines, QStringList({"1,光发模块1;Module1,otxModuleTable",
                                      "2,光发模块2;Module2,otxModuleTable",
                                      "1,散热风扇1;Fans1,otxFansTable"}));
    }
    {
        // A first count without ping has no count before it: skipped.
        TScopedPinger script(std::make_shared<TPingScript>(QList<int>{1}));
        QStringList lines;
        EXPECT_TRUE(ReadModuleRegistry(7, QStringLiteral("c"), {}, 2, Agent.Target(), lines));
        // The modules are skipped, the fans count answers, and the supplies still count zero.
        EXPECT_EQ(lines, QStringList({"1,散热风扇1;Fans1,otxFansTable"}));
    }
    {
        // A count that the device does not answer (after its ping) is empty:
        // the next count read without ping is skipped too.
        SetInt(QStringLiteral("7.6.0"), 1);
        // Only the request for the fans count goes unanswered; every other request is answered
        // from the stored values.
        Agent.SetResponder([this](const TSNMPRec& request, int) -> std::vector<TFakeReply> {
            if (!request.Varbinds.isEmpty() &&
                request.Varbinds.first().Oid == EOid(QStringLiteral("7.4.0")))
                return {};
            return {{Agent.Answer(request).Encode(), 0}};
        });
        TScopedPinger script(std::make_shared<TPingScript>(QList<int>{3}));
        QStringList lines;
        EXPECT_TRUE(ReadModuleRegistry(7, QStringLiteral("c"), {}, 2, Agent.Target(), lines));
        // The fans drop out because their count went unanswered, and the supplies because their
        // ping did and the count before them was empty, so the supplies row, now counted 1, is
        // never read.
        EXPECT_EQ(lines, QStringList({"1,光发模块1;Module1,otxModuleTable",
                                      "2,光发模块2;Module2,otxModuleTable"}));
    }
}

TEST_F(ReadersOnTheWireTest, ModuleRegistryOfAKindWithoutTablesAsksNothing)
{
    QStringList lines;
    EXPECT_TRUE(ReadModuleRegistry(3, QStringLiteral("c"), {}, 2, Agent.Target(), lines));
    EXPECT_TRUE(lines.isEmpty());
    // Not even a count is asked for.
    EXPECT_EQ(Agent.RequestCount(), 0);
}

TEST_F(ReadersOnTheWireTest, UnansweredPingSendsNoRequest)
{
    SetInt(QStringLiteral("9.2.0"), 2);
    FillTable(QStringLiteral("opRxInputTable"), {1, 2});
    TScopedPinger silent(std::make_shared<TNeverAnswers>());
    using Collector = bool (*)(const QString&, const QString&, QStringList&);
    // Five collectors from three device families; each must check the ping before its first SNMP
    // request.
    for (Collector collect : {CollectDorInputs, CollectDorDCPower, CollectOtxModules,
                              CollectOaPumps, CollectOaDCPower}) {
        QStringList lines{QStringLiteral("old")};
        EXPECT_FALSE(collect(QStringLiteral("c"), Agent.Target(), lines));
        EXPECT_TRUE(lines.isEmpty());
    }
    // Zero across all five: a silent ping stops every request, counts included, and the prefilled
    // line is still cleared.
    EXPECT_EQ(Agent.RequestCount(), 0);
}

TEST_F(ReadersOnTheWireTest, PropertyRowWhoseGetFailsIsSkippedAndTheWalkGoesOn)
{
    for (const char* parameter : {"6.3.1.10.1", "6.3.1.10.2", "6.3.1.10.3"}) {
        const QString p = EOid(QString::fromLatin1(parameter));
        // Column 1 holds the parameter OID itself, so each group of lines starts with the
        // parameter it belongs to.
        Agent.SetValue(devices::AnalogPropertyCell(1, p), p, 0x06); // column 1: the parameter
        for (int column = 2; column <= 8; ++column)
            Agent.SetValue(devices::AnalogPropertyCell(column, p), QString::number(column), 0x02);
    }
    // The row of the second parameter never answers its GetRequest.
    const QString second = devices::AnalogPropertyCell(1, EOid(QStringLiteral("6.3.1.10.2")));
    // Only the GetRequest for row 2 is dropped; get-nexts are still answered, so the walk can pass
    // row 2 and reach row 3.
    Agent.SetResponder([this, second](const TSNMPRec& request, int) -> std::vector<TFakeReply> {
        if (request.PduType == 0xA0 && !request.Varbinds.isEmpty() &&
            request.Varbinds.first().Oid == second)
            return {};
        return {{Agent.Answer(request).Encode(), 0}};
    });
    TAnalogPropertyTable analog;
    QStringList lines;
    // Success although one row failed: that row is skipped instead of ending the walk.
    EXPECT_TRUE(analog.ReadAll(QStringLiteral("c"), Agent.Target(), lines));
    ASSERT_EQ(lines.size(), 16); // whole groups of eight: rows 1 and 3
    EXPECT_EQ(lines.at(0), EOid(QStringLiteral("6.3.1.10.1")));
    // Index 8 starts the second group and names parameter 3, so row 3 follows row 1 with nothing
    // from row 2 between them.
    EXPECT_EQ(lines.at(8), EOid(QStringLiteral("6.3.1.10.3")));
}

TEST(DeviceCounts, TrimmedNumbersCappedAtTheDeviceRowLimit)
{
    const struct
    {
        const char* text;
        int rows;
    } cases[] = {{" 3 ", 3},
                 {"0", 0},
                 {"", -1},
                 {"abc", -1},
                 {"4096", 4096},
                 {"100000", 4096},
                 {"99999999999", 4096},
                 {"-5", -5}};
    // Text is trimmed, blank or non-numeric text gives -1, negative numbers pass through, and
    // anything above 4096 becomes 4096, including 99999999999, which does not fit a 32-bit int.
    for (const auto& c : cases)
        EXPECT_EQ(devices::DeviceCountFromText(QString::fromLatin1(c.text)), c.rows) << c.text;
}

TEST(DeviceCounts, SlotMaskRowsLastDigitFirst)
{
    EXPECT_EQ(devices::RowsFromMask(1), QList<int>({1}));
    EXPECT_EQ(devices::RowsFromMask(5), QList<int>({1, 3}));
    // Bit i, counted from the lowest, is row i + 1, in rising order: 6 is binary 110, so rows 2
    // and 3; zero and negative masks give no rows.
    EXPECT_EQ(devices::RowsFromMask(6), QList<int>({2, 3}));
    EXPECT_EQ(devices::RowsFromMask(10), QList<int>({2, 4}));
    EXPECT_TRUE(devices::RowsFromMask(0).isEmpty());
    EXPECT_TRUE(devices::RowsFromMask(-1).isEmpty());
}

TEST(DeviceCounts, CountedReaderWithoutRowsSendsNothing)
{
    QStringList lines{QStringLiteral("old")};
    // This is not a fixture test, so nothing records requests; it shows only that a zero count
    // returns false and clears the list.
    EXPECT_FALSE(ReadOtxFansRows(0, QStringLiteral("c"), QStringLiteral("127.0.0.1:9"), lines));
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace
