#include "core/alarm/existdevice.h"

#include "core/alarm/alarmdb.h"
#include "core/alarm/alarmstate.h"
#include "core/alarm/notedelay.h"
#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/snmp/devicebase.h"

using namespace std::chrono_literals;

namespace {

const QString LogSource = QStringLiteral("TIsExistDeviceThread");

// Statements of one change: each failure is logged and the others still run.
template <class F> void Guarded(F&& statement)
{
    try {
        statement();
    } catch (const std::exception& e) {
        LogException(e, LogSource);
    }
}

} // namespace

bool TIsExistDeviceThread::Watched(int kind)
{
    return kind >= 4 || kind == SecondVendorKind;
}

QString TIsExistDeviceThread::ProbeOid(int kind)
{
    // The second vendor's transmitter answers under its own enterprise.
    if (kind == SecondVendorKind)
        return QStringLiteral("1.3.6.1.4.1.72519.1");
    return QStringLiteral("1.3.6.1.4.1.39652.1.") + QString::number(kind);
}

TIsExistDeviceThread::TIsExistDeviceThread(int intervalMs, IAlarmLineSink& lines,
                                           std::shared_ptr<IAlarmClock> clock, GetNext getNext)
    : IntervalMs(intervalMs), Lines(lines), Clock(clock ? std::move(clock) : SystemAlarmClock()),
      Next(getNext ? std::move(getNext) : GetNext(GetNextOidValue))
{
}

TIsExistDeviceThread::~TIsExistDeviceThread()
{
    Stop();
}

void TIsExistDeviceThread::Start()
{
    if (!Thread.joinable())
        Thread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void TIsExistDeviceThread::Stop()
{
    if (Thread.joinable()) {
        Thread.request_stop();
        Thread.join();
    }
}

QList<TDeviceThreadNode> TIsExistDeviceThread::Nodes() const
{
    std::lock_guard lock(NodesLock);
    return List;
}

void TIsExistDeviceThread::Run(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        if (ExistDeviceReload.exchange(false))
            Rebuild();
        Pass(stop);
        if (!Clock->Wait(stop, std::chrono::milliseconds(IntervalMs.load())))
            break;
    }
}

void TIsExistDeviceThread::Rebuild()
{
    QList<TDeviceThreadNode> fresh;
    int live = 0;
    try {
        TDbConnection& conn = AlarmConnection(&TDMConnect::connThread);
        DataSet rows =
            AlarmRows(conn, SqlStatement("select id, SORT_INDEX, mode, ip, mac, name "
                                         "from Devicestation where del = 0 order by id"));
        for (rows.First(); !rows.Eof(); rows.Next()) {
            ++live;
            // Kinds below 4 other than the second vendor's transmitter have
            // nothing to answer a probe with: they are not watched, rather
            // than announced as disconnected.
            const int kind = rows.Int("SORT_INDEX");
            if (!Watched(kind))
                continue;
            TDeviceThreadNode node;
            node.Id = rows.Int("id");
            node.SortIndex = rows.Int("SORT_INDEX");
            node.Mode = rows.Int("mode");
            node.IP = rows.Text("ip").trimmed();
            node.Mac = rows.Text("mac").trimmed();
            node.Name = rows.Text("name");
            node.Key = node.IP + u'/' + node.Mac;
            DataSet label = AlarmRows(
                conn, SqlStatement("select a.lalbel from currentAlarmTb c "
                                   "inner join Devicestation d on c.StationID = d.id "
                                   "inner join AlarmValueTb a on c.currentAlarmType = a.id "
                                   "where c.currentAlarmOID is null and d.del = 0 and d.ip = ? "
                                   "and d.mac = ? order by c.ID",
                                   {node.IP, node.Mac}));
            if (label.IsEmpty()) {
                node.Connected = true;
                node.NoConnectionRow = true;
            } else {
                label.First();
                node.Connected = label.Text("lalbel") == AlarmStateLabel(AlarmConnected);
                node.NoConnectionRow = false;
            }
            fresh.append(node);
        }
    } catch (const std::exception& e) {
        LogException(e, LogSource);
        return;
    }
    if (live == 0)
        return;
    std::lock_guard lock(NodesLock);
    List = std::move(fresh);
}

std::optional<bool> TIsExistDeviceThread::Probe(const TDeviceThreadNode& node, std::stop_token stop)
{
    if (!Watched(node.SortIndex))
        return false;
    const QString subtree = ProbeOid(node.SortIndex);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (stop.stop_requested())
            return std::nullopt;
        QString oid = subtree;
        QString value;
        if (Next(oid, node.Mac, node.IP, value, stop))
            return true;
        if (stop.stop_requested() || (attempt < 3 && !Clock->Wait(stop, 1000ms)))
            return std::nullopt;
    }
    return false;
}

void TIsExistDeviceThread::Pass(std::stop_token stop)
{
    const int count = [this] {
        std::lock_guard lock(NodesLock);
        return int(List.size());
    }();
    for (int i = 0; i < count; ++i) {
        TDeviceThreadNode node = [&] {
            std::lock_guard lock(NodesLock);
            return List.value(i);
        }();
        const std::optional<bool> answered = Probe(node, stop);
        if (!answered)
            return;
        Change(node, *answered && node.Mode != 0);
        std::lock_guard lock(NodesLock);
        if (i < List.size() && List[i].Key == node.Key)
            List[i] = node;
    }
}

void TIsExistDeviceThread::Change(TDeviceThreadNode& node, bool reachable)
{
    if (reachable == node.Connected)
        return;
    const QDateTime now = Clock->Now();
    const QString nowText = AlarmRowTime(now);
    const int state = reachable ? AlarmConnected : AlarmDisconnected;
    const QString label = AlarmStateLabel(state);
    TDbConnection* conn = nullptr;
    Guarded([&] { conn = &AlarmConnection(&TDMConnect::connThread); });
    const auto history = [&] {
        Guarded([&] {
            if (conn)
                AlarmExec(*conn, SqlStatement("insert into trapAlarmRecord (StationID, "
                                              "currentAlarmState, happenDate) values (?, ?, ?)",
                                              {node.Id, state, nowText}));
        });
    };
    const auto updateRow = [&] {
        Guarded([&] {
            if (conn)
                AlarmExec(*conn, SqlStatement("update currentAlarmTb set currentAlarmType = ?, "
                                              "currentAlarmState = ?, happentime = ? "
                                              "where StationID = ? and currentAlarmOID is null",
                                              {state, label, nowText, node.Id}));
        });
    };

    node.Connected = reachable;
    if (reachable) {
        updateRow();
        history();
        Lines.AddAlarmLine(
            QStringLiteral("设备'") + node.Name + QStringLiteral("'恢复连接"),
            QStringLiteral("Device'") + node.Name + QStringLiteral("'connection restored"), true);
    } else if (node.NoConnectionRow) {
        node.NoConnectionRow = false;
        Guarded([&] {
            if (conn)
                InsertCurrentAlarmRow(*conn,
                                      QStringLiteral("StationID, ip, currentAlarmType, "
                                                     "currentAlarmState, happentime"),
                                      {node.Id, node.IP, state, label, nowText});
        });
        history();
        Lines.AddAlarmLine(QStringLiteral("设备'") + node.Name + QStringLiteral("'断开连接"),
                           QStringLiteral("Device '") + node.Name + QStringLiteral("'Disconnect"),
                           true);
    } else {
        updateRow();
        history();
        Lines.AddAlarmLine(QStringLiteral("设备'") + node.Name + QStringLiteral("'断开连接"),
                           QStringLiteral("Device '") + node.Name + QStringLiteral("'disconnect"),
                           true);
    }

    TAlarmEvent event;
    event.StationId = node.Id;
    event.ModuleIndex = -1;
    event.AlarmState = state;
    event.Time = now;
    PassOnAlarm(event);
}
