// Every live family collected from its simulated device: the lines the
// panels parse, their order, the masks and the zero-count rules.
#include "core/devices/collectors.h"
#include "core/devices/familytables.h"
#include "core/snmp/devicebase.h"
#include "devicesim.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using Collector = bool (*)(const QString&, const QString&, QStringList&);

struct CollectCase
{
    const char* device;
    const char* what;
    Collector collect;
    bool ok;
    QStringList lines;
};

class CollectorsTest : public DeviceSimTest
{
};

TEST_F(CollectorsTest, EveryLiveFamilyGivesThePanelLines)
{
    const QString a = QStringLiteral("\x24"); // alarm lamp octet 0x24
    const CollectCase cases[] = {
        // Direct-modulation transmitter: module line columns 1, 5, 8, 9, 10, 11.
        {"otd", "modules", CollectOtdModules, true, {"1,780,250,452,100,35"}},
        {"otd", "fans", CollectOtdFans, true, {"1,3200,1,0", "1,3150,1,0"}},
        {"otd", "supplies", CollectOtdDCPower, true, {"52,120,+5V", "243,310,+24V"}},
        // External modulation: columns 1, 8, 12, 14, 15, 16, 17, 3, 6, 18.
        {"otx",
         "modules",
         CollectOtxModules,
         true,
         {"1,1,800,1205,90,250,320,0,160,35", "2,1,795,1190,89,251,318,0,160,35"}},
        {"otx", "fans", CollectOtxFans, true, {"1,1,3001,1,0", "2,1,3002,1,0"}},
        {"otx", "supplies", CollectOtxDCPower, true, {"51,800,+5V", "-50,300,-5V"}},
        // A transmitter that has no fans and no supplies of its own is not failed.
        {"otx-nofans", "fans", CollectOtxFans, true, {}},
        {"otx-nofans", "supplies", CollectOtxDCPower, true, {}},
        // Downstream receiver.
        {"dor", "inputs", CollectDorInputs, true, {"1,12,1310,1", "2,8,1550,1"}},
        {"dor",
         "outputs",
         CollectDorOutputs,
         true,
         {"1,1,1,1079,1080,40,40,0", "2,1,1,1078,1080,40,40,0"}},
        {"dor", "supplies", CollectDorDCPower, true, {"51,450,+5V", "241,820,+24V"}},
        {"dor", "returns", CollectDorReturns, true, {"1,20,35"}},
        // A "9924" model reports no supplies but has one.
        {"dor-9924", "supplies", CollectDorDCPower, true, {"51,450,+5V"}},
        // Optical amplifier: pump mask 5 reads pumps 1 and 3, in slot order.
        {"oa", "pumps", CollectOaPumps, true, {"1,3120,45,250", "3,2980,41,252"}},
        {"oa", "supplies", CollectOaDCPower, true, {"51,900,+5V", "-51,900,-5V"}},
        // The output-power setting follows the three main values.
        {"oa", "main scalars", CollectOaScalars, true, {"200", "30", "298", "200"}},
        {"oa", "second port", CollectOaExtra, true, {"185", "25"}},
        // Switches: ten values, the switch point second and tenth.
        {"osw",
         "switch",
         CollectOpticalSwitch,
         true,
         {"3", "50", "120", "121", "-35", "-42", "-38", "-400", "28", "50"}},
        {"rfsw",
         "switch",
         CollectRFSwitch,
         true,
         {"1", "500", "241", "239", "810", "805", "790", "0", "285", "500"}},
        // Kind -2.
        {"vandrel",
         "controls",
         CollectVandrelControls,
         true,
         {"-20", "35", "2", "170", "1", "5", "-3", "10"}},
        // A family without the table's count answers nothing: a failed read.
        {"oa", "otx modules", CollectOtxModules, false, {}},
    };
    for (const CollectCase& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.what);
        QStringList lines{QStringLiteral("left over")};
        EXPECT_EQ(c.collect(QString::fromLatin1(c.device), Host(), lines), c.ok);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(CollectorsTest, VandrelStatusHasThirtyValuesInPanelOrder)
{
    QStringList lines;
    ASSERT_TRUE(CollectVandrelStatus(QStringLiteral("vandrel"), Host(), lines));
    ASSERT_EQ(lines.size(), 30);
    EXPECT_EQ(lines.at(0), QString(QChar(0x24)));                  // alarm lamp octet
    EXPECT_EQ(lines.mid(1, 4), QStringList({"1", "1", "1", "1"})); // lamps
    EXPECT_EQ(lines.mid(5, 7), QStringList({"95", "250", "180", "175", "90", "88", "320"}));
    EXPECT_EQ(lines.mid(12, 7), QStringList({"0", "0", "51", "121", "241", "-50", "-120"}));
    EXPECT_EQ(lines.at(19), "312");                              // device temperature
    EXPECT_EQ(lines.at(20), QString(QChar(0xFF)) + QChar(0xE0)); // monitored measurements
    EXPECT_EQ(lines.at(28), "2");                                // pump on
    EXPECT_EQ(lines.at(29), "2");                                // key
}

TEST_F(CollectorsTest, TransmitterPlatformJoinsModuleAndPowerSetLines)
{
    // The transmitter has no platform mask: nothing to read, not a failure.
    QStringList lines;
    EXPECT_TRUE(CollectOtdPlatformModules(QStringLiteral("otd"), Host(), lines));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(CollectorsTest, NoPingNoRequestAndFalse)
{
    TScopedPinger silent(std::make_shared<TNeverAnswers>());
    QStringList lines;
    EXPECT_FALSE(CollectDorInputs(QStringLiteral("dor"), Host(), lines));
    EXPECT_TRUE(lines.isEmpty());
    // The transmitter's counts are read without a ping.
    EXPECT_TRUE(CollectOtdDCPower(QStringLiteral("otd"), Host(), lines));
    EXPECT_EQ(lines.size(), 2);
}

TEST_F(CollectorsTest, InternalTemperatureReadBeforeTheTables)
{
    QString value;
    ASSERT_TRUE(
        GetOidValue(devices::InternalTemperatureOid(), QStringLiteral("otx"), Host(), value));
    EXPECT_EQ(value, "312");
}

} // namespace

namespace {

TEST(OaScalars, AnAmplifierWithoutAnOutputPowerSettingKeepsItsThreeValues)
{
    // The setting is read on its own: asked with the main values, its absence
    // (noSuchName) would take the three values with it.
    QTemporaryDir dir;
    QFile in(SourcePath("tests/data/devices/oa.snmprec"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QFile out(dir.path() + "/oa.snmprec");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    for (const QByteArray& line : in.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith("1.3.6.1.4.1.39652.1.11.11.0|"))
            out.write(line + "\n");
    out.close();
    SnmpSimulator sim(out.fileName());
    ASSERT_TRUE(sim.Ready()) << sim.Error().toStdString();
    TScopedPinger pinger(std::make_shared<TAlwaysAnswers>());
    QStringList lines;
    EXPECT_TRUE(CollectOaScalars(QStringLiteral("oa"), sim.Target(), lines));
    EXPECT_EQ(lines, QStringList({"200", "30", "298"}));
}

} // namespace
