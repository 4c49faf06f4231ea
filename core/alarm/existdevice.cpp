#include "core/alarm/existdevice.h"

#include "core/alarm/alarmdb.h"
#include "core/alarm/alarmstate.h"
#include "core/alarm/notedelay.h"
#include "core/alarm/presenceprobe.h"
#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/snmp/snmpsend.h"

#include <QHash>

#include <condition_variable>
#include <optional>
#include <utility>
#include <vector>

#include <pthread.h>
#include <sys/prctl.h>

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

// The answers of one pass, handed from the probing thread to the thread that
// applies them in list order.
class TPassAnswers
{
public:
    explicit TPassAnswers(std::size_t count) : Answers(count, Pending) {}
    // Wakes no one: waking the applying thread for each of 100,000 answers
    // cost more than the probes. It looks again every Look.
    void Set(int index, bool answered)
    {
        std::lock_guard lock(Lock);
        Answers[std::size_t(index)] = answered ? 1 : 0;
    }
    // The probing has ended: what is still pending will not come.
    void End()
    {
        std::lock_guard lock(Lock);
        Ended = true;
        Ready.notify_one();
    }
    // The answer of index when it is there already.
    std::optional<bool> TakeReady(int index)
    {
        std::lock_guard lock(Lock);
        const auto a = Answers[std::size_t(index)];
        if (a == Pending)
            return std::nullopt;
        return a == 1;
    }
    // The answer of index once it is there; nullopt when stop was requested
    // or it will not come.
    std::optional<bool> Take(int index, std::stop_token stop)
    {
        std::unique_lock lock(Lock);
        const auto& a = Answers[std::size_t(index)];
        while (!Ready.wait_for(lock, stop, Look, [&] { return a != Pending || Ended; }))
            if (stop.stop_requested())
                return std::nullopt;
        if (stop.stop_requested() || a == Pending)
            return std::nullopt;
        return a == 1;
    }

private:
    static constexpr signed char Pending = -1;
    // Changes are stored a batch every 100 ms: looking for the answer
    // awaited this often delays none of them noticeably.
    static constexpr std::chrono::milliseconds Look{10};
    std::mutex Lock;
    std::condition_variable_any Ready;
    std::vector<signed char> Answers;
    bool Ended = false;
};

// One transaction on the poller's connection around the statements of some
// changes, begun with the first of them. When it cannot be begun the
// statements run on their own; a failed commit is logged, and the changes'
// flags stay as they are (as after a failed statement).
class TStoreBatch
{
public:
    TStoreBatch() = default;
    TStoreBatch(const TStoreBatch&) = delete;
    TStoreBatch& operator=(const TStoreBatch&) = delete;
    ~TStoreBatch() { Commit(); }
    void Begin()
    {
        if (Begun)
            return;
        Begun = true;
        Guarded([this] {
            Conn = &AlarmConnection(&TDMConnect::connThread);
            if (!Conn->BeginTrans()) {
                WriteLog(QStringLiteral("no transaction: %1").arg(Conn->LastError()), LogSource);
                Conn = nullptr;
            }
        });
    }
    void Commit()
    {
        if (!Conn)
            return;
        TDbConnection& conn = *std::exchange(Conn, nullptr);
        Guarded([&conn] {
            if (conn.CommitTrans())
                return;
            WriteLog(QStringLiteral("changes not stored: %1").arg(conn.LastError()), LogSource);
            if (conn.InTransaction())
                conn.RollbackTrans();
        });
    }

private:
    bool Begun = false;
    TDbConnection* Conn = nullptr; // with its transaction open
};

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
                                           std::shared_ptr<IAlarmClock> clock, MakeLink makeLink)
    : IntervalMs(intervalMs), Lines(lines), Clock(clock ? std::move(clock) : SystemAlarmClock()),
      Link(makeLink ? std::move(makeLink) : MakeLink([] {
          return std::unique_ptr<IDatagramLink>(std::make_unique<TUdpDatagramLink>(LocalIP));
      }))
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
        // The label of each live device's connection row, by the device's
        // address and community as stored (the first row when there are
        // several), read in one statement rather than one per device.
        QHash<QString, QString> labels;
        DataSet rows =
            AlarmRows(conn, SqlStatement("select d.ip, d.mac, a.lalbel "
                                         "from currentAlarmTb c "
                                         "inner join Devicestation d on c.StationID = d.id "
                                         "inner join AlarmValueTb a on c.currentAlarmType = a.id "
                                         "where c.currentAlarmOID is null and d.del = 0 "
                                         "order by c.ID"));
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const QString key = rows.Text("ip") + u'/' + rows.Text("mac");
            if (!labels.contains(key))
                labels.insert(key, rows.Text("lalbel"));
        }
        DataSet devices =
            AlarmRows(conn, SqlStatement("select id, SORT_INDEX, mode, ip, mac, name "
                                         "from Devicestation where del = 0 order by id"));
        for (devices.First(); !devices.Eof(); devices.Next()) {
            ++live;
            // Kinds below 4 other than the second vendor's transmitter have
            // nothing to answer a probe with: they are not watched, rather
            // than announced as disconnected.
            const int kind = devices.Int("SORT_INDEX");
            if (!Watched(kind))
                continue;
            TDeviceThreadNode node;
            node.Id = devices.Int("id");
            node.SortIndex = kind;
            node.Mode = devices.Int("mode");
            node.IP = devices.Text("ip").trimmed();
            node.Mac = devices.Text("mac").trimmed();
            node.Name = devices.Text("name");
            node.Key = node.IP + u'/' + node.Mac;
            // Matched exactly on the trimmed address and community.
            const auto label = labels.constFind(node.Key);
            node.NoConnectionRow = label == labels.cend();
            node.Connected = node.NoConnectionRow || *label == AlarmStateLabel(AlarmConnected);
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

void TIsExistDeviceThread::Pass(std::stop_token stop)
{
    const QList<TDeviceThreadNode> nodes = Nodes();
    if (nodes.isEmpty() || stop.stop_requested())
        return;
    const QString port = SnmpDefaultPort();
    std::vector<TPresenceTarget> targets(std::size_t(nodes.size()));
    QHash<int, QString> oids; // one shared text per kind
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const TDeviceThreadNode& node = nodes[i];
        TPresenceTarget& t = targets[std::size_t(i)];
        t.Watched = Watched(node.SortIndex);
        if (!t.Watched)
            continue;
        t.Resolved = ResolveDatagramPeer(node.IP, port, t.Peer);
        t.Community = node.Mac;
        auto oid = oids.find(node.SortIndex);
        if (oid == oids.end())
            oid = oids.insert(node.SortIndex, ProbeOid(node.SortIndex));
        t.Oid = *oid;
    }
    const std::unique_ptr<IDatagramLink> link = Link();
    TPresenceProbes probes(*link, *Clock, SnmpDefaultTimeout());
    TPassAnswers answers(targets.size());
    std::jthread prober([&](std::stop_token probing) {
        // Named for top and the profilers; a fine timer slack keeps the
        // spacing of the first requests close to its millisecond.
        ::pthread_setname_np(::pthread_self(), "presence-probe");
        ::prctl(PR_SET_TIMERSLACK, 1000UL);
        probes.Run(targets, probing,
                   [&](int index, bool answered) { answers.Set(index, answered); });
        answers.End();
    });
    std::stop_callback forward(stop, [&prober] { prober.request_stop(); });
    std::vector<TAnnouncement> told;
    for (qsizetype i = 0; i < nodes.size();) {
        std::optional<bool> answered = answers.Take(int(i), stop);
        if (!answered)
            return;
        // The changes whose answers are all there are stored in one
        // transaction, then announced in order: a row at a time would take
        // the database's write lock (and a flush) for every device of a
        // head-end falling silent, and keep the trap receiver waiting.
        TStoreBatch batch;
        do {
            TDeviceThreadNode node = nodes[i];
            const bool reachable = *answered && node.Mode != 0;
            if (reachable != node.Connected) {
                batch.Begin();
                told.push_back(Store(node, reachable));
            }
            std::lock_guard lock(NodesLock);
            if (i < List.size() && List[i].Key == node.Key)
                List[i] = node;
        } while (++i < nodes.size() && (answered = answers.TakeReady(int(i))));
        batch.Commit();
        // Once stored, the changes are announced whole, even when stopping.
        Announce(told);
        const bool stored = !told.empty();
        told.clear();
        // The next changes gather for a moment and go in together.
        if (stored && i < nodes.size() && !Clock->Wait(stop, StoreSpacing))
            return;
    }
}

TIsExistDeviceThread::TAnnouncement TIsExistDeviceThread::Store(TDeviceThreadNode& node,
                                                                bool reachable)
{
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

    TAnnouncement told;
    told.Event.StationId = node.Id;
    told.Event.ModuleIndex = -1;
    told.Event.AlarmState = state;
    told.Event.Time = now;
    node.Connected = reachable;
    if (reachable) {
        updateRow();
        history();
        told.Chinese = QStringLiteral("设备'") + node.Name + QStringLiteral("'恢复连接");
        told.English =
            QStringLiteral("Device'") + node.Name + QStringLiteral("'connection restored");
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
        told.Chinese = QStringLiteral("设备'") + node.Name + QStringLiteral("'断开连接");
        told.English = QStringLiteral("Device '") + node.Name + QStringLiteral("'Disconnect");
    } else {
        updateRow();
        history();
        told.Chinese = QStringLiteral("设备'") + node.Name + QStringLiteral("'断开连接");
        told.English = QStringLiteral("Device '") + node.Name + QStringLiteral("'disconnect");
    }
    return told;
}

void TIsExistDeviceThread::Announce(const std::vector<TAnnouncement>& told)
{
    if (told.empty())
        return;
    // The batch's lines reach the window in one piece.
    QList<TAlarmLine> lines;
    lines.reserve(qsizetype(told.size()));
    for (const TAnnouncement& a : told)
        lines.append({a.Chinese, a.English, true});
    Lines.AddAlarmLines(lines);
    // After the commit, so each notice finds the connection row in its state.
    for (const TAnnouncement& a : told)
        PassOnAlarm(a.Event);
}
