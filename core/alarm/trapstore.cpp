#include "core/alarm/trapstore.h"

#include "core/alarm/traphandler.h"
#include "core/base/convert.h"
#include "core/base/logfile.h"
#include "core/base/texts.h"
#include "core/snmp/snmprec.h"

#include <arpa/inet.h>

namespace {

const QString LogSource = QStringLiteral("uSnmpThread");

QString TimeText(const QDateTime& t)
{
    return t.toString(DateTimeFormat);
}

} // namespace

TTrapStore::TTrapStore(TTrapQueue& queue, TTrapHandler& handler, std::shared_ptr<IAlarmClock> clock,
                       RunLog runLog, DropCount systemDrops)
    : Queue(queue), Handler(handler), Clock(clock ? std::move(clock) : SystemAlarmClock()),
      WriteRunLog(runLog ? std::move(runLog) : RunLog([](const QString&) {})),
      SystemDrops(std::move(systemDrops))
{
}

QString TTrapStore::SourceText(quint32 address)
{
    auto it = Sources.constFind(address);
    if (it == Sources.cend()) {
        if (Sources.size() >= 4096)
            Sources.clear();
        in_addr a{};
        a.s_addr = address;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &a, text, sizeof text);
        it = Sources.insert(address, QString::fromLatin1(text));
    }
    return *it;
}

// Drops outside an outage (more arrived than could be stored for a long
// time): a line at most once a minute.
void TTrapStore::ReportDrops()
{
    const quint64 dropped = Queue.Dropped();
    if (dropped == DroppedReported || Outage)
        return;
    const IAlarmClock::Monotonic now = Clock->Steady();
    if (DropsLogged && now - LastDropLine < std::chrono::minutes(1))
        return;
    WriteLog(QStringLiteral("%1 traps dropped: too many waited to be stored")
                 .arg(dropped - DroppedReported),
             LogSource);
    DroppedReported = dropped;
    LastDropLine = now;
    DropsLogged = true;
}

// Datagrams the system dropped before the receiver read them (its socket's
// buffer was full): a line in the daily log and the run log at most once a
// minute while the count grows, with the datagrams dropped since the last.
void TTrapStore::ReportSystemDrops()
{
    if (!SystemDrops)
        return;
    const quint64 dropped = SystemDrops();
    if (dropped <= SystemDropsReported)
        return;
    const IAlarmClock::Monotonic now = Clock->Steady();
    if (SystemDropsLogged && now - LastSystemDropLine < std::chrono::minutes(1))
        return;
    const qint64 count = qint64(dropped - SystemDropsReported);
    WriteLog(QStringLiteral("%1 datagrams were dropped by the system before the station read them")
                 .arg(count),
             LogSource);
    WriteRunLog(GetUserMessage(QStringLiteral("TrapStore_system_drops"),
                               QStringLiteral("%d个告警数据包在本站读取之前被系统丢弃"), {count}));
    SystemDropsReported = dropped;
    LastSystemDropLine = now;
    SystemDropsLogged = true;
}

TTrapStore::TPass TTrapStore::StoreBatch()
{
    ReportDrops();
    ReportSystemDrops();
    Handler.WriteHeldLogCounts();
    if (Queue.Waiting() == 0) {
        // Other writers are looked for while nothing waits too: a flood that
        // begins while one is about leaves it its gaps from the first batch.
        if (!Outage && Handler.OthersWroteSinceLastLook())
            OtherWriter = Clock->Steady();
        return TPass::Idle;
    }
    if (Outage && Clock->Steady() - LastAttempt < RetryAfter)
        return TPass::Later;
    LastAttempt = Clock->Steady();
    // No trap is handled outside a transaction: one that cannot begin
    // leaves every trap waiting.
    if (!Handler.BeginBatch()) {
        OutageBegins(Handler.BatchError());
        return TPass::Failed;
    }
    const auto started = Clock->Steady();
    if (Handler.OthersWroteBeforeBatch())
        OtherWriter = started;
    Queue.Take(Batch, MaxBatch);
    Decoder.Start(Batch);
    const IAlarmClock::Monotonic::duration bound =
        Sharing(started) ? std::max<IAlarmClock::Monotonic::duration>(SharedHold - HeldSinceGap,
                                                                      MinSharedBatchTime)
                         : MaxBatchTime;
    std::size_t handled = 0;
    while (handled < Batch.size() && !Handler.BatchBroken()) {
        // The time bound is checked every few traps: reading the clock costs.
        if (handled % 64 == 63 && Clock->Steady() - started >= bound)
            break;
        const QByteArray datagram = Batch.Datagram(handled);
        const QString source = SourceText(Batch.Source(handled));
        if (const TSNMPRec* message = Decoder.Message(handled))
            Handler.HandleMessage(*message, datagram, source, Decoder.Read(handled));
        else
            Handler.Undecodable(datagram, source);
        ++handled;
    }
    Decoder.Finish();
    if (!Handler.EndBatch(handled < Batch.size() || Queue.Waiting() > 0)) {
        // Rolled back: the whole batch goes back in front, in its order.
        Queue.Finish(Batch, 0);
        OutageBegins(Handler.BatchError());
        return TPass::Failed;
    }
    // Taken but not reached within the time bound: back in front.
    Queue.Finish(Batch, handled);
    HandledCount += handled;
    // The write lock is free for a moment between batches, so another
    // writer (the presence poller, an operator's edit) waiting for it gets
    // its turn during a flood instead of after it.
    if (Queue.Waiting() > 0)
        LeaveGap(GapAfter(started));
    if (Outage)
        OutageEnds();
    return TPass::Stored;
}

// Another connection has written during the last SharingFor.
bool TTrapStore::Sharing(IAlarmClock::Monotonic now) const
{
    return OtherWriter && now - *OtherWriter < SharingFor;
}

// How long the write lock is left free after a batch begun at started.
std::chrono::milliseconds TTrapStore::GapAfter(IAlarmClock::Monotonic started)
{
    const IAlarmClock::Monotonic now = Clock->Steady();
    if (!Sharing(now)) {
        HeldSinceGap = {};
        return YieldBetweenBatches;
    }
    HeldSinceGap += now - started;
    if (HeldSinceGap < SharedHold)
        return YieldBetweenBatches;
    HeldSinceGap = {};
    return SharedGap;
}

// Leaves the write lock free for gap. A long gap ends once another process
// has committed in it: it was left for such a writer, and the station's own
// writers look for the lock every millisecond and need no more than the
// short gap.
void TTrapStore::LeaveGap(std::chrono::milliseconds gap)
{
    if (gap <= YieldBetweenBatches) {
        Clock->Wait(std::stop_token(), gap);
        return;
    }
    const IAlarmClock::Monotonic end = Clock->Steady() + gap;
    std::optional<TTrapHandler::TWriteMark> mark = Handler.WriteMark();
    while (Clock->Steady() < end) {
        Clock->Wait(
            std::stop_token(),
            std::min(GapLook, std::chrono::ceil<std::chrono::milliseconds>(end - Clock->Steady())));
        const std::optional<TTrapHandler::TWriteMark> now = Handler.WriteMark();
        if (mark && now && now->OthersMayHaveWrittenSince(*mark)) {
            Clock->Wait(std::stop_token(), OwnCommitCounted);
            const std::optional<TTrapHandler::TWriteMark> later = Handler.WriteMark();
            if (later && later->OwnCommits == mark->OwnCommits)
                return;
            mark = later;
            continue;
        }
        mark = now;
    }
}

void TTrapStore::OutageBegins(const QString& why)
{
    if (Outage)
        return;
    Outage = true;
    OutageStart = Clock->Now();
    WaitingAtStart = Queue.Waiting();
    ReceivedAtStart = Queue.Received();
    DroppedAtStart = Queue.Dropped();
    WriteLog(QStringLiteral("traps cannot be stored from %1 on: %2; they wait in memory and are "
                            "stored in order once the database takes them")
                 .arg(TimeText(OutageStart), why),
             LogSource);
    WriteRunLog(GetUserMessage(QStringLiteral("TrapStore_outage_begin"),
                               QStringLiteral("告警数据库自%s起无法写入（%s），收到的告警暂存内存，"
                                              "恢复后按序保存"),
                               {TimeText(OutageStart), why}));
}

void TTrapStore::OutageEnds()
{
    Outage = false;
    const QDateTime end = Clock->Now();
    const qint64 waited = qint64(WaitingAtStart + (Queue.Received() - ReceivedAtStart));
    const qint64 dropped = qint64(Queue.Dropped() - DroppedAtStart);
    WriteLog(QStringLiteral("traps could not be stored from %1 to %2: %3 traps waited in memory, "
                            "%4 of them dropped (the oldest, past the bound)")
                 .arg(TimeText(OutageStart), TimeText(end))
                 .arg(waited)
                 .arg(dropped),
             LogSource);
    DroppedReported = Queue.Dropped();
    WriteRunLog(GetUserMessage(QStringLiteral("TrapStore_outage_end"),
                               QStringLiteral("告警数据库自%s至%s无法写入：%d条告警在内存中等待，"
                                              "其中%d条最早的因超出上限被丢弃"),
                               {TimeText(OutageStart), TimeText(end), waited, dropped}));
}
