// The report records: one device's particulars and module rows as a running-
// state report prints them. Readings are already scaled to display units and
// coded states are already texts.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A scaled reading. Empty when the divisor of the object is not known (the
// cell then stays empty rather than showing a made-up number); 0 when the
// device did not report the value.
using TReportValue = std::optional<double>;

// The particulars every report starts with (the device's database row).
struct TRecReportHeader
{
    QString mac; // SNMP community
    QString ip;
    QString name;
    QString label; // the device type's name
    QString address;
    QString SubAreaName;
    QString manufacturer;
    QString model;
    QDateTime fixdate; // invalid when the row has none
    QString ChassisTemp;
};

struct TRecDCPower
{
    int Index = 0;
    TReportValue Voltage = 0.0;
    TReportValue Current = 0.0;
    QString PowerType;
};

struct TRecOtdModule
{
    int Index = 0;
    TReportValue InputRFLevel = 0.0;
    TReportValue LaserTemp = 0.0;
    TReportValue LaserCurrent = 0.0;
    TReportValue OutputPower = 0.0;
    TReportValue TecCurrent = 0.0;
};

struct TRecOtdFan
{
    int Index = 0;
    QString State;
    TReportValue Speed = 0.0;
    QString Control;
    QString FanName;
};

struct TRecOtdPrint : TRecReportHeader
{
    std::vector<TRecOtdModule> Modules;
    std::vector<TRecOtdFan> Fans;
    std::vector<TRecDCPower> Powers;
    std::vector<TReportValue> PowerSets; // one per module line
    QStringList Notes;                   // one per module line: where its signal goes
};

struct TRecUporReceiver
{
    int Index = 0;
    TReportValue InputPower = 0.0;
    int AttenuationRange = 0;
    int Attenuation = 0;
    QString State; // the AGC state
};

struct TRecUporPrint : TRecReportHeader
{
    QString SlotMask; // binary digits, most significant first
    std::vector<TRecUporReceiver> Receivers;
    std::vector<TRecDCPower> Powers;
    QStringList Notes; // one per receiver line: where its signal comes from
};

struct TRecDorInput
{
    int Index = 0;
    TReportValue InputPower = 0.0;
    QString Wavelength;
    QString PowerState;
};

struct TRecDorOutput
{
    int Index = 0;
    QString Switch;
    QString OutputType;
    TReportValue OutputLevel = 0.0;
    TReportValue ConfigLevel = 0.0;
    TReportValue Attenuation = 0.0;
    TReportValue ConfigAttenuation = 0.0;
    QString PortName;
};

struct TRecDorPrint : TRecReportHeader
{
    std::vector<TRecDorInput> Inputs;
    std::vector<TRecDorOutput> Outputs;
    std::vector<TRecDCPower> Powers;
    QStringList Notes; // one per input line: where its signal comes from
};

struct TRecFnDevice
{
    QString Amplifier;
    QString TotalAttenuation;
    TReportValue ReturnLevel = 0.0;
    TReportValue LineVoltage = 0.0;
    QString PowerMode;
    int UpAttenuation = 0;
    int DownAttenuation = 0;
};

struct TRecFnReturnLaser
{
    int Index = 0;
    TReportValue BiasCurrent = 0.0;
    QString LaserType;
    TReportValue Wavelength = 0.0;
    TReportValue OpticalPower = 0.0;
    int Channel = 0;
};

struct TRecFnOpticalReceiver
{
    int Index = 0;
    TReportValue Power = 0.0;
    QString State;
    int Channel = 0;
};

struct TRecFnRFActive
{
    int Index = 0;
    QString ControlType;
    TReportValue OutputLevel = 0.0;
    TReportValue Current = 0.0;
    TReportValue ControlLevel = 0.0;
};

struct TRecFnRFPort
{
    int Index = 0;
    QString ControlType;
    TReportValue OutputLevel = 0.0;
    int Channel = 0;
    QString PortName;
    QString Attenuation;
};

struct TRecFnABSwitch
{
    int Index = 0;
    QString State;
    QString Control;
};

struct TRecFnPrint : TRecReportHeader
{
    TRecFnDevice Device;
    std::vector<TRecFnReturnLaser> ReturnLasers;
    std::vector<TRecFnOpticalReceiver> OpticalReceivers;
    std::vector<TRecFnRFActive> RFActives;
    std::vector<TRecFnRFPort> RFPorts;
    std::vector<TRecFnABSwitch> ABSwitches;
    std::vector<TRecDCPower> Powers;
};
