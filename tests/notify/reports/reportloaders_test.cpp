// The report records: the mapping of read lines by position (hand-made reads)
// and the loaders against the station database and simulated devices.
#include "core/base/globals.h"
#include "core/db/queries.h"
#include "notify/reports/reportloaders.h"
#include "tests/core/jobs/simdbtest.h"

#include <gtest/gtest.h>

namespace {

// Divisor per object name: 10 for the nine names in the loop, 1 for the next three, and 0 for
// fnDCPowerCurrent. Scale divides by it, so Scale(50, "otdLaserTemp") gives 5.0; a zero divisor
// and a name that was never set both give no value.
TReportScales Scales()
{
    TReportScales s;
    for (const char* name : {"otdLaserTemp", "otdLaserCurrent", "otdOpicalOutputPower",
                             "otdTecCurrent", "otdPowerSetValue", "otdDCPowerVoltage",
                             "DorInputPower", "DorOutputLevel", "fnDCPowerVoltage"})
        s.Set(QString::fromLatin1(name), 10);
    s.Set("otdFansSpeed", 1);
    s.Set("otdDCPowerCurrent", 1);
    s.Set("DORINPUTWAVELENGTHCONTROL", 1); // names compare without case
    s.Set("fnDCPowerCurrent", 0);          // a divisor of 0 is no divisor
    return s;
}

// Each note is "note" plus the index it was asked for, so the tests can see which indexes were
// looked up.
TNoteLookup Notes()
{
    return [](int index) { return QStringLiteral("note%1").arg(index); };
}

} // namespace

// The first module line maps by position: index 1, the input level 780 kept as read, then 250,
// 452, 100 and 35 divided by 10 to give 25, 45.2, 10 and 3.5. The seventh field of the platform
// line, 65, becomes its power setting 6.5, and the six-field line gets 0. Fan and supply indexes
// count the lines from 1 rather than reading the first field, so "3,1200,2,FAN1" is fan 1 with
// state 关闭. A supply's 52 gives 5.2 volts, 120 stays 120 under divisor 1, and "x" leaves 0.
TEST(ReportRecords, TransmitterModulesFansAndSupplies)
{
    TReportRead read;
    read.Temperature = "312";
    // A single unit's line of six fields, a platform line of seven, a -1
    // reading and a reading without a known divisor (otdInputRFLevel is
    // stored as read anyway).
    read.List1 = {"1,780,250,452,100,35", "2,770,-1,440,98,30,65"};
    read.List2 = {"3,1200,2,FAN1", "1,3000,1,rear,left", "x,-1,1,F3"};
    read.List3 = {"52,120,+5V", "243,x,+24V"};
    TRecOtdPrint rec;
    FillOtdRecord(read, Scales(), Notes(), rec);
    EXPECT_EQ(rec.ChassisTemp, "312");
    ASSERT_EQ(rec.Modules.size(), 2u);
    EXPECT_EQ(rec.Modules[0].Index, 1);
    EXPECT_EQ(rec.Modules[0].InputRFLevel, 780.0);
    EXPECT_EQ(rec.Modules[0].LaserTemp, 25.0);
    EXPECT_EQ(rec.Modules[0].LaserCurrent, 45.2);
    EXPECT_EQ(rec.Modules[0].OutputPower, 10.0);
    EXPECT_EQ(rec.Modules[0].TecCurrent, 3.5);
    EXPECT_EQ(rec.PowerSets, (std::vector<TReportValue>{0.0, 6.5}));
    EXPECT_EQ(rec.Modules[1].LaserTemp, 0.0) << "-1 leaves the value alone";
    EXPECT_EQ(rec.Notes, (QStringList{"note1", "note2"}));

    ASSERT_EQ(rec.Fans.size(), 3u);
    EXPECT_EQ(rec.Fans[0].Index, 1);
    EXPECT_EQ(rec.Fans[0].State, "关闭");
    EXPECT_EQ(rec.Fans[0].Control, "关闭");
    EXPECT_EQ(rec.Fans[0].Speed, 1200.0);
    EXPECT_EQ(rec.Fans[0].FanName, "FAN1");
    EXPECT_EQ(rec.Fans[1].State, "正常");
    EXPECT_EQ(rec.Fans[1].Control, "开启");
    EXPECT_EQ(rec.Fans[1].FanName, "rear,left") << "the last field is taken whole";
    EXPECT_EQ(rec.Fans[2].Index, 3);
    EXPECT_EQ(rec.Fans[2].State, "");
    EXPECT_EQ(rec.Fans[2].Speed, 0.0);

    ASSERT_EQ(rec.Powers.size(), 2u);
    EXPECT_EQ(rec.Powers[1].Index, 2);
    EXPECT_EQ(rec.Powers[1].Voltage, 24.3);
    EXPECT_EQ(rec.Powers[1].Current, 0.0);
    EXPECT_EQ(rec.Powers[1].PowerType, "+24V");
}

// Neither "abc" nor "-9999" is taken as the last module field, and reading stops there. Module 1
// keeps the values read before that field, module 2 stays at its defaults with index 0, and no fan
// or supply is read although their lines are present.
TEST(ReportRecords, AModuleLineEndingInNoNumberEndsTheReading)
{
    for (const char* last : {"abc", "-9999"}) {
        SCOPED_TRACE(last);
        TReportRead read;
        read.List1 = {QStringLiteral("1,780,250,452,100,") + last, "2,770,240,440,98,30"};
        read.List2 = {"1,3000,1,F"};
        read.List3 = {"52,120,+5V"};
        TRecOtdPrint rec;
        FillOtdRecord(read, Scales(), Notes(), rec);
        ASSERT_EQ(rec.Modules.size(), 2u);
        EXPECT_EQ(rec.Modules[0].Index, 1);
        EXPECT_EQ(rec.Modules[0].OutputPower, 10.0);
        EXPECT_EQ(rec.Modules[1].Index, 0);
        EXPECT_EQ(rec.Modules[1].LaserTemp, 0.0);
        EXPECT_TRUE(rec.Fans.empty());
        EXPECT_TRUE(rec.Powers.empty());
    }
}

TEST(ReportRecords, ScalingWithoutADivisorGivesNoValue)
{
    const TReportScales s = Scales();
    EXPECT_EQ(s.Scale(50, "otdLaserTemp"), 5.0);
    EXPECT_EQ(s.Scale(50, "fnDCPowerCurrent"), std::nullopt) << "divisor 0";
    EXPECT_EQ(s.Scale(50, "noSuchObject"), std::nullopt);
}

// The slot mask is turned into binary digits, so "11" becomes "1011"; text that is not a number
// becomes "0". Receiver state 1 maps to 关闭 and 2 to 开启, and one note is asked for each receiver.
TEST(ReportRecords, ReceiverPlatformAndDownstreamReceiver)
{
    TReportRead upor;
    upor.Temperature = "30";
    upor.SlotMask = "11";
    upor.List1 = {"1,12,15,3,1", "2,x,15,3,2"};
    upor.List2 = {"51,450,+5V"};
    TRecUporPrint u;
    FillUporRecord(upor, Scales(), Notes(), u);
    EXPECT_EQ(u.SlotMask, "1011");
    EXPECT_EQ(u.ChassisTemp, "30");
    ASSERT_EQ(u.Receivers.size(), 2u);
    EXPECT_EQ(u.Receivers[0].State, "关闭");
    EXPECT_EQ(u.Receivers[0].AttenuationRange, 15);
    EXPECT_EQ(u.Receivers[0].Attenuation, 3);
    EXPECT_EQ(u.Receivers[1].State, "开启");
    EXPECT_EQ(u.Notes, (QStringList{"note1", "note2"}));
    EXPECT_EQ(u.Powers.size(), 1u);
    // The same record is filled again to show how an unreadable mask is handled.
    upor.SlotMask = "x";
    FillUporRecord(upor, Scales(), Notes(), u);
    EXPECT_EQ(u.SlotMask, "0");

    TReportRead dor;
    dor.Temperature = "35";
    // Input powers 12 and 8 are divided by 10, and the wavelength stays text. States 1 and 2 map
    // to the normal and the abnormal power text and 7 maps to "". One note is asked for each input
    // line, three in all.
    dor.List1 = {"1,12,1310,1", "2,8,1550,2", "3,8,1550,7"};
    // After the leading number come the switch, the type, the output level, the configured level,
    // two more numbers and the port name. Switch 1 and type 2 give 开关关闭 and 衰减输出, and 1079 over 10
    // is 107.9; switch 5 and type 9 have no text.
    dor.List2 = {"1,1,2,1079,1080,40,41,OUT 1", "2,5,9,1078,1080,40,40,0"};
    TRecDorPrint d;
    FillDorRecord(dor, Scales(), Notes(), d);
    EXPECT_EQ(d.ChassisTemp, "35");
    EXPECT_EQ(d.Inputs[0].InputPower, 1.2);
    EXPECT_EQ(d.Inputs[0].Wavelength, "1310");
    EXPECT_EQ(d.Inputs[0].PowerState, "光功率正常");
    EXPECT_EQ(d.Inputs[1].PowerState, "光功率异常");
    EXPECT_EQ(d.Inputs[2].PowerState, "");
    EXPECT_EQ(d.Notes, (QStringList{"note1", "note2", "note3"}));
    EXPECT_EQ(d.Outputs[0].Switch, "开关关闭");
    EXPECT_EQ(d.Outputs[0].OutputType, "衰减输出");
    EXPECT_EQ(d.Outputs[0].OutputLevel, 107.9);
    EXPECT_EQ(d.Outputs[0].ConfigLevel, std::nullopt) << "no divisor known";
    EXPECT_EQ(d.Outputs[0].PortName, "OUT 1");
    EXPECT_EQ(d.Outputs[1].Switch, "") << "switch code 5";
    EXPECT_EQ(d.Outputs[1].OutputType, "");
}

TEST(ReportRecords, OpticalNodeListsScalarsAndInterleavedSupplies)
{
    TReportRead read;
    read.List1 = {"1,305,DFB laser,1310,21,2"};
    read.List2 = {"1,9,x,1", "2,8,1,2"};
    read.List3 = {"1,2,1045,1,OUT1,2", "2,7,1040,2,OUT2,x"};
    read.List4 = {"1,241,2,DC", "2,240,2,DC", "3,600,1,AC", "4,601,1,AC"};
    read.List5 = {"1,1,3", "2,2,9"};
    read.RFActive = {"1,4,1050,320,25"};
    read.Scalars = {"41", "2", "1", "602", "x", "-35", "4", "6"};
    TRecFnPrint rec;
    FillFnRecord(read, Scales(), rec);
    EXPECT_EQ(rec.ReturnLasers[0].LaserType, "DFB laser");
    EXPECT_EQ(rec.ReturnLasers[0].Channel, 2);
    EXPECT_EQ(rec.OpticalReceivers[0].State, "开启") << "mapped whatever the field holds";
    EXPECT_EQ(rec.OpticalReceivers[1].State, "关闭");
    EXPECT_EQ(rec.RFPorts[0].ControlType, "自动斜率控制");
    EXPECT_EQ(rec.RFPorts[0].Attenuation, "低衰减");
    EXPECT_EQ(rec.RFPorts[1].ControlType, "无固定控制");
    EXPECT_EQ(rec.RFPorts[1].Attenuation, "高衰减");
    // Lines a1, a2, b1, b2 ending alike are read a1, b1, a2, b2.
    ASSERT_EQ(rec.Powers.size(), 4u);
    EXPECT_EQ(rec.Powers[0].Index, 1);
    EXPECT_EQ(rec.Powers[1].Index, 3);
    EXPECT_EQ(rec.Powers[2].Index, 2);
    EXPECT_EQ(rec.Powers[1].Voltage, 60.0);
    EXPECT_EQ(rec.Powers[1].Current, std::nullopt);
    EXPECT_EQ(rec.ABSwitches[0].State, "A通道");
    EXPECT_EQ(rec.ABSwitches[0].Control, "A通道优先");
    EXPECT_EQ(rec.ABSwitches[1].State, "B通道");
    EXPECT_EQ(rec.ABSwitches[1].Control, "B通道优先");
    EXPECT_EQ(rec.RFActives[0].ControlType, "无固定类型");
    EXPECT_EQ(rec.ChassisTemp, "41");
    EXPECT_EQ(rec.Device.Amplifier, "包含放大器");
    EXPECT_EQ(rec.Device.TotalAttenuation, "无衰减");
    EXPECT_EQ(rec.Device.LineVoltage, std::nullopt);
    EXPECT_EQ(rec.Device.PowerMode, "备用切换");
    EXPECT_EQ(rec.Device.UpAttenuation, 4);
    EXPECT_EQ(rec.Device.DownAttenuation, 6);
}

namespace {

// Uses the same simulator data as the job tests; Device names each station 设备 plus its id and
// takes the host it is reached at.
class ReportLoaders : public SimDbTest
{
public:
    static void SetUpTestSuite() { StartSim({"otd", "dor"}); }

protected:
    void SetUp() override
    {
        SimDbTest::SetUp();
        if (HasFatalFailure())
            return;
        Exec("INSERT INTO nm_SubArea (SubAreaId, SubAreaName) VALUES (1, '一号机房')");
    }
    void Device(int id, int devtype, int kind, const QString& community, const QString& host)
    {
        Exec(
            QStringLiteral("INSERT INTO Devicestation (id, parentid, SORT_INDEX, Devtype, ip, mac, "
                           "address, name, model, fixdate, Manufacturer, del) VALUES (%1, 1, %2, "
                           "%3, '%4', '%5', '中心', '设备%1', 'M%1', '2008-03-15 00:00:00', "
                           "'厂家', 0)")
                .arg(id)
                .arg(kind)
                .arg(devtype)
                .arg(host, community));
    }
};

} // namespace

// The header comes from the station row: name, manufacturer and date as inserted, the sub-area
// name through parentid 1, and a label for station type 2. The readings come from the simulator's
// otd data.
TEST_F(ReportLoaders, TransmitterFromTheSimulatedDeviceWithItsOwnModuleNote)
{
    Device(7, 2, 6, "otd", Sim->Target());
    // A supply row of the same index must not lend the module its note.
    Exec("INSERT INTO moduleinfo (StationID, mdINDEX, tablename, Tosend) VALUES "
         "(7, 1, 'otdDCPowerTable', '错误'), (7, 1, 'otdOptDeviceTable', '去二号机房')");
    TRecOtdPrint rec;
    ASSERT_TRUE(LoadOtdPrintRecord(7, rec));
    EXPECT_EQ(rec.name, "设备7");
    EXPECT_EQ(rec.label, "直接调制光发");
    EXPECT_EQ(rec.SubAreaName, "一号机房");
    EXPECT_EQ(rec.manufacturer, "厂家");
    EXPECT_EQ(rec.fixdate.date(), QDate(2008, 3, 15));
    EXPECT_FALSE(rec.ChassisTemp.isEmpty());
    ASSERT_EQ(rec.Modules.size(), 1u);
    EXPECT_EQ(rec.Modules[0].LaserCurrent, 45.2);
    EXPECT_EQ(rec.Notes, QStringList{"去二号机房"});
    EXPECT_EQ(rec.Fans.size(), 2u);
    ASSERT_EQ(rec.Powers.size(), 2u);
    EXPECT_EQ(rec.Powers[0].Voltage, 5.2);
}

// The dor data gives two inputs, two outputs and two supplies.
TEST_F(ReportLoaders, DownstreamReceiverFromTheSimulatedDevice)
{
    Device(8, 3, 9, "dor", Sim->Target());
    TRecDorPrint rec;
    ASSERT_TRUE(LoadDorPrintRecord(8, rec));
    ASSERT_EQ(rec.Inputs.size(), 2u);
    EXPECT_EQ(rec.Inputs[1].Wavelength, "1550");
    ASSERT_EQ(rec.Outputs.size(), 2u);
    EXPECT_EQ(rec.Outputs[0].OutputLevel, 107.9);
    EXPECT_EQ(rec.Powers.size(), 2u);
    EXPECT_FALSE(rec.ChassisTemp.isEmpty());
}

// When the device does not answer, the header is already filled from the database but no reading
// is, and JobResult is false. A station without a row leaves even the name empty.
TEST_F(ReportLoaders, SilentOrMissingDeviceFailsWithTheHeaderOnly)
{
    TScopedPinger silent(std::make_shared<TNeverAnswers>());
    Device(9, 3, 9, "dor", Sim->Target());
    TRecDorPrint rec;
    EXPECT_FALSE(LoadDorPrintRecord(9, rec));
    EXPECT_FALSE(JobResult);
    EXPECT_EQ(rec.name, "设备9");
    EXPECT_TRUE(rec.Inputs.empty());

    TRecOtdPrint none;
    EXPECT_FALSE(LoadOtdPrintRecord(404, none));
    EXPECT_TRUE(none.name.isEmpty());
}
