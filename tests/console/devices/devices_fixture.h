// The device windows' plant: the station fixture with the admin logged in,
// one head-end room, and one snmpsimd serving the simulated devices
// (community = file name) at an address of its own. Devices are addressed
// without a port: the client's port is the simulator's.
#pragma once

#include "console/station_fixture.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/snmp/snmprec.h"
#include "tests/core/devices/devicesim.h"

#include <QTest>

// Suite-wide fixture for the device window tests: one simulator is started for the whole suite,
// and each test begins with the admin logged in, cleared reload flags and a fresh room whose id
// every added device row takes as its parent.
class DevicesTest : public StationTest
{
public:
    static void SetUpTestSuite()
    {
        StationTest::SetUpTestSuite();
        // Each simulated data file is paired with an empty second member; the five names cover the
        // three device families, the generic device and the trap receiver tests.
        std::vector<SnmpSimulator::Data> files;
        for (const char* name :
             {"devices/otx", "devices/dor", "devices/vandrel", "generic/generic", "console/traps"})
            files.push_back({QStringLiteral("tests/data/%1.snmprec").arg(name), {}});
        Sim = std::make_unique<SnmpSimulator>(files);
        // The port is exported only when the simulator came up; otherwise every test stops at the
        // assertion in SetUp with the simulator's own error text.
        if (Sim->Ready())
            qputenv("HALVEX_SNMP_PORT", QByteArray::number(Sim->Port()));
        // The timeout is exported whether or not the simulator started, so the silent-address
        // cases in the tests use this bound too.
        qputenv("HALVEX_SNMP_TIMEOUT_MS", "400");
    }
    static void TearDownTestSuite()
    {
        // Teardown runs in reverse order of setup: the simulator goes first, then the variables it
        // set, then the base station suite.
        Sim.reset();
        qunsetenv("HALVEX_SNMP_PORT");
        qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
        StationTest::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        StationTest::SetUp();
        // When Sim is null the message is an empty string, so the error text is only read from a
        // simulator that exists.
        ASSERT_TRUE(Sim && Sim->Ready()) << (Sim ? Sim->Error() : QString()).toStdString();
        LogInAs("admin");
        // These globals are written by the windows under test; they are cleared here so a test
        // sees only what its own actions set.
        LanguageName.clear();
        ExistDeviceReload = false;
        SpecialDeviceReload = false;
        // Tests choose this room by typing the same name into the room field, so the two strings
        // must stay identical.
        RoomId = AddRoom(QStringLiteral("东城机房"));
    }
    void TearDown() override
    {
        LanguageName.clear();
        StationTest::TearDown();
    }

    // The simulator's address (no port).
    static QString SimIP() { return Sim->Host(); }

    // Inserts the room under area 1 and returns its new id; a failed insert records a test failure
    // and returns 0.
    int AddRoom(const QString& name)
    {
        TQuery q;
        qint64 id = 0;
        EXPECT_TRUE(InsertAndGetId(
            q, SqlStatement("insert into nm_SubArea (SubAreaName, AreaId) values (?, 1)", {name}),
            id, false));
        return int(id);
    }
    // The defaults describe an OTX-1550 in mode 2 whose community is "otx"; tests override single
    // fields with designated initialisers, as in .Mode = 1 for a class-one device.
    struct DeviceRow
    {
        QString IP;
        QString Name;
        int Kind = 7; // external modulation transmitter
        int Devtype = 8;
        int Mode = 2;
        QString Model = "OTX-1550";
        QString FixDate = "2024-03-05 10:20:30";
        QString Mac = "otx";
    };
    // Writes a live row (del 0) under the test's room, with Kind stored as SORT_INDEX and a fixed
    // street address.
    int AddDevice(const DeviceRow& d)
    {
        TQuery q;
        qint64 id = 0;
        EXPECT_TRUE(InsertAndGetId(
            q,
            SqlStatement(
                "insert into Devicestation (parentid, SORT_INDEX, Devtype, ip, mac, "
                "address, name, model, fixdate, del, mode) values (?, ?, ?, ?, ?, "
                "'Hill road 3', ?, ?, ?, 0, ?)",
                {RoomId, d.Kind, d.Devtype, d.IP, d.Mac, d.Name, d.Model, d.FixDate, d.Mode}),
            id, false));
        return int(id);
    }
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        TQuery q;
        EXPECT_TRUE(ExcuteQuery(q, SqlStatement(sql, params), false)) << sql.toStdString();
    }
    // Reads the first column of the first row as an integer; a query that returns no rows gives 0,
    // because value(0) on an empty list is an empty string.
    int Count(const QString& sql, const QVariantList& params = {})
    {
        return QueryRows(sql, params).value(0).toInt();
    }

    int RoomId = 0;
    TScopedPinger Pinger{std::make_shared<TAlwaysAnswers>()};
    // Static inline, so every test in the suite shares one simulator and one port.
    static inline std::unique_ptr<SnmpSimulator> Sim;
};
