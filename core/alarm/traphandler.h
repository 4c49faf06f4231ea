// What the trap receiver does with one datagram: an alarm trap becomes the
// current alarm, a notice, a history row and an acknowledgement; generic
// traps 0 and 2 from a registered device leave an event row; anything else
// is dropped.
#pragma once

#include "core/alarm/alarmclock.h"
#include "core/alarm/alarmstate.h"
#include "core/alarm/loglimit.h"
#include "core/alarm/noticerelay.h"
#include "core/alarm/trapack.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TSNMPRec;
struct TAlarmRead;

enum class TTrapOutcome {
    Dropped,      // not a trap, another generic trap, no alarm information
    Unregistered, // no live device with the source address
    EventRow,     // generic trap 0 or 2
    CurrentOnly,  // current alarm written, stopped at the gate
    Stored,       // history row written, acknowledgement sent (or due at the commit)
    Failed,       // logged under "uSnmpThread"
};

class TTrapHandler
{
public:
    // holds: the alarm's current row is known to hold it (written by this
    // trap, not overwritten in its batch), so the notice need not ask.
    using Notify = std::function<void(const TAlarmEvent&, bool holds)>;

    // ack may be null (no acknowledgements); notify defaults to PassOnAlarm.
    explicit TTrapHandler(ITrapAcknowledger* ack,
                          std::shared_ptr<IAlarmClock> clock = SystemAlarmClock(),
                          Notify notify = {});
    ~TTrapHandler();
    TTrapHandler(const TTrapHandler&) = delete;
    TTrapHandler& operator=(const TTrapHandler&) = delete;

    // Never throws: every failure is logged (at most a line per source
    // address and minute) and the next datagram follows.
    TTrapOutcome HandleDatagram(const QByteArray& datagram, const QString& sourceAddress);
    // The same for a message decoded already (the receiver decodes on its
    // socket thread), and read already when read is given (ReadAlarmTrap of
    // the same message; its contents are taken: the alarm flows on in it).
    TTrapOutcome HandleMessage(const TSNMPRec& message, const QByteArray& datagram,
                               const QString& sourceAddress, TAlarmRead* read = nullptr);

    // The notices of stored batches go to relay (composed on its thread, in
    // order) instead of being passed on here; null passes them on here.
    void RelayNotices(TNoticeRelay* relay) { Relay = relay; }
    // What the notices are passed on to.
    const Notify& Notifier() const { return PassOn; }

    // Traps that arrive together are stored in one transaction: one commit
    // instead of one per statement. Their notices and acknowledgements wait
    // for the commit, so nothing is told of rows that were rolled back.
    // False when the transaction cannot begin: then no trap may be handled
    // (BatchError tells why).
    bool BeginBatch();
    // Commits; false when the batch was rolled back: it could not commit,
    // or the database failed under it (BatchBroken). moreWaiting: traps are
    // still waiting behind this batch, so copying the engine's log into the
    // database file can wait for a later commit (see EndBatch).
    bool EndBatch(bool moreWaiting = false);
    // The database failed under the batch (locked, busy, full, read-only,
    // gone): the batch can only be rolled back and stored again later.
    bool BatchBroken() const;
    // Why the last batch could not begin or was rolled back.
    QString BatchError() const { return LastBatchError; }
    // Another connection wrote to the database between the last batch and
    // this one (embedded database only).
    bool OthersWroteBeforeBatch() const { return OthersWrote; }
    // The same between batches: another connection wrote since the last
    // look (this or a batch's begin). The store asks it while nothing waits.
    bool OthersWroteSinceLastLook();
    // Where the writes to the embedded database stand, read between batches:
    // the station's own commits (each counted just after others can see it)
    // and then the database's version as the trap connection sees it (moved
    // by any other connection's commit). None on other databases or when it
    // cannot be read.
    struct TWriteMark
    {
        std::uint64_t OwnCommits = 0;
        qint64 Version = 0;
        // Someone else than the station may have committed between then and
        // this: the version moved, the station's count did not. One of the
        // station's commits is counted a moment after it can be seen, so a
        // later mark with the count still unchanged confirms it.
        bool OthersMayHaveWrittenSince(const TWriteMark& then) const
        {
            return Version != then.Version && OwnCommits == then.OwnCommits;
        }
    };
    std::optional<TWriteMark> WriteMark();

    // A datagram that is no SNMP message: counted for its source address
    // and logged at most once a minute per address, with the count.
    void Undecodable(const QByteArray& datagram, const QString& sourceAddress);
    // Writes the counts of log lines left out for each address whose minute
    // is over (the storing thread calls it on every pass, idle ones too), or
    // for every address (all: the receiver ends).
    void WriteHeldLogCounts(bool all = false) { Limiter.WriteHeldCounts(all); }
    // Undecodable datagrams from that address so far.
    quint64 UndecodableCount(const QString& sourceAddress) const;

    // Frees the prepared statements of the calling thread's connection (the
    // receiver calls it before its thread ends).
    void ReleaseStatements();
    // Frees what a burst left behind: the room kept for the next batch's
    // notices and the unused pages of the connection's page cache (the
    // receiver calls it once the burst is stored).
    void ReleaseMemory();

    // How long looked-up devices and descriptions are served from memory.
    static constexpr std::chrono::milliseconds RefreshAfter{1000};
    // The log's bound while traps wait: 16,000 pages of 4 KB, about 64 MB.
    static constexpr int BacklogCheckpointPages = 16000;
    // The trap connection's page cache. A batch dirties more than the
    // engine's default 2 MB (the history row and five index entries each),
    // which made it write pages to the log before the commit and read them
    // back again; 48 MB holds a batch of 16,000 and the indexes' hot pages.
    static constexpr int TrapPageCacheKiB = 49152;

private:
    struct TCache;
    struct TStatements;
    // What decides whether a pending notice's alarm holds at the commit.
    struct TNoticeKey
    {
        QString RowKey;
        bool StateKnown = false;
    };

    // An alarm trap, step by step: each step reads the trap and adds to it.
    TTrapOutcome HandleAlarm(TAlarmRead trap, const QByteArray& datagram, const QString& source);
    bool AcceptAlarm(TAlarmRead& trap, const QByteArray& datagram);
    void FindLabels(TAlarmRead& trap);
    void FindValueText(TAlarmRead& trap);
    bool WriteCurrentRow(const TAlarmRead& trap);
    bool PassesGate(const TAlarmRead& trap);
    void QueueNotice(const TAlarmRead& trap);
    bool WriteHistoryRow(const TAlarmRead& trap);
    void Acknowledge(TAlarmRead& trap);
    TTrapOutcome HandleEvent(const TSNMPRec& message, const QString& source);
    std::optional<int> FindStation(const QString& source, const QString& phys);
    void FreshCache();
    bool StateKnown(int state);
    void WriteHeldRows();
    void KeepStandingNotices();
    void NoteOtherWriters();
    void Log(const QString& source, const QString& message, const QString& logSource);

    ITrapAcknowledger* Ack;
    std::shared_ptr<IAlarmClock> Clock;
    Notify PassOn;
    TNoticeRelay* Relay = nullptr;
    TLogLimiter Limiter;
    std::unique_ptr<TCache> Cache;
    std::unique_ptr<TStatements> Statements;
    bool Batching = false;
    bool OthersWrote = false;
    std::optional<qint64> DataVersion;
    QString LastBatchError;
    QHash<QString, quint64> UndecodableCounts;
    // The batch's notices (their Holds set at the commit) and, beside them,
    // what decides it: handed over as they are, without a copy.
    std::vector<TNoticeRelay::TNotice> PendingNotices;
    QList<TNoticeKey> PendingKeys;
    QHash<QString, int> BatchStates;
    // Current-alarm rows the batch has written, by key, with the values of
    // a later trap still to be written (empty when none).
    struct THeldRow
    {
        QVariantList Values;
        QString Source;
    };
    QHash<QString, THeldRow> BatchRows;
    QList<TAckRequest> PendingAcks;
};
