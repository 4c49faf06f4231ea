/*
 * Watches the RF input level of the devices IsOtxDevice accepts, on a low-priority thread of its
 * own. Each pass reloads the device list from the database when the reload flag is set, reads each
 * device's module count and then each module's level, and compares the level's class with the
 * class kept in the ini file. Only a change of class is passed on as an alarm, and the new class
 * is then written back, so a steady level raises one alarm. The clock, the reads and the notices
 * can each be replaced through the constructor.
 */
#include "core/alarm/specialdevice.h"

#include "core/alarm/alarmdb.h"
#include "core/alarm/alarmstate.h"
#include "core/alarm/notedelay.h"
#include "core/base/devicekinds.h"
#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/base/logfile.h"
#include "core/snmp/devicebase.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const QString LogSource = QStringLiteral("特殊结点查询出错");
const QString Section = QStringLiteral("OtxOid");

// Text that does not parse gives -1, which InputLevelClass counts as low.
int ToInt(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : -1;
}

} // namespace

// Example: 199 gives 1, both 200 and 1000 give 2, and 1001 gives 3.
int InputLevelClass(int reading)
{
    if (reading < 200)
        return 1;
    return reading <= 1000 ? 2 : 3;
}

int InputLevelAlarmState(int levelClass)
{
    switch (levelClass) {
    case 1:
        return AlarmLo;
    case 3:
        return AlarmHi;
    default:
        return AlarmNormal;
    }
}

TSpecialDeviceOidThread::TSpecialDeviceOidThread(std::shared_ptr<IAlarmClock> clock, Get get,
                                                 Notify notify)
    : Clock(clock ? std::move(clock) : SystemAlarmClock()),
      Read(get ? std::move(get) : Get(GetOidValue)),
      PassOn(notify ? std::move(notify) : Notify([](const TAlarmEvent& a) { PassOnAlarm(a); }))
{
}

TSpecialDeviceOidThread::~TSpecialDeviceOidThread()
{
    Stop();
}

void TSpecialDeviceOidThread::Start()
{
    // Calling Start again while the thread is running does nothing.
    if (!Thread.joinable())
        Thread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void TSpecialDeviceOidThread::Stop()
{
    if (Thread.joinable()) {
        Thread.request_stop();
        Thread.join();
    }
}

void TSpecialDeviceOidThread::Run(std::stop_token stop)
{
    // The lowest priority of a normal thread: this watch never competes with
    // the receiver or the user interface.
    ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 19);
    // The first pass runs at once, without a wait; the loop ends as soon as Clock->Wait returns
    // false.
    do {
        PassOnce(stop);
    } while (Clock->Wait(stop, std::chrono::milliseconds(PassIntervalMs)));
}

void TSpecialDeviceOidThread::PassOnce(std::stop_token stop)
{
    // An exception ends only this pass; it is logged, and the next pass starts after the interval.
    try {
        if (SpecialDeviceReload)
            Rebuild();
        for (const TSpecialDeviceNode& node : List) {
            if (stop.stop_requested())
                return;
            Check(node, stop);
        }
    } catch (const std::exception& e) {
        LogException(e, LogSource);
    }
}

void TSpecialDeviceOidThread::Rebuild()
{
    DataSet rows;
    try {
        rows = AlarmRows(AlarmConnection(&TDMConnect::connThread),
                         SqlStatement("select id, SORT_INDEX, ip, mac, name, model "
                                      "from Devicestation where del = 0 order by id"));
    } catch (const DbError& e) {
        LogException(e, LogSource);
    }
    // An empty result, whether from a failed query or from no rows, leaves the previous list in
    // place; the reload flag is cleared either way.
    if (!rows.IsEmpty()) {
        List.clear();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            if (!IsOtxDevice(rows.Int("SORT_INDEX"), rows.Text("model")))
                continue;
            TSpecialDeviceNode node;
            node.Id = rows.Int("id");
            node.SortIndex = rows.Int("SORT_INDEX");
            node.IP = rows.Text("ip").trimmed();
            node.Mac = rows.Text("mac").trimmed();
            node.Name = rows.Text("name");
            List.append(node);
        }
    }
    SpecialDeviceReload = false;
}

void TSpecialDeviceOidThread::Check(const TSpecialDeviceNode& node, std::stop_token stop)
{
    QString answer;
    if (!Read(node.CountOid, node.Mac, node.IP, answer, stop))
        return;
    const int count = CapRowCount(ToInt(answer));
    for (int i = 1; i <= count && !stop.stop_requested(); ++i) {
        const QString oid = node.LevelOid + u'.' + QString::number(i);
        QString level;
        // A module that does not answer counts as low.
        const bool read = Read(oid, node.Mac, node.IP, level, stop);
        if (stop.stop_requested())
            return; // an abandoned read says nothing about the level
        const int reading = read ? ToInt(level) : -1;
        const int levelClass = InputLevelClass(reading);
        const QString key = node.IP + u'\\' + QString::number(i);
        // A module with no kept class counts as normal (2), so its first reading raises an alarm
        // only when it is low or high. Example: with kept class 2, a reading of 150 gives class 1,
        // an AlarmLo event, and 1 is written back; a second reading of 150 then raises nothing.
        const int kept = IniReadInteger(MessageIniFile, Section, key, 2);
        if (kept == levelClass)
            continue;
        TAlarmEvent event;
        event.StationId = node.Id;
        event.ModuleIndex = i;
        event.AlarmState = InputLevelAlarmState(levelClass);
        event.TableName = QStringLiteral("otxModuleTable");
        event.Oid = oid;
        event.PhysAddress = node.Mac;
        event.LabelCn = QStringLiteral("输入RF电平");
        event.LabelEn = QStringLiteral("InputRFLevel");
        event.Time = Clock->Now();
        PassOn(event);
        // Written only after PassOn returns: if PassOn throws, the kept class stays as it was and
        // the next pass raises the alarm again.
        UpdateIniFileItem(MessageIniFile, Section, key, QString::number(levelClass));
    }
}
