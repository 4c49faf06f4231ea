// The jobs tests' fixture: every simulated device behind one snmpsimd.
#pragma once

#include "dbrows.h"
#include "simdbtest.h"

class JobSimTest : public SimDbTest
{
public:
    static void SetUpTestSuite()
    {
        StartSim({"otd", "otx", "dor", "oa", "osw", "rfsw", "vandrel"});
    }
};
