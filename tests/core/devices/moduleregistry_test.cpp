// The module registry of every live family against its simulated device.
#include "core/devices/moduleregistry.h"
#include "devicesim.h"

namespace {

class ModuleRegistryTest : public DeviceSimTest
{
};

struct RegistryCase
{
    int kind;
    const char* device;
    const char* model;
    QStringList lines;
};

TEST_F(ModuleRegistryTest, EveryLiveFamilyListsItsModules)
{
    const RegistryCase cases[] = {
        {6,
         "otd",
         "OTD-4712",
         {"1,光发模块1;otdOptDeviceTable1,otdOptDeviceTable",
          "1,散热风扇1;otdFansTable1,otdFansTable", "2,散热风扇2;otdFansTable2,otdFansTable",
          "1,直流电源1;otdDCPowerTable1,otdDCPowerTable",
          "2,直流电源2;otdDCPowerTable2,otdDCPowerTable"}},
        {7,
         "otx",
         "OTX-1550",
         {"1,光发模块1;Module1,otxModuleTable", "2,光发模块2;Module2,otxModuleTable",
          "1,散热风扇1;Fans1,otxFansTable", "2,散热风扇2;Fans2,otxFansTable",
          "1,直流电源1;DCPower1,otxDCPowerTable", "2,直流电源2;DCPower2,otxDCPowerTable"}},
        // No fans and no supplies: their tables are skipped.
        {7,
         "otx-nofans",
         "OTX-1550",
         {"1,光发模块1;Module1,otxModuleTable", "2,光发模块2;Module2,otxModuleTable"}},
        // Inputs, supplies, outputs; return paths only for a "9924" model.
        {9,
         "dor",
         "DOR-8604",
         {"1,下行光收模块1;opRxInputTable1,opRxInputTable",
          "2,下行光收模块2;opRxInputTable2,opRxInputTable",
          "1,直流电源1;dorDCPowerTable1,dorDCPowerTable",
          "2,直流电源2;dorDCPowerTable2,dorDCPowerTable",
          "1,RF电平输出模块1;opRxOutputTable1,opRxOutputTable",
          "2,RF电平输出模块2;opRxOutputTable2,opRxOutputTable"}},
        // "9924": supplies walked although the count says 0, no outputs, returns.
        {9,
         "dor-9924",
         "JXN-9924",
         {"1,下行光收模块1;opRxInputTable1,opRxInputTable",
          "2,下行光收模块2;opRxInputTable2,opRxInputTable",
          "1,直流电源1;dorDCPowerTable1,dorDCPowerTable",
          "2,直流电源2;dorDCPowerTable2,dorDCPowerTable",
          "1,回传模块1;opRxreturnTable1,opRxreturnTable"}},
        // Pumps in slots 1 and 3 keep their slot numbers.
        {11,
         "oa",
         "KQB-7340-20",
         {"1,激光泵模块1;Pump1,OaPumpTable", "3,激光泵模块3;Pump3,OaPumpTable",
          "1,直流电源1;DCPower1,OaDCPowerTable", "2,直流电源2;DCPower2,OaDCPowerTable"}},
        {15,
         "osw",
         "KUVM201-A",
         {"1,通道1;oswChannelTable1,oswChannelTable",
          "1,光开关电源1;oswDCPowerTable1,oswDCPowerTable",
          "2,光开关电源2;oswDCPowerTable2,oswDCPowerTable"}},
        {16,
         "rfsw",
         "RFS-2X1",
         {"1,通道1;RFswChannelTable1,oswChannelTable",
          "1,射频开关电源1;RFswDCPowerTable1,oswDCPowerTable",
          "2,射频开关电源2;RFswDCPowerTable2,oswDCPowerTable"}},
        // Kind -2 has no module tables.
        {-2, "vandrel", "Vandrel 6800", {}},
    };
    for (const RegistryCase& c : cases) {
        SCOPED_TRACE(c.device);
        QStringList lines;
        EXPECT_TRUE(ReadModuleRegistry(c.kind, QString::fromLatin1(c.device),
                                       QString::fromLatin1(c.model), 2, Host(), lines));
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(ModuleRegistryTest, SwitchTableWithoutRowsFailsTheRegistry)
{
    // The optical switch has no RF switch tables: the first walk finds none.
    QStringList lines;
    EXPECT_FALSE(ReadModuleRegistry(16, QStringLiteral("osw"), {}, 2, Host(), lines));
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace
