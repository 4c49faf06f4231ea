// Registration of a generic device from its OID library file and the lookup
// of its values: a simulated device (snmpsimd), a fresh station database and
// libraries written by the tests into the station's miblib folder.
#include "core/base/globals.h"
#include "core/db/queries.h"
#include "core/generic/genericdevice.h"
#include "core/generic/genericthreads.h"
#include "core/generic/miblib.h"
#include "tests/core/generic/oidlibwriter.h"
#include "tests/core/generic/scriptedagent.h"
#include "tests/support/agentprocess.h"
#include "tests/support/dbfixture.h"
#include "tests/support/fakeagent.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests registration and lookup of a generic device end to end. Library writes an OID library into
// the miblib folder. RegisterGenericDevice or a TregThread reads it, walks table columns through
// an IOidAgent, and stores oidlist and othdevlist rows; LookupGenericValues or a TgetothThread
// then fills in the values. One SNMP simulator serves the whole suite, with a short request
// time-out set through the environment, and DbTest gives each test a fresh database. Watch and
// Completion capture a thread's finish callback, while TScriptedAgent and TFakeAgent stand in for
// devices that misbehave or stay silent.
const QString Base = "1.3.6.1.4.1.39652.9.";
const QString Community = "generic"; // the data file's name

// The simulated device: three scalars, a table whose columns .2 and .20
// hold three rows each, and a table without rows.
std::vector<TLibEntry> DeviceLibrary()
{
    // Names split on "|" into device, group and object. With Multiply "no" the scale is stored
    // inverted, so Scale 10 becomes 0.1 in the stored rows, while Level's "yes" keeps 2 and an
    // entry without a scale gets 1.
    return {
        {.Name = QString::fromUtf8("dev|status|温度"),
         .Oid = Base + "1.1.0",
         .Units = "C",
         .Scale = "10",
         .Multiply = "no"},
        {.Name = "dev|status|Name", .Oid = Base + "1.2.0", .Units = "#", .Multiply = "yes"},
        {.Name = "dev|status|Level",
         .Oid = Base + "1.3.0",
         .Units = "dBm",
         .Scale = "2",
         .Multiply = "yes"},
        {.Name = "dev|ports|Port name", .Oid = Base + "2.1.2", .Kind = "mkTable", .Units = "#"},
        {.Name = "dev|ports|Port level",
         .Oid = Base + "2.1.20",
         .Kind = "mkTable",
         .Units = "dBuV",
         .Scale = "10",
         .Multiply = "no"},
        {.Name = "dev|spare|Spare", .Oid = Base + "3.1.2", .Kind = "mkTable"},
    };
}

// One stored oidlist row as Rows reads it: Group comes from gpindex, Column from col, Index from
// _index, Position from xmlindex and Value from dspvalue.
struct Row
{
    QString Name;
    int Group, Column, Index, Position;
    QString Oid;
    double Scale;
    QString Value;
};

class GenericDevice : public DbTest
{
protected:
    static void SetUpTestSuite()
    {
        DbTest::SetUpTestSuite();
        // This is set before any agent or thread exists, so every SNMP request in the suite gives
        // up after 400 ms and tests with silent devices stay short.
        qputenv("HALVEX_SNMP_TIMEOUT_MS", "400");
        // The simulator is created once and answers from the recorded data file for every test in
        // the suite.
        Sim = std::make_unique<SnmpSimulator>("tests/data/generic/generic.snmprec");
    }
    static void TearDownTestSuite()
    {
        Sim.reset();
        qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
        DbTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        DbTest::SetUp();
        // A simulator that failed to start fails each test at once with its error, instead of
        // every request timing out later.
        ASSERT_TRUE(Sim && Sim->Ready()) << (Sim ? Sim->Error() : QString()).toStdString();
        LocalIP = "0.0.0.0";
        // The miblib folder must exist before Library writes into it.
        ASSERT_TRUE(QDir(Home()).mkpath("miblib"));
    }
    void TearDown() override
    {
        OtherDeviceName.clear();
        DbTest::TearDown();
    }

    static QString Host() { return Sim->Target(); }

    QString Library(const QString& model, const std::vector<TLibEntry>& entries,
                    const QString& version = "1")
    {
        // MibLibraryFile turns a model name into Home/miblib/<model>.oidlib, as the last check of
        // RefusedLibrariesWriteNothing shows.
        const QString path = MibLibraryFile(model);
        EXPECT_TRUE(WriteLibrary(path, entries, version)) << path.toStdString();
        return path;
    }
    // A library file that is no XML (as an encrypted one is not).
    QString Garbage(const QString& model)
    {
        const QString path = MibLibraryFile(model);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The leading control bytes keep the file from parsing as XML, which registration reports
        // as a format error.
        f.write("\x01\x02 sealed");
        return path;
    }

    TGenericRegistration Device(const QString& library, const QString& name = "gen-1")
    {
        // The fields go in the order device name, library path, host, community.
        return {name, library, Host(), Community};
    }

    // The device's oidlist rows in stored order.
    std::vector<Row> Rows(const QString& device = "gen-1")
    {
        DataSet ds;
        // Sorting by xmlindex, then _index, gives library order, then row order within each table
        // column.
        EXPECT_TRUE(OpenDataSet(ds,
                                SqlStatement("select * from oidlist where device = ? "
                                             "order by xmlindex, _index",
                                             {device}),
                                false));
        std::vector<Row> rows;
        for (ds.First(); !ds.Eof(); ds.Next())
            rows.push_back({ds.Text("name"), ds.Int("gpindex"), ds.Int("col"), ds.Int("_index"),
                            ds.Int("xmlindex"), ds.Text("oid"), ds.Float("scale"),
                            ds.Text("dspvalue")});
        return rows;
    }
    int Count(const QString& table)
    {
        DataSet ds;
        EXPECT_TRUE(OpenDataSet(ds, "select count(*) as n from " + table, false));
        return ds.Int("n");
    }
    QStringList DeviceRows()
    {
        DataSet ds;
        EXPECT_TRUE(
            OpenDataSet(ds, "select devname, ip, mac from othdevlist order by devname", false));
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out << ds.Text("devname") + " " + ds.Text("ip") + " " + ds.Text("mac");
        return out;
    }

    // Waits for a thread's completion on this (the user-interface) thread.
    struct Completion
    {
        bool Called = false;
        // The value 99 is neither 0 nor -1, so a result that was never set stands out in the
        // failure output.
        int Code = 99;
        QString Text;
        bool OnUiThread = false;
        QObject Receiver; // a completion that comes too late is dropped with it
    };
    static void Watch(TGenericThread& thread, Completion& c)
    {
        // Passing the receiver ties delivery to c's lifetime. OnUiThread records whether the
        // callback ran on the application thread rather than on the worker.
        thread.SetOnFinished(
            [&c](int code, const QString& text) {
                c.Called = true;
                c.Code = code;
                c.Text = text;
                c.OnUiThread = QThread::currentThread() == qApp->thread();
            },
            &c.Receiver);
    }
    static bool WaitFor(const Completion& c, int ms = 10000)
    {
        // qWaitFor keeps the event loop turning, which is what lets a completion queued to this
        // thread run.
        return QTest::qWaitFor([&c] { return c.Called; }, ms);
    }

    // An inline static member keeps one simulator alive across all tests of the suite.
    static inline std::unique_ptr<SnmpSimulator> Sim;
};

TEST_F(GenericDevice, RegistersStoresAndReadsTheSimulatedDevice)
{
    Completion registered;
    // The thread is on the heap so that reset destroys it at a chosen point, before the database
    // is read.
    auto reg = std::make_unique<TregThread>();
    reg->DeviceName = "gen-1";
    reg->LibraryFile = Library("NodeX", DeviceLibrary());
    reg->Host = Host();
    reg->Community = Community;
    Watch(*reg, registered);
    reg->Resume();
    ASSERT_TRUE(WaitFor(registered));
    EXPECT_EQ(registered.Code, 0) << reg->ErrorText().toStdString();
    EXPECT_EQ(registered.Text, "finnished");
    EXPECT_TRUE(registered.OnUiThread);
    reg.reset();

    // A table column is stored as an Index 0 row for the column OID, plus one row for each
    // instance the walk finds; scalars have only Index 0. Column numbering starts again at 1 in
    // each group.
    const std::vector<Row> rows = Rows();
    const QString temp = QString::fromUtf8("温度");
    const std::vector<Row> expected = {
        {temp, 1, 1, 0, 0, Base + "1.1.0", 0.1, ""},
        {"Name", 1, 2, 0, 1, Base + "1.2.0", 1, ""},
        {"Level", 1, 3, 0, 2, Base + "1.3.0", 2, ""},
        {"Port name", 2, 1, 0, 3, Base + "2.1.2", 1, ""},
        {"Port name", 2, 1, 1, 3, Base + "2.1.2.1", 1, ""},
        {"Port name", 2, 1, 2, 3, Base + "2.1.2.2", 1, ""},
        {"Port name", 2, 1, 3, 3, Base + "2.1.2.3", 1, ""}, // not the .20 rows
        {"Port level", 2, 2, 0, 4, Base + "2.1.20", 0.1, ""},
        {"Port level", 2, 2, 1, 4, Base + "2.1.20.1", 0.1, ""},
        {"Port level", 2, 2, 2, 4, Base + "2.1.20.2", 0.1, ""},
        {"Port level", 2, 2, 3, 4, Base + "2.1.20.3", 0.1, ""},
        {"Spare", 3, 1, 0, 5, Base + "3.1.2", 1, ""}, // a table without rows
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].Name, expected[i].Name);
        EXPECT_EQ(rows[i].Group, expected[i].Group);
        EXPECT_EQ(rows[i].Column, expected[i].Column);
        EXPECT_EQ(rows[i].Index, expected[i].Index);
        EXPECT_EQ(rows[i].Position, expected[i].Position);
        EXPECT_EQ(rows[i].Oid, expected[i].Oid);
        EXPECT_DOUBLE_EQ(rows[i].Scale, expected[i].Scale);
    }
    // There is one othdevlist row: the name, the simulator's address, and the community, stored in
    // the mac column.
    EXPECT_EQ(DeviceRows(), QStringList({"gen-1 " + Host() + " generic"}));

    Completion looked;
    auto get = std::make_unique<TgetothThread>();
    get->DeviceName = "gen-1";
    Watch(*get, looked);
    get->Resume();
    ASSERT_TRUE(WaitFor(looked));
    EXPECT_EQ(looked.Code, 0) << get->ErrorText().toStdString();
    EXPECT_EQ(looked.Text, "successful");
    EXPECT_TRUE(looked.OnUiThread);
    // The lookup hands back the host and community it read from the device row.
    EXPECT_EQ(get->Host, Host());
    EXPECT_EQ(get->Community, Community);
    get.reset();

    // What the main window shows: the rows read back, sorted.
    toidlist list;
    list.DeviceName = "gen-1";
    // The rows are read through the same connection that registration wrote through.
    list.LoadFromDB(DMConnect->connoth);
    list.Sort();
    QStringList shown;
    for (int i = 0; i < list.Count(); ++i)
        if (!list.Item(i)->IsTableColumn())
            shown << list.Name(i) + "=" + ValueText(*list.Item(i));
    // The stored 250 for the temperature with scale 0.1 shows as "25 C"; "#" units show as nothing
    // after the space.
    EXPECT_EQ(shown,
              QStringList({temp + "=25 C", "Name=node-7 ", "Level=-24 dBm", "Port name=port-a ",
                           "Port name=port-b ", "Port name=port-c ", "Port level=45.5 dBuV",
                           "Port level=46 dBuV", "Port level=0 dBuV"}));
}

TEST_F(GenericDevice, GroupsFollowRunsOfGroupTexts)
{
    // The scripted agent has an empty MIB and there are no table entries, so only the numbering of
    // groups and columns is under test.
    TScriptedAgent agent;
    // The group texts run empty, empty, one, two, one, one.
    const QString lib = Library("groups", {{.Name = "a||x", .Oid = "1.1.0"},
                                           {.Name = "a||y", .Oid = "1.2.0"},
                                           {.Name = "a|one|z", .Oid = "1.3.0"},
                                           {.Name = "a|two|z", .Oid = "1.4.0"},
                                           {.Name = "a|one|w", .Oid = "1.5.0"},
                                           {.Name = "a|one|v", .Oid = "1.6.0"}});
    toidlist entries;
    QString error;
    // BuildGenericEntries fills an in-memory list only; it is given no database connection.
    ASSERT_TRUE(BuildGenericEntries(Device(lib), agent, entries, error)) << error.toStdString();
    QStringList numbers;
    for (int i = 0; i < entries.Count(); ++i)
        numbers << QString("%1/%2").arg(entries.Item(i)->GroupIndex).arg(entries.Item(i)->Column);
    // An empty group text at the start is group 0; "one" after "two" is a
    // new group.
    EXPECT_EQ(numbers.join(' '), "0/1 0/2 1/1 2/1 3/1 3/2");
    EXPECT_EQ(agent.Nexts, 0); // no table, no walk
}

TEST_F(GenericDevice, RefusedLibrariesWriteNothing)
{
    // A registration already there must survive every refused attempt.
    QString error;
    TSnmpOidAgent snmp;
    // A first registration through the simulator sets the baseline that every refused attempt
    // below must leave unchanged.
    ASSERT_TRUE(RegisterGenericDevice(Device(Library("good", DeviceLibrary())), snmp,
                                      DMConnect->connoth, error))
        << error.toStdString();
    const size_t before = Rows().size();

    QDir(Home()).mkpath("elsewhere");
    // Both files are valid libraries, placed where registration must not accept them: outside
    // miblib, and with another suffix.
    WriteLibrary(Home() + "elsewhere/outside.oidlib", DeviceLibrary());
    WriteLibrary(Home() + "miblib/model.xml", DeviceLibrary());
    struct Case
    {
        const char* What;
        QString Path;
        const char* Message;
    };
    // Bad paths, missing files, bad format and empty libraries are each refused before any
    // get-next is sent and before any row is written.
    const std::vector<Case> cases = {
        {"outside miblib", Home() + "elsewhere/outside.oidlib", "无效"},
        {"climbing out", Home() + "miblib/../elsewhere/outside.oidlib", "无效"},
        {"not .oidlib", Home() + "miblib/model.xml", "无效"},
        {"empty model", Home() + "miblib/.oidlib", "无效"},
        {"missing", MibLibraryFile("absent"), "不存在"},
        {"not a library", Garbage("sealed"), "格式错误"},
        {"no entries", Library("empty", {}), "没有可用的条目"},
    };
    for (const Case& c : cases) {
        // A fresh agent for each case means Nexts counts only that attempt.
        TScriptedAgent agent;
        QString why;
        EXPECT_FALSE(RegisterGenericDevice(Device(c.Path), agent, DMConnect->connoth, why))
            << c.What;
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.Message)))
            << c.What << ": " << why.toStdString();
        EXPECT_EQ(agent.Nexts, 0) << c.What;
        EXPECT_EQ(Rows().size(), before) << c.What;
        // Only the baseline device row remains.
        EXPECT_EQ(Count("othdevlist"), 1) << c.What;
    }

    // Model names from the form cannot leave the folder either.
    for (const char* model : {"", "  ", "../x", "a/b", "a\\b", "..", "."}) {
        QString why;
        // Blank names, names with separators, and dot segments give an empty path and an
        // explanation in why.
        EXPECT_TRUE(MibLibraryFile(model, &why).isEmpty()) << model;
        EXPECT_TRUE(why.contains(QString::fromUtf8("无效"))) << model;
    }
    // The model name is trimmed and the suffix is added.
    EXPECT_EQ(MibLibraryFile(" NodeX "), Home() + "miblib/NodeX.oidlib");
}

TEST_F(GenericDevice, LibraryFolderListsModels)
{
    // With no folder at all, the result is an empty model list rather than an error.
    ASSERT_TRUE(QDir(Home() + "miblib").removeRecursively());
    EXPECT_TRUE(MibLibraryModels().isEmpty());
    QDir(Home()).mkpath("MibLib"); // the folder in another case
    // Only the .oidlib suffix counts, in any letter case; c.xml and the .bak copy are not models.
    for (const char* file : {"b.oidlib", "A.OIDLIB", "c.xml", "d.oidlib.bak"})
        WriteLibrary(Home() + "MibLib/" + file, DeviceLibrary());
    // Models are listed without their suffix, with "A" before "b".
    EXPECT_EQ(MibLibraryModels(), QStringList({"A", "b"}));
    const QString path = MibLibraryFile("A");
    // The path keeps the folder and suffix case found on disk, and that path still passes
    // IsMibLibraryPath and loads.
    EXPECT_EQ(path, Home() + "MibLib/A.OIDLIB");
    EXPECT_TRUE(IsMibLibraryPath(path));
    toidlist list;
    EXPECT_TRUE(list.LoadFromXml(path));
}

TEST_F(GenericDevice, RefusedThreadRegistrationReportsWhy)
{
    Completion done;
    TregThread reg;
    reg.DeviceName = "gen-2";
    reg.LibraryFile = Garbage("sealed");
    reg.Host = Host();
    reg.Community = Community;
    Watch(reg, done);
    reg.Resume();
    ASSERT_TRUE(WaitFor(done));
    // A refusal gives -1 but the same done text as a success, so only Code tells them apart.
    EXPECT_EQ(done.Code, -1);
    EXPECT_EQ(done.Text, "finnished");
    EXPECT_EQ(reg.ResultCode(), -1);
    EXPECT_TRUE(reg.ErrorText().contains(QString::fromUtf8("格式错误")));
    EXPECT_EQ(Count("oidlist"), 0);
    EXPECT_EQ(Count("othdevlist"), 0);
    // Refusals are logged under the thread's class name.
    EXPECT_TRUE(LogLines().join('\n').contains("TregThread"));
}

TEST_F(GenericDevice, FailuresAfterReadingTheFileWriteNothing)
{
    const QString lib = Library("NodeX", DeviceLibrary());
    QString error;
    // An unknown community gets no answer from the simulator: the first
    // table column's walk fails.
    TSnmpOidAgent snmp;
    // The first table column's walk is the first network step; its failure leaves oidlist empty.
    EXPECT_FALSE(
        RegisterGenericDevice({"gen-1", lib, Host(), "nobody"}, snmp, DMConnect->connoth, error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("没有应答"))) << error.toStdString();
    EXPECT_EQ(Count("oidlist"), 0);

    // The device row cannot be written: the entry rows go back as well.
    TQuery q;
    // Dropping othdevlist makes the device-row write fail, and the empty oidlist shows that the
    // entry rows are undone with it.
    ASSERT_TRUE(ExcuteQuery(q, "drop table othdevlist", false));
    EXPECT_FALSE(RegisterGenericDevice(Device(lib), snmp, DMConnect->connoth, error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("保存通用设备gen-1失败"))) << error.toStdString();
    EXPECT_EQ(Count("oidlist"), 0);
}

TEST_F(GenericDevice, RegisteringAgainReplacesTheDevice)
{
    QString error;
    TSnmpOidAgent snmp;
    const QString lib = Library("NodeX", DeviceLibrary());
    ASSERT_TRUE(RegisterGenericDevice(Device(lib), snmp, DMConnect->connoth, error));
    // A second device from the same library; its 12 rows must survive the re-registration of
    // gen-1.
    ASSERT_TRUE(RegisterGenericDevice(Device(lib, "other"), snmp, DMConnect->connoth, error));
    // The same name with a smaller library: its rows are replaced, and it
    // keeps one device row.
    std::vector<TLibEntry> scalars = DeviceLibrary();
    // Keeping the first three entries leaves only the scalars, with no table to walk.
    scalars.resize(3);
    ASSERT_TRUE(
        RegisterGenericDevice(Device(Library("small", scalars)), snmp, DMConnect->connoth, error));
    // gen-1's rows are replaced by three, not added to.
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Rows("other").size(), 12u);
    // Each name still has exactly one othdevlist row, sorted by devname.
    EXPECT_EQ(DeviceRows(),
              QStringList({"gen-1 " + Host() + " generic", "other " + Host() + " generic"}));
}

TEST_F(GenericDevice, LookupFailures)
{
    // The agent is held in a shared pointer so the test can still read its counters after the
    // thread has used it.
    auto agent = std::make_shared<TScriptedAgent>();
    Completion done;
    TgetothThread get;
    get.DeviceName = "nobody";
    get.Agent = agent;
    Watch(get, done);
    get.Resume();
    ASSERT_TRUE(WaitFor(done));
    // An unknown device completes with -1 but the same done text as a successful lookup.
    EXPECT_EQ(done.Code, -1);
    EXPECT_EQ(done.Text, "successful");
    EXPECT_TRUE(get.ErrorText().contains("nobody"));
    EXPECT_EQ(agent->Gets, 0); // nothing asked of an empty address
    // The main window asks once a second: no log line for each.
    EXPECT_FALSE(LogLines().join('\n').contains("TgetothThread"));

    // A database failure still completes, with -1, and is logged.
    TQuery q;
    // This device row exists, so the lookup gets past the name check and then fails on the dropped
    // oidlist table.
    ASSERT_TRUE(
        ExcuteQuery(q, "insert into othdevlist (devname, ip, mac) values ('x', 'h', 'c')", false));
    ASSERT_TRUE(ExcuteQuery(q, "drop table oidlist", false));
    Completion failed;
    TgetothThread broken;
    broken.DeviceName = "x";
    broken.Agent = agent;
    Watch(broken, failed);
    broken.Resume();
    ASSERT_TRUE(WaitFor(failed));
    EXPECT_EQ(failed.Code, -1);
    EXPECT_EQ(failed.Text, "successful");
    EXPECT_TRUE(LogLines().join('\n').contains("TgetothThread"));
}

TEST_F(GenericDevice, SilentDeviceLeavesValuesEmpty)
{
    QString error;
    TSnmpOidAgent snmp;
    ASSERT_TRUE(RegisterGenericDevice(Device(Library("NodeX", DeviceLibrary())), snmp,
                                      DMConnect->connoth, error));
    QString host, community;
    // With the simulator answering, the first row stores its raw reading, unscaled.
    ASSERT_EQ(LookupGenericValues("gen-1", snmp, DMConnect->connoth, host, community, error),
              TLookupResult::Done);
    ASSERT_EQ(Rows()[0].Value, "250");

    TScriptedAgent silent;
    silent.Silent = true;
    // Silence still gives Done; the values that could not be read are cleared rather than left as
    // they were.
    EXPECT_EQ(LookupGenericValues("gen-1", silent, DMConnect->connoth, host, community, error),
              TLookupResult::Done);
    for (const Row& r : Rows())
        EXPECT_EQ(r.Value, "") << r.Oid.toStdString();
    // Three attempts for each of the 9 objects and rows; none for columns.
    EXPECT_EQ(silent.Gets, 27);
}

TEST_F(GenericDevice, ThreadsStopQuicklyWhenAsked)
{
    // A registration walking a column that never ends.
    Library("endless", {{.Name = "a|b|c", .Oid = "1.5", .Kind = "mkTable"}});
    auto endless = std::make_shared<TScriptedAgent>();
    // Each get-next answers one arc deeper after 2 ms, so the walk stays inside the column and
    // keeps going until it is stopped.
    endless->NextHook = [](QString& oid, QString&) {
        QThread::msleep(2);
        oid += ".1";
        return true;
    };
    Completion regDone;
    auto reg = std::make_unique<TregThread>();
    reg->DeviceName = "gen-1";
    reg->LibraryFile = MibLibraryFile("endless");
    reg->Agent = endless;
    Watch(*reg, regDone);
    reg->Resume();
    // This lets the walk get under way before the stop.
    QTest::qWait(50);
    QElapsedTimer timer;
    timer.start();
    // Terminate asks the thread to stop and WaitFor joins it; together they must take well under
    // 500 ms despite the hook's pauses.
    reg->Terminate();
    reg->WaitFor();
    EXPECT_LT(timer.elapsed(), 500);
    EXPECT_TRUE(reg->Finished());
    EXPECT_EQ(reg->ResultCode(), -1);
    reg.reset();
    // A stopped registration writes no rows.
    EXPECT_EQ(Count("oidlist"), 0);

    // A lookup of a device that stays silent, stopped by destroying it.
    QString error;
    TSnmpOidAgent snmp;
    ASSERT_TRUE(RegisterGenericDevice(Device(Library("NodeX", DeviceLibrary())), snmp,
                                      DMConnect->connoth, error));
    TFakeAgent quiet;
    // This agent listens at its own address and never answers.
    quiet.SetResponder(TFakeAgent::Silent());
    TQuery q;
    // The stored device now points at the silent agent, so the lookup, with no Agent set, sends
    // real requests there.
    ASSERT_TRUE(
        ExcuteQuery(q, SqlStatement("update othdevlist set ip = ?", {quiet.Target()}), false));
    Completion getDone;
    auto get = std::make_unique<TgetothThread>();
    get->DeviceName = "gen-1";
    Watch(*get, getDone);
    get->Resume();
    // Waiting for the first request ensures the lookup is inside a request when the thread is
    // destroyed.
    ASSERT_TRUE(quiet.WaitForRequests(1, 2000));
    timer.restart();
    get.reset(); // asks it to stop and joins
    // At most the request under way runs out (400 ms in these tests).
    EXPECT_LT(timer.elapsed(), 1000);
    // Fewer than three requests means no further retries follow the stop.
    EXPECT_LT(quiet.RequestCount(), 3);
}

// A stop ends the station client's wait for a silent device at once, long
// before its time-out: the registration's first get and the lookup's.
TEST_F(GenericDevice, StopEndsTheSnmpRequestUnderWay)
{
    // A 5 s time-out makes an early return measurable; the guard restores the suite's 400 ms on
    // every exit, including a failed assertion.
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "5000");
    struct RestoreTimeout
    {
        ~RestoreTimeout() { qputenv("HALVEX_SNMP_TIMEOUT_MS", "400"); }
    } restore;
    TFakeAgent quiet;
    quiet.SetResponder(TFakeAgent::Silent());

    auto reg = std::make_unique<TregThread>();
    reg->DeviceName = "gen-q";
    reg->LibraryFile = Library("NodeX", DeviceLibrary());
    reg->Host = quiet.Target();
    reg->Community = Community;
    reg->Resume();
    ASSERT_TRUE(quiet.WaitForRequests(1, 2000));
    QElapsedTimer timer;
    timer.start();
    reg->Terminate();
    reg->WaitFor();
    EXPECT_LT(timer.elapsed(), 500);
    EXPECT_EQ(reg->ResultCode(), -1);
    reg.reset();
    // Exactly one request was sent: the stop is not followed by retries.
    EXPECT_EQ(quiet.RequestCount(), 1);
    // The stopped registration left no device row.
    EXPECT_FALSE(DeviceRows().join('\n').contains("gen-q"));

    QString error;
    TSnmpOidAgent snmp;
    ASSERT_TRUE(RegisterGenericDevice(Device(Library("NodeX", DeviceLibrary())), snmp,
                                      DMConnect->connoth, error));
    TQuery q;
    ASSERT_TRUE(
        ExcuteQuery(q, SqlStatement("update othdevlist set ip = ?", {quiet.Target()}), false));
    // Forgetting the registration's request makes the count below the lookup's alone.
    quiet.ClearRequests();
    auto get = std::make_unique<TgetothThread>();
    get->DeviceName = "gen-1";
    get->Resume();
    ASSERT_TRUE(quiet.WaitForRequests(1, 2000));
    timer.restart();
    get.reset(); // asks it to stop and joins
    EXPECT_LT(timer.elapsed(), 500);
    EXPECT_EQ(quiet.RequestCount(), 1);
}

TEST_F(GenericDevice, CompletionIsNotDeliveredToAReceiverThatHasGone)
{
    bool called = false;
    auto receiver = std::make_unique<QObject>();
    TgetothThread get;
    get.DeviceName = "nobody";
    get.Agent = std::make_shared<TScriptedAgent>();
    // Delivery is bound to the receiver, so a completion still queued when the receiver is
    // destroyed must be dropped.
    get.SetOnFinished([&called](int, const QString&) { called = true; }, receiver.get());
    get.Resume();
    // WaitFor joins the thread, so its work is over before the receiver goes away.
    get.WaitFor();
    receiver.reset();
    // ProcessEvents runs anything posted; called staying false shows the completion was discarded.
    ProcessEvents();
    EXPECT_FALSE(called);

    // Without a receiver it goes to the application.
    TgetothThread again;
    again.DeviceName = "nobody";
    again.Agent = std::make_shared<TScriptedAgent>();
    // With no receiver given, the callback still runs.
    again.SetOnFinished([&called](int, const QString&) { called = true; });
    again.Resume();
    EXPECT_TRUE(QTest::qWaitFor([&called] { return called; }, 5000));
}

} // namespace
