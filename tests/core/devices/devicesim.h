// The simulated plant of the device tests: one snmpsimd serving every
// device file of tests/data/devices (community = file name), and a pinger
// that always answers, so the reads that ping first reach the simulator.
#pragma once

#include "core/snmp/pinger.h"
#include "tests/support/agentprocess.h"

#include <gtest/gtest.h>

#include <memory>

class TAlwaysAnswers : public IPinger
{
public:
    bool Ping(const QString&, int) override { return true; }
};

class TNeverAnswers : public IPinger
{
public:
    bool Ping(const QString&, int) override { return false; }
};

class DeviceSimTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        std::vector<SnmpSimulator::Data> files;
        for (const char* name :
             {"otd", "otx", "otx-nofans", "dor", "dor-9924", "oa", "osw", "rfsw", "vandrel"})
            files.push_back({QStringLiteral("tests/data/devices/%1.snmprec").arg(name), {}});
        Sim = std::make_unique<SnmpSimulator>(files);
    }
    static void TearDownTestSuite()
    {
        Sim.reset(); // stops snmpsimd while the application still runs
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sim && Sim->Ready()) << (Sim ? Sim->Error() : QString()).toStdString();
    }
    static QString Host() { return Sim->Target(); }

    TScopedPinger Pinger{std::make_shared<TAlwaysAnswers>()};
    static inline std::unique_ptr<SnmpSimulator> Sim;
};
