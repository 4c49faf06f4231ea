// Registering simulated devices into a fresh station database: the
// registration job reads each device behind the wait window, the write
// sequence stores it in one transaction, and a failure leaves nothing.
#include "core/base/convert.h"
#include "core/base/globals.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/jobs/jobthreads.h"
#include "core/jobs/registration.h"
#include "core/jobs/statementlines.h"
#include "jobsim.h"

namespace {

// Every table a registration writes.
const QStringList RegistrationTables{"Devicestation",
                                     "moduleinfo",
                                     "commonAgentTrapTable",
                                     "commonMulticastAddressTb",
                                     "analogPropertyTb",
                                     "discretePropertyTb",
                                     "HEBase"};

// Fixture that walks the registration form's path: ReadIdentity fills RegDevice from the identity
// job, ReadForRegistration runs the table reads from RegDevice, and RowsFromJob turns the global
// lists those reads filled into the input of WriteRegistration.
class RegistrationTest : public JobSimTest
{
protected:
    void SetUp() override
    {
        // ThreadInfo and RegDevice are globals that outlive a test, so step flags or device fields
        // left by an earlier test are wiped before this one runs.
        JobSimTest::SetUp();
        ThreadInfo = TThreadInfo{};
        RegDevice = TDeviceNode{};
    }

    // Each result row comes back as one string with its columns joined by '|', which is what the
    // expected values below are written against.
    QStringList Rows(const QString& sql, const QVariantList& params = {})
    {
        return QueryRows(sql, params);
    }
    int Count(const QString& table, qint64 station)
    {
        // Devicestation is keyed by its own id and every other table by StationID, so
        // Count("moduleinfo", 5) asks for the rows where StationID = 5.
        const QString key = table == "Devicestation" ? "id" : "StationID";
        // An empty result gives an empty string from value(0), and toInt() turns that into 0.
        return Rows("select count(*) from " + table + " where " + key + " = ?", {station})
            .value(0)
            .toInt();
    }
    // Every row of every registration table.
    QStringList Snapshot()
    {
        QStringList all;
        // Each table's name is placed before its rows, so a row that appears, vanishes or changes
        // in any registration table changes the snapshot.
        for (const QString& t : RegistrationTables)
            all << t << Rows("select * from " + t);
        return all;
    }

    // Identity check as the registration form runs it, then RegDevice from it.
    bool ReadIdentity(const QString& device, int mode)
    {
        ThreadInfo.Community = device;
        ThreadInfo.Host = Host();
        ThreadInfo.Mode = mode;
        // Only the identity step is flagged, and this job must yield exactly six identity lines or
        // the check fails.
        ThreadInfo.Step(StepIdent) = 1;
        RunRegThread(QString());
        if (!JobResult || IdentList.size() != 6)
            return false;
        RegDevice.IP = Host();
        // The device name is also the simulator's community, and it is kept as Mac so that
        // ReadForRegistration can send it back as the community.
        RegDevice.Mac = device;
        RegDevice.ModeText = QString::number(mode);
        RegDevice.Manufacturer = CleanText(IdentList[1]);
        RegDevice.Model = CleanText(IdentList[2]);
        RegDevice.Name = device + " at the hill";
        const QString type = CleanText(IdentList[4]);
        // The kind is the number after the last '.' of the type, so "a.b.7" gives 7; a type with
        // no '.' is read whole, and text that is not a number gives -1.
        RegDevice.SortIndex =
            std::int16_t(StrToIntDefTrim(type.mid(type.lastIndexOf('.') + 1), -1));
        RegDevice.DevIdStr = CleanText(IdentList[0]);
        return true;
    }

    // The registration reads; true when the job succeeded.
    bool ReadForRegistration(int mode)
    {
        ThreadInfo.SortIndex = RegDevice.SortIndex;
        // Mac carries the device name, which the simulator uses as the community.
        ThreadInfo.Community = RegDevice.Mac;
        ThreadInfo.Model = RegDevice.Model;
        ThreadInfo.Host = RegDevice.IP;
        ThreadInfo.Mode = mode;
        // The four table reads needed for every registration, flagged together for one job.
        for (int step : {StepModules, StepTrapTable, StepAnalogRows, StepDiscreteRows})
            ThreadInfo.Step(step) = 1;
        // Only mode 1 reads multicast addresses, and RowsFromJob uses MulticastList only in that
        // mode.
        if (mode == 1)
            ThreadInfo.Step(StepMulticast) = 1;
        RunRegThread(QString());
        return JobResult;
    }

    // Address and sub area are fixed values, so later checks can expect "Hill road 3" in the
    // stored rows.
    TRegistrationRows RowsFromJob(int mode)
    {
        TRegistrationRows rows;
        rows.Address = "Hill road 3";
        rows.SubAreaId = 1;
        rows.Mode = mode;
        rows.ModuleLines = ModuleList;
        rows.TrapLines = TrapTableList;
        rows.MulticastLines = mode == 1 ? MulticastList : QStringList();
        rows.AnalogLines = AnalogPropertyList;
        rows.DiscreteLines = DiscretePropertyList;
        return rows;
    }
};

// One device family with its mode, the kind it must report, the Devtype it must store, and the row
// counts expected in each table.
struct FamilyCase
{
    const char* device;
    int mode;
    int kind;
    int devtype;
    int modules;
    int traps;
    int multicast;
    int analogInModules;   // analog rows that found their module
    int analogDeviceLevel; // analog rows with module id -99
    int discrete;
};

TEST_F(RegistrationTest, EveryLiveFamilyRegistersItsRows)
{
    // For example, "otx" in mode 2 must report kind 7, store Devtype 8 and write six modules, two
    // traps, no multicast, 9 analog rows tied to modules plus 1 device-level row, and one discrete
    // row.
    const FamilyCase cases[] = {
        {"otd", 2, 6, 2, 5, 2, 0, 7, 1, 2},
        {"otx", 2, 7, 8, 6, 2, 0, 9, 1, 1},
        {"dor", 1, 9, 3, 6, 2, 2, 5, 1, 2},
        {"oa", 2, 11, 6, 4, 2, 0, 5, 3, 0},
        // The switches' tables are not described in mibp until the main window
        // writes their rows, so their property rows find no module.
        {"osw", 2, 15, 9, 3, 2, 0, 0, 2, 0},
        {"rfsw", 2, 16, 10, 3, 1, 0, 0, 1, 0},
    };
    for (const FamilyCase& c : cases) {
        // All families register into the same database one after another, so the trace names the
        // family behind a failure, and each count is filtered by that family's DeviceId.
        SCOPED_TRACE(c.device);
        ASSERT_TRUE(ReadIdentity(c.device, c.mode));
        ASSERT_EQ(RegDevice.SortIndex, c.kind);
        ASSERT_TRUE(ReadForRegistration(c.mode));
        const TRegistrationResult r = WriteRegistration(DMConnect->connHFC, RowsFromJob(c.mode));
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();

        // The fields are listed in the order of the select below, and del must be "0" for a fresh
        // row.
        const QString expected = QStringList{QString::number(c.kind),
                                             QString::number(c.devtype),
                                             Host(),
                                             c.device,
                                             RegDevice.Name,
                                             RegDevice.Model,
                                             QString::number(c.mode),
                                             RegDevice.DevIdStr,
                                             "0"}
                                     .join('|');
        EXPECT_EQ(Rows("select SORT_INDEX, Devtype, ip, mac, name, model, mode, devidstr, del "
                       "from Devicestation where id = ?",
                       {r.DeviceId}),
                  QStringList{expected});
        EXPECT_FALSE(RegDevice.DevIdStr.isEmpty());
        EXPECT_EQ(Count("moduleinfo", r.DeviceId), c.modules);
        EXPECT_EQ(Count("commonAgentTrapTable", r.DeviceId), c.traps);
        EXPECT_EQ(Count("commonMulticastAddressTb", r.DeviceId), c.multicast);
        // Counts the analog rows whose MODULEID matches a module of the same station.
        EXPECT_EQ(Rows("select count(*) from analogPropertyTb a, moduleinfo m where "
                       "a.StationID = ? and m.ID = a.MODULEID and m.StationID = a.StationID",
                       {r.DeviceId}),
                  QStringList{QString::number(c.analogInModules)});
        EXPECT_EQ(Rows("select count(*) from analogPropertyTb where StationID = ? and "
                       "MODULEID = -99",
                       {r.DeviceId}),
                  QStringList{QString::number(c.analogDeviceLevel)});
        // The total must equal the joined rows plus the -99 rows, so no analog row may point at
        // any other module id.
        EXPECT_EQ(Count("analogPropertyTb", r.DeviceId), c.analogInModules + c.analogDeviceLevel);
        EXPECT_EQ(Count("discretePropertyTb", r.DeviceId), c.discrete);
    }
}

TEST_F(RegistrationTest, RowsCarryWhatTheDeviceReported)
{
    ASSERT_TRUE(ReadIdentity("dor", 1));
    ASSERT_TRUE(ReadForRegistration(1));
    TRegistrationRows rows = RowsFromJob(1);
    // With HeadEnd set, the write also stores an HEBase row, which is checked at the end using the
    // device IP as its name.
    rows.HeadEnd = true;
    rows.HeadEndIP = RegDevice.IP;
    rows.HeadEndName = RegDevice.IP;
    rows.HeadEndAddress = rows.Address;
    const TRegistrationResult r = WriteRegistration(DMConnect->connHFC, rows);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    const QString id = QString::number(r.DeviceId);
    // The row with the lowest ID is the first module written.
    EXPECT_EQ(Rows("select mdINDEX, mdname, mdnamee, tablename from moduleinfo where StationID = ? "
                   "order by ID limit 1",
                   {r.DeviceId}),
              QStringList{"1|下行光收模块1|opRxInputTable1|opRxInputTable"});
    EXPECT_EQ(Rows("select commonAgentTrapIndex, commonAgentTrapIP, commonAgentTrapCommunity, "
                   "commonAgentTrapStatus from commonAgentTrapTable where stationid = ?",
                   {r.DeviceId}),
              (QStringList{"1|192.168.10.2|public|1", "2|192.168.10.3|public|2"}));
    EXPECT_EQ(Rows("select commonMulticastAddressNumber from commonMulticastAddressTb where "
                   "stationid = ? order by commonMulticastAddressIndex",
                   {r.DeviceId}),
              (QStringList{"01005E000001", "01005E0000FB"}));
    // Optical input 2's power thresholds belong to input module 2.
    EXPECT_EQ(Rows("select a.alarmEnable, a.analogAlarmHIHI, a.analogAlarmLOLO, m.mdINDEX, "
                   "m.tablename from analogPropertyTb a join moduleinfo m on m.ID = a.MODULEID "
                   "where a.StationID = ? and a.analogParameterOID = ?",
                   {r.DeviceId, "1.3.6.1.4.1.39652.1.9.3.1.2.2"}),
              QStringList{"1111|25|1|2|opRxInputTable"});
    // Ordered by parameter OID, so the two discrete rows appear in a fixed order, tied to modules
    // 1 and 2.
    EXPECT_EQ(Rows("select discreteAlarmValue, discreAlarmEnable, m.mdINDEX from "
                   "discretePropertyTb d join moduleinfo m on m.ID = d.MODULEID where "
                   "d.StationID = ? order by d.discreteParameterOID",
                   {r.DeviceId}),
              (QStringList{"2|1|1", "2|2|2"}));
    EXPECT_EQ(Rows("select name, IP, address, del from HEBase"),
              QStringList{RegDevice.IP + "|" + RegDevice.IP + "|Hill road 3|0"});
}

// RegDevice is filled by hand instead of by ReadIdentity, so the write runs with a kind of -2 and
// nothing from the table reads.
TEST_F(RegistrationTest, DeviceThatAnswersNoCommonTablesIsWrittenAlone)
{
    // Kind -2 is written even when its registration reads fail; only what
    // they completed is used, here nothing.
    RegDevice.IP = Host();
    RegDevice.Mac = "vandrel";
    RegDevice.SortIndex = -2;
    RegDevice.Model = "Vandrel 6800";
    RegDevice.Name = "head transmitter";
    // The reads fail, but ModuleList staying empty shows that nothing partial was gathered.
    EXPECT_FALSE(ReadForRegistration(2));
    EXPECT_TRUE(ModuleList.isEmpty());
    TRegistrationRows rows;
    rows.SubAreaId = 1;
    const TRegistrationResult r = WriteRegistration(DMConnect->connHFC, rows);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    // Kind -2 is expected to be stored with Devtype 11.
    EXPECT_EQ(Rows("select Devtype, model from Devicestation where id = ?", {r.DeviceId}),
              QStringList{"11|Vandrel 6800"});
    // mid(1, 5) covers moduleinfo through discretePropertyTb and leaves out Devicestation and
    // HEBase.
    for (const QString& t : RegistrationTables.mid(1, 5))
        EXPECT_EQ(Count(t, r.DeviceId), 0) << t.toStdString();
}

TEST_F(RegistrationTest, FailedStepLeavesTheDatabaseAsBefore)
{
    ASSERT_TRUE(ReadIdentity("otx", 2));
    ASSERT_TRUE(ReadForRegistration(2));
    const TRegistrationRows good = RowsFromJob(2);
    // A first registration that succeeds puts rows in place, so a rollback that removed too much
    // would also change the snapshot.
    ASSERT_TRUE(WriteRegistration(DMConnect->connHFC, good).Ok); // something to keep
    const QStringList before = Snapshot();

    // A builder that fails (a parameter OID the device garbled).
    TRegistrationRows badDiscrete = good;
    // Each bad case starts from a copy of the good rows and damages exactly one input.
    badDiscrete.DiscreteLines[0] = "garbled";
    TRegistrationResult r = WriteRegistration(DMConnect->connHFC, badDiscrete);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.FailedStep, TRegistrationStep::Discrete);
    EXPECT_EQ(Snapshot(), before);

    TRegistrationRows badAnalog = good;
    // Replacing one analog line makes the analog builder fail, and the failure must be reported as
    // the Analog step.
    badAnalog.AnalogLines[8 * 3] = "12";
    r = WriteRegistration(DMConnect->connHFC, badAnalog);
    EXPECT_EQ(r.FailedStep, TRegistrationStep::Analog);
    EXPECT_EQ(Snapshot(), before);

    // A module line without its fields.
    TRegistrationRows badModule = good;
    // A module line with only its first field is not caught by any builder, so the failure is
    // reported as the Write step.
    badModule.ModuleLines << "7";
    r = WriteRegistration(DMConnect->connHFC, badModule);
    EXPECT_EQ(r.FailedStep, TRegistrationStep::Write);
    EXPECT_EQ(Snapshot(), before);

    // A statement the engine refuses, the last one of the sequence.
    TQuery q;
    // The trigger aborts every insert into discretePropertyTb, the last table the sequence writes,
    // so every earlier insert must be rolled back.
    ASSERT_TRUE(ExcuteQuery(q,
                            "create trigger no_fans before insert on discretePropertyTb begin "
                            "select raise(abort, 'no discrete rows today'); end",
                            false));
    r = WriteRegistration(DMConnect->connHFC, good);
    EXPECT_EQ(r.FailedStep, TRegistrationStep::Write);
    // The engine's own message must come through in r.Error.
    EXPECT_TRUE(r.Error.contains("no discrete rows today")) << r.Error.toStdString();
    EXPECT_EQ(Snapshot(), before);
    // After the failure the connection must have no transaction left open.
    EXPECT_FALSE(DMConnect->connHFC.InTransaction());
}

TEST_F(RegistrationTest, RenewalOnTheJobThreadKeepsModuleIds)
{
    ASSERT_TRUE(ReadIdentity("otx", 2));
    ASSERT_TRUE(ReadForRegistration(2));
    const TRegistrationResult r = WriteRegistration(DMConnect->connHFC, RowsFromJob(2));
    ASSERT_TRUE(r.Ok);
    const QString select = "select analogParameterOID, alarmEnable, analogAlarmHIHI, MODULEID "
                           "from analogPropertyTb where StationID = ? order by analogParameterOID";
    const QString selectDiscrete = "select discreteParameterOID, discreteAlarmValue, "
                                   "discreAlarmEnable, MODULEID from discretePropertyTb where "
                                   "StationID = ?";
    const QStringList analog = Rows(select, {r.DeviceId});
    const QStringList discrete = Rows(selectDiscrete, {r.DeviceId});
    // Ten analog rows, matching the nine module rows plus one device-level row expected for otx.
    ASSERT_EQ(analog.size(), 10);

    // The device modification: read again, then build the renewal statements
    // on the job thread (its own connection), twice in a row.
    ThreadInfo.DeviceId = int(r.DeviceId);
    // Two rounds show that each job replaces RegisterSqlList instead of adding to it; its size
    // stays 12 both times.
    for (int round = 0; round < 2; ++round) {
        for (int step : {StepAnalogRows, StepDiscreteRows, StepAnalogSql, StepDiscreteSql})
            ThreadInfo.Step(step) = 1;
        RunRegThread("renewing");
        ASSERT_TRUE(JobResult);
        // One delete, ten analog rows, one discrete update: this job's only.
        EXPECT_EQ(RegisterSqlList.size(), 12);
    }
    {
        // The statements run inside one transaction on the main connection, and Commit must
        // succeed.
        DbTransaction t(DMConnect->connHFC);
        ExecuteStatementLines(DMConnect->connHFC, RegisterSqlList);
        ASSERT_TRUE(t.Commit());
    }
    // Identical rows, MODULEID included, show that renewing kept the same module ids and alarm
    // values.
    EXPECT_EQ(Rows(select, {r.DeviceId}), analog);
    EXPECT_EQ(Rows(selectDiscrete, {r.DeviceId}), discrete);
}

} // namespace
