// A fresh station database (the database tests' fixture) beside one
// snmpsimd serving every simulated device (community = file name), with a
// pinger that always answers.
#pragma once

#include "dbrows.h"
#include "tests/core/devices/devicesim.h"
#include "tests/support/dbfixture.h"

#include <QString>

class JobSimTest : public DbTest
{
public:
    static void SetUpTestSuite()
    {
        DbTest::SetUpTestSuite();
        std::vector<SnmpSimulator::Data> files;
        for (const char* name : {"otd", "otx", "dor", "oa", "osw", "rfsw", "vandrel"})
            files.push_back({QStringLiteral("tests/data/devices/%1.snmprec").arg(name), {}});
        Sim = std::make_unique<SnmpSimulator>(files);
    }
    static void TearDownTestSuite()
    {
        Sim.reset();
        DbTest::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(Sim && Sim->Ready()) << (Sim ? Sim->Error() : QString()).toStdString();
    }
    static QString Host() { return Sim->Target(); }

    TScopedPinger Pinger{std::make_shared<TAlwaysAnswers>()};
    static inline std::unique_ptr<SnmpSimulator> Sim;
};
