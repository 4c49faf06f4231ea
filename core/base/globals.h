// Process-wide state of the station: the named globals and the records that
// travel between forms, threads and device descriptions. One instance each.
#pragma once

#include "core/base/setjobrecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// An operator (CurrentOperator and the operator lists).
struct TFRecNode
{
    std::int32_t OpeId = 0;
    QString OpeName;     // login name
    QString OpePwd;      // as held in the operator row
    QString OpeTrueName; // real name
    QString OpeLink;     // contact
    QString LoginTime;   // "yyyy-mm-dd hh:mm:ss", server time of the login
    QString PowString;   // rights string of '0' and '1'
    std::int32_t IsManager = 0;
};

// Node kinds of the plant tree (TMainNode::NodeType).
enum TNodeType : std::uint8_t {
    NodeArea = 0,
    NodeSubArea = 2,
    NodeDeviceKind = 3,
    NodeDevice = 4,
    NodePlaceholder = 5,
    NodeGroup = 6,
    NodeGroupMember = 7,
    NodeOtherDevices = 8,
};

// A plant-tree node, and the device handed to a panel, frame or settings form.
struct TMainNode
{
    std::int32_t Id = 0; // Devicestation.id
    QString IP;
    QString Name;
    QString SubAreaName;
    std::int32_t SortIndex = 0; // kind code
    QString Mac;                // also the device's SNMP community
    QString Address;            // installation address
    QString Model;
    QString DevIdStr; // identity text
    std::int32_t Mode = 0;
    QDateTime FixDate;
    std::uint8_t NodeType = NodeArea;
    QString Key;             // row key as text ("oth" for the other-devices root)
    std::uint8_t Loaded = 0; // 0 until the node's children have been read
};

// A line of the main window's device information list.
struct TDeviceBaseInfo
{
    QString Mac;
    QString IP;
    QString Name;
    QString KindLabel;
    QString Address;
    QString SubAreaName;
    QString Manufacturer;
    QString Model;
    QDateTime FixDate;
};

// A device row as the device lists, registration and search forms carry it.
struct TDeviceNode
{
    std::int32_t Id = 0;
    QString IP;
    QString Mac;
    QString ModeText; // "1" or "2"
    QString Model;
    QString Name;
    std::int16_t SortIndex = 0;
    QString KindLabel;
    QString DevIdStr;
    QDateTime FixDate;
    std::int32_t SubAreaId = 0;
    QString SubAreaName;
    QString Manufacturer;
    QString Address;
};

// A head-end row.
struct THEBase
{
    std::int32_t Id = 0;
    QString Name;
    QString IP;
    QDateTime FixDate;
    QString Address;
};

// An area (city) row.
struct TAreaNode
{
    std::int32_t AreaId = 0;
    QString AreaName;
    QString FrontEndName;
    QString AreaScope;
};

// A head-end room row.
struct TSubAreaNode
{
    std::int32_t SubAreaId = 0;
    QString SubAreaName;
    std::int32_t AreaId = 0;
    QString AreaName;
    QString SubAreaScope;
    std::int32_t SubAreaType = 0; // 0 city net, 1 town net
};

// A device group.
struct TRingNet
{
    std::int32_t NetId = 0;
    QString Name;
};

// A member of a device group as listed.
struct TRingNetDevice
{
    std::int32_t NetId = 0;
    std::int32_t DeviceId = 0;
    QString IP;
    QString Name;
    QString Model;
    QString KindLabel;
    QString SubAreaName;
    QDateTime FixDate;
    std::int32_t Mode = 0; // 1 class one, 2 class two
};

// A short message waiting to be resent.
struct TReSendSMSData
{
    QString Phone;
    QString Text;
    std::int32_t Count = 0;     // 0 when queued
    std::int32_t PhoneType = 0; // the recipient's phone type, so a resend reaches the same number
};

// Step flags of a one-shot job, numbered as the job dispatchers know them.
// 46 and 60 to 63 are never used.
enum TJobStep : int {
    StepIdent = 32,
    StepModules = 33,
    StepTrapTable = 34,
    StepMulticast = 35,
    StepAnalogRows = 36,
    StepDiscreteRows = 37,
    StepAnalogSql = 38,
    StepDiscreteSql = 39,
    StepPlatformCommon = 40,
    StepSetList = 41,
    StepSetListMac = 42,
    StepCommonGroup1 = 43,
    StepCommonGroup2 = 44,
    StepCommonGroup3 = 45,
    StepOtd = 47,
    StepOtx = 48,
    StepUpor = 49,
    StepDor = 50,
    StepOa = 51,
    StepFn = 52,
    StepAdd = 53,
    StepOc = 54,
    StepOsw = 55,
    StepRFsw = 56,
    StepDorOutputs = 57,
    StepFnRFPorts = 58,
    StepAddPart = 59,
};
constexpr int FirstJobStep = 32;
constexpr int JobStepCount = 32;

// The description of a one-shot SNMP job (the global ThreadInfo).
struct TThreadInfo
{
    std::int32_t DeviceId = 0;
    std::int32_t SortIndex = 0;
    QString Community;
    QString Model;
    QString Host;
    std::int32_t Mode = 0;
    QString Result2; // second result text
    QString Result1; // first result text
    std::array<std::uint8_t, JobStepCount> Steps{};

    // Flag by its number (32 to 63); any other number reads as a dummy.
    std::uint8_t& Step(int number);
    bool StepSet(int number) const;
    void ClearSteps() { Steps.fill(0); }
};

// Chassis picture slots.
struct TOtdSlot
{
    int Kind = -1;
    int Slot = -1;
    int State = -1;
};
struct TUporSlot
{
    int Kind = -1;
    int Position = -1;
    int State1 = -1;
    int State2 = -1;
    int State3 = -1;
    int State4 = -1;
};

// ---- Item classes attached to combo-box, check-list and list-view items ----

class TObjString
{
public:
    TObjString() = default;
    explicit TObjString(QString text) : Text(std::move(text)) {}
    virtual ~TObjString() = default;
    QString Text;
};

class tmenunode
{
public:
    tmenunode() = default;
    tmenunode(QString text, std::int32_t value) : Text(std::move(text)), Value(value) {}
    virtual ~tmenunode() = default;
    QString Text;
    std::int32_t Value = 0;
};

// A list of named tmenunode entries.
class tmenulist
{
public:
    // Creates a tmenunode holding text and value and adds it under name.
    int add(const QString& name, const QString& text, std::int32_t value);
    // Adds a name that carries no entry.
    int addName(const QString& name);
    // The entry at index, or nullptr when the item has none or index is out of range.
    tmenunode* menunodes(int index) const;
    int count() const { return int(Names.size()); }
    QString name(int index) const { return Names.value(index); }
    int indexOf(const QString& name) const { return Names.indexOf(name); }
    void clear();

private:
    QStringList Names;
    std::vector<std::unique_ptr<tmenunode>> Nodes;
};

class TObjAlarmModule
{
public:
    virtual ~TObjAlarmModule() = default;
    QString StationId;
    QString ModuleIndex;
    QString TableName;
};

class TObjAlarmOpe
{
public:
    virtual ~TObjAlarmOpe() = default;
    QString TrueName;
    QString Phone;
    QString Contact;
    QString AlarmState;
    QString PhoneType;
    QString Phone2;
    QString Phone3;
    QString Phone4;
};

class TMIBP
{
public:
    virtual ~TMIBP() = default;
    QString Oid;
    int SortIndex = 0;
    QString Name;
    QString Label; // in the current language
    int Access = 0;
    QString Note; // annotation in the current language
    int Simple = 0;
    int Property = 0;
    QString TableName;
};

class Tmoduleinfo
{
public:
    virtual ~Tmoduleinfo() = default;
    int ModuleId = 0;
    int Id = 0;
    int ModuleIndex = 0;
    QString ModuleName; // in the current language
};

// The current parameter of the parameter-setting form; its user fills it.
class TPropertyNode
{
public:
    virtual ~TPropertyNode() = default;
    QString Oid;
    QString Name;
    QString Value;
    int Index = 0;
};

// ---- Globals ----

constexpr int OperatorRightCount = 22;

extern QString LocalIP;
extern QString ConnectionString;
extern QString DatabaseType; // "Sql" = SQL Server, anything else the embedded database
extern QString LanguageName;
extern QString MessageIniFile;
extern TFRecNode CurrentOperator;
extern std::array<bool, OperatorRightCount> OperatorRights;
extern std::atomic<bool> JobResult;
extern std::atomic<bool> TurnEnabled;
extern std::atomic<int> PollInterval; // milliseconds
extern std::atomic<bool> SMSEnabled;
extern std::atomic<bool> VoiceAlarmEnabled;
extern std::atomic<bool> SMSIdle;
extern TDeviceNode RegDevice;
extern TThreadInfo ThreadInfo;
extern TSetJobList SetJobList; // the sets of the next SET job

// Result lists of the one-shot jobs.
extern QStringList IdentList;
extern QStringList CommonGroup2List;
extern QStringList CommonGroup3List;
extern QStringList MulticastList;
extern QStringList ModuleList;
extern QStringList TrapTableList;
extern QStringList AnalogPropertyList;
extern QStringList DiscretePropertyList;
extern QStringList RegisterSqlList;
extern QStringList DeviceTableList1;
extern QStringList DeviceTableList2;
extern QStringList DeviceTableList3;
extern QStringList DeviceTableList4;
extern QStringList DeviceTableList5;
extern QStringList OaExtraList;
extern QStringList FnRFActiveList;
extern QStringList FnScalarList;

extern QList<TReSendSMSData> ReSendList; // main window only
extern std::array<TOtdSlot, 10> OtdPlatformSlots;
extern std::array<TUporSlot, 10> UporPlatformSlots;
extern std::atomic<bool> SpecialDeviceReload;
extern std::atomic<bool> ExistDeviceReload;
extern QString RememberedOpeName;
extern QString RememberedOpePwd;

// Puts every global back to its start value: MessageIniFile in the station
// folder, the 18 lists empty, both reload flags set, PollInterval 10000.
// The program calls it first thing; tests call it to start clean.
void InitGlobals();
