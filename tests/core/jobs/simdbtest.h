// A fresh station database (the database tests' fixture) beside one
// snmpsimd serving the named simulated devices (community = file name),
// with a pinger that always answers. A suite names its devices in its own
// SetUpTestSuite through StartSim.
#pragma once

#include "core/db/queries.h"
#include "tests/core/devices/devicesim.h"
#include "tests/support/dbfixture.h"

#include <QString>

#include <initializer_list>

class SimDbTest : public DbTest
{
public:
    static void TearDownTestSuite()
    {
        Sim.reset();
        DbTest::TearDownTestSuite();
    }

protected:
    static void StartSim(std::initializer_list<const char*> names)
    {
        DbTest::SetUpTestSuite();
        std::vector<SnmpSimulator::Data> files;
        for (const char* name : names)
            files.push_back({QStringLiteral("tests/data/devices/%1.snmprec").arg(name), {}});
        Sim = std::make_unique<SnmpSimulator>(files);
    }
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(Sim && Sim->Ready()) << (Sim ? Sim->Error() : QString()).toStdString();
    }
    static QString Host() { return Sim->Target(); }
    // Runs one statement on the station database; a failure fails the test.
    void Exec(const QString& sql)
    {
        TQuery q;
        ASSERT_TRUE(ExcuteQuery(q, SqlStatement(sql), true)) << sql.toStdString();
    }

    TScopedPinger Pinger{std::make_shared<TAlwaysAnswers>()};
    static inline std::unique_ptr<SnmpSimulator> Sim;
};
