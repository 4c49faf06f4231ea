/*
 * Defines the storage for the station's globals with their start values, and the member functions
 * of TThreadInfo and tmenulist. InitGlobals sets the message file path, empties the job result
 * lists and SetJobList, raises both reload flags and restores PollInterval. TThreadInfo maps step
 * numbers from FirstJobStep onward onto its Steps array. tmenulist keeps its Names and Nodes in
 * step, so one index serves both.
 */
#include "core/base/globals.h"

#include "core/base/stationpath.h"

QString LocalIP;
QString ConnectionString;
QString DatabaseType;
QString LanguageName;
QString MessageIniFile;
TFRecNode CurrentOperator;
std::array<bool, OperatorRightCount> OperatorRights{};
std::atomic<bool> JobResult{false};
std::atomic<bool> TurnEnabled{false};
// 10000 milliseconds, the same value InitGlobals restores.
std::atomic<int> PollInterval{10000};
std::atomic<bool> SMSEnabled{false};
std::atomic<bool> VoiceAlarmEnabled{false};
std::atomic<bool> SMSIdle{false};
TDeviceNode RegDevice;
TThreadInfo ThreadInfo;
TSetJobList SetJobList;

QStringList IdentList;
QStringList CommonGroup2List;
QStringList CommonGroup3List;
QStringList MulticastList;
QStringList ModuleList;
QStringList TrapTableList;
QStringList AnalogPropertyList;
QStringList DiscretePropertyList;
QStringList RegisterSqlList;
QStringList DeviceTableList1;
QStringList DeviceTableList2;
QStringList DeviceTableList3;
QStringList DeviceTableList4;
QStringList DeviceTableList5;
QStringList OaExtraList;
QStringList FnRFActiveList;
QStringList FnScalarList;

QList<TReSendSMSData> ReSendList;
std::array<TOtdSlot, 10> OtdPlatformSlots;
std::array<TUporSlot, 10> UporPlatformSlots;
std::atomic<bool> SpecialDeviceReload{true};
std::atomic<bool> ExistDeviceReload{true};
QString RememberedOpeName;
QString RememberedOpePwd;

void InitGlobals()
{
    MessageIniFile = GetExePath() + QStringLiteral("Message.ini");
    for (QStringList* list :
         {&IdentList, &CommonGroup2List, &CommonGroup3List, &MulticastList, &ModuleList,
          &TrapTableList, &AnalogPropertyList, &DiscretePropertyList, &RegisterSqlList,
          &DeviceTableList1, &DeviceTableList2, &DeviceTableList3, &DeviceTableList4,
          &DeviceTableList5, &OaExtraList, &FnRFActiveList, &FnScalarList})
        list->clear();
    SetJobList.clear();
    SpecialDeviceReload = true;
    ExistDeviceReload = true;
    PollInterval = 10000;
}

std::uint8_t& TThreadInfo::Step(int number)
{
    // thread_local, so each thread that reaches an out-of-range step gets its own scratch byte
    // instead of sharing one.
    static thread_local std::uint8_t dummy = 0;
    if (number < FirstJobStep || number >= FirstJobStep + JobStepCount) {
        // Reset on every call, so a value written through an earlier out-of-range reference does
        // not read back. For example, Step(47) gives Steps[15], while Step(64) gives this dummy.
        dummy = 0;
        return dummy;
    }
    return Steps[std::size_t(number - FirstJobStep)];
}

bool TThreadInfo::StepSet(int number) const
{
    if (number < FirstJobStep || number >= FirstJobStep + JobStepCount)
        return false;
    return Steps[std::size_t(number - FirstJobStep)] != 0;
}

int tmenulist::add(const QString& name, const QString& text, std::int32_t value)
{
    Names.append(name);
    // Names and Nodes grow together, so the returned index, the new last position, is valid in
    // both.
    Nodes.push_back(std::make_unique<tmenunode>(text, value));
    return int(Names.size()) - 1;
}

int tmenulist::addName(const QString& name)
{
    Names.append(name);
    // A null entry keeps the two lists aligned, and menunodes then returns nullptr for this index.
    Nodes.push_back(nullptr);
    return int(Names.size()) - 1;
}

tmenunode* tmenulist::menunodes(int index) const
{
    if (index < 0 || std::size_t(index) >= Nodes.size())
        return nullptr;
    return Nodes[std::size_t(index)].get();
}

void tmenulist::clear()
{
    Names.clear();
    // The unique_ptr entries free their nodes here, so pointers obtained from menunodes must not
    // be used after clear.
    Nodes.clear();
}
