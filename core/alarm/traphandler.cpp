#include "core/alarm/traphandler.h"

#include "core/alarm/alarmdb.h"
#include "core/alarm/alarmread.h"
#include "core/alarm/notedelay.h"
#include "core/alarm/noticerelay.h"
#include "core/alarm/trapack.h"
#include "core/base/convert.h"
#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/db/connstring.h"
#include "core/db/dbexec.h"
#include "core/db/sqlitedirect.h"
#include "core/snmp/snmprec.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <map>
#include <optional>
#include <stdexcept>

namespace {

const QString LogSource = QStringLiteral("uSnmpThread");
constexpr int UnmatchedStation = -99;
constexpr int NoState = -1;

// A trap labels only the states a device sends; 8 and 9 belong to the
// presence poller.
QString TrapStateLabel(int state)
{
    return state >= AlarmNormal && state <= AlarmMinor ? AlarmStateLabel(state) : QString();
}

enum TStatementKey {
    SelDevices,
    SelLabelsDevice,
    SelLabelsModule,
    SelMeaning,
    SelNote,
    SelDescribed,
    SelStateKnown,
    SelDataVersion,
    UpdCurrent,
    InsCurrent,
    InsHistory,
    InsEvent,
};

const char* StatementText(TStatementKey key)
{
    switch (key) {
    case SelDevices:
        return "select id, mac, mode from Devicestation where ip = ? and del = 0 order by id";
    case SelLabelsDevice:
        return "select LALBEL, LALBELe, TABLENAME from mibp where OID = ?";
    case SelLabelsModule:
        return "select mibp.LALBEL, mibp.LALBELe, mibp.TABLENAME from mibp "
               "inner join moduleinfo on mibp.TABLENAME = moduleinfo.tablename "
               "where mibp.OID = ? and moduleinfo.mdINDEX = ?";
    case SelMeaning:
        return "select meaning from MibpropertyTb where oid = ? and numvalue = ?";
    case SelNote:
        return "select Mibnote.divisionvalue, Mibnote.basalunit from Mibnote "
               "inner join mibp on Mibnote.Oid = mibp.OID where Mibnote.Oid = ?";
    case SelDescribed:
        return "select OID from mibp where OID = ?";
    case SelStateKnown:
        return "select id from AlarmValueTb where id = ?";
    case SelDataVersion:
        return "PRAGMA data_version";
    case UpdCurrent:
        return "update currentAlarmTb set currentAlarmState = ?, currentAlarmType = ?, "
               "currentAlarmValue = ?, happentime = ? "
               "where currentAlarmOID = ? and mdindex = ? and StationID = ?";
    case InsCurrent:
        return "insert into currentAlarmTb (StationID, ip, currentAlarmOID, mdindex, "
               "currentAlarmType, currentAlarmState, currentAlarmValue, happentime, ID) "
               "values (?, ?, ?, ?, ?, ?, ?, ?, ?)";
    case InsHistory:
        return "insert into trapAlarmRecord (StationID, currentAlarmOID, MIBPOID, "
               "commonPhysAddress, commonNELogicalID, alarmText, currentAlarmState, "
               "currentAlarmValue, AlarmTIME, happenDate, MODULEID) "
               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    case InsEvent:
        return "insert into TrapInfo (traptype, mac, logicalID, happenDate) values (?, ?, ?, ?)";
    }
    return "";
}

// Failures of the database itself rather than of one trap's statement: the
// batch is kept and stored again later. SQLite's primary result codes, and
// SQL Server's native numbers for lock time-outs, deadlocks, a full log or
// file group, a read-only database and a lost connection.
bool IsOutage(const QSqlError& error, DbTarget::Kind kind)
{
    if (error.type() == QSqlError::ConnectionError && kind != DbTarget::SqliteFile)
        return true;
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        return false;
    if (kind == DbTarget::SqliteFile) {
        switch (code & 0xFF) {
        case 5:  // SQLITE_BUSY
        case 6:  // SQLITE_LOCKED
        case 7:  // SQLITE_NOMEM
        case 8:  // SQLITE_READONLY
        case 10: // SQLITE_IOERR
        case 13: // SQLITE_FULL
        case 14: // SQLITE_CANTOPEN
        case 15: // SQLITE_PROTOCOL
            return true;
        default:
            return false;
        }
    }
    switch (code) {
    case 1105:  // file group full
    case 1205:  // deadlock victim
    case 1222:  // lock request time-out
    case 3906:  // read-only database
    case 9002:  // transaction log full
    case 233:   // no process on the other end of the pipe
    case 10053: // connection aborted
    case 10054: // connection reset
        return true;
    default:
        return false;
    }
}

struct TDeviceRow
{
    QString Id;
    QString Mac;
    int Mode = 0;
};

struct TLabels
{
    QString Cn;
    QString En;
    QString Table;
};

struct TNote
{
    int Divisor = 1;
    QString Unit;
};

} // namespace

// The statements of the receiver, prepared once per connection and kept.
struct TTrapHandler::TStatements
{
    QString Connection;
    std::map<int, QSqlQuery> Prepared;
    // The connection is looked up once per batch (or per trap outside
    // one), not once per statement.
    bool Checked = false;
    // The database failed under the statements (see IsOutage); cleared at
    // each batch's begin.
    bool Outage = false;
    QString OutageText;

    void Fail(const QSqlError& error, const QString& text)
    {
        Checked = false;
        if (!Outage && IsOutage(error, AlarmConnection(&TDMConnect::connTrap).TargetKind())) {
            Outage = true;
            OutageText = text;
        }
        throw DbError(text);
    }

    QSqlQuery& Prepare(TStatementKey key)
    {
        if (!Checked) {
            TDbConnection& conn = AlarmConnection(&TDMConnect::connTrap);
            try {
                conn.Connect();
            } catch (const DbError& e) {
                Outage = true; // the database cannot even be opened
                OutageText = e.text();
                throw;
            }
            const QSqlDatabase db = conn.Database();
            if (db.connectionName() != Connection) {
                Prepared.clear();
                Connection = db.connectionName();
            }
            Checked = true;
        }
        auto it = Prepared.find(key);
        if (it == Prepared.end()) {
            QSqlQuery q(AlarmConnection(&TDMConnect::connTrap).Database());
            q.setForwardOnly(true);
            if (!q.prepare(QString::fromLatin1(StatementText(key))))
                Fail(q.lastError(), SqlErrorText(q.lastError()));
            it = Prepared.emplace(key, std::move(q)).first;
        }
        return it->second;
    }

    QSqlQuery& Run(TStatementKey key, const QVariantList& values)
    {
        QSqlQuery& q = Prepare(key);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec()) {
            const QSqlError error = q.lastError();
            q.finish();
            Fail(error, SqlErrorText(error));
        }
        return q;
    }
    // Runs a select and gives its rows' columns.
    QList<QVariantList> Rows(TStatementKey key, const QVariantList& values, int columns)
    {
        QSqlQuery& q = Run(key, values);
        QList<QVariantList> rows;
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < columns; ++c)
                row << q.value(c);
            rows << row;
        }
        q.finish();
        return rows;
    }
    int Exec(TStatementKey key, const QVariantList& values)
    {
        QSqlQuery& prepared = Prepare(key);
        int rows = 0;
        QSqlError error;
        switch (RunOnSqlite(prepared, values, rows, error)) {
        case TDirectRun::Done:
            return rows;
        case TDirectRun::Failed:
            Fail(error, SqlErrorText(error));
            break;
        case TDirectRun::NotDirect:
            break;
        }
        QSqlQuery& q = Run(key, values);
        const int n = q.numRowsAffected();
        q.finish();
        return n;
    }
};

// What the look-ups found, served from memory until RefreshAfter has passed.
struct TTrapHandler::TCache
{
    IAlarmClock::Monotonic Loaded{};
    bool Valid = false;
    QHash<QString, QList<TDeviceRow>> Devices;
    QHash<QString, TLabels> Labels;
    QHash<QString, QString> Meanings;
    QHash<QString, std::optional<TNote>> Notes;
    QHash<QString, bool> Described;
    QHash<int, bool> StatesKnown;
    void Clear()
    {
        StatesKnown.clear();
        Devices.clear();
        Labels.clear();
        Meanings.clear();
        Notes.clear();
        Described.clear();
    }
};

TTrapHandler::TTrapHandler(ITrapAcknowledger* ack, std::shared_ptr<IAlarmClock> clock,
                           Notify notify)
    : Ack(ack), Clock(clock ? std::move(clock) : SystemAlarmClock()),
      PassOn(notify ? std::move(notify)
                    : Notify([](const TAlarmEvent& a, bool holds) { PassOnAlarm(a, holds); })),
      Limiter(Clock), Cache(std::make_unique<TCache>()), Statements(std::make_unique<TStatements>())
{
}

TTrapHandler::~TTrapHandler() = default;

void TTrapHandler::ReleaseStatements()
{
    Statements->Prepared.clear();
    Statements->Connection.clear();
    Statements->Checked = false;
}

void TTrapHandler::ReleaseMemory()
{
    PendingNotices = {};
    if (Relay)
        Relay->Release();
    try {
        AlarmConnection(&TDMConnect::connTrap).ReleaseMemory();
    } catch (const std::exception&) {
        // No data module or connection: nothing is held.
    }
}

void TTrapHandler::Log(const QString& source, const QString& message, const QString& logSource)
{
    // The batch is stored again once the database is back; its failures
    // then are the outage's, reported once by the receiver.
    if (BatchBroken())
        return;
    Limiter.Write(source, message, logSource);
}

void TTrapHandler::FreshCache()
{
    const IAlarmClock::Monotonic now = Clock->Steady();
    if (!Cache->Valid || now - Cache->Loaded >= RefreshAfter) {
        Cache->Clear();
        Cache->Loaded = now;
        Cache->Valid = true;
    }
}

TTrapOutcome TTrapHandler::HandleDatagram(const QByteArray& datagram, const QString& sourceAddress)
{
    TSNMPRec message;
    if (!message.Decode(datagram)) {
        Undecodable(datagram, sourceAddress);
        return TTrapOutcome::Dropped;
    }
    return HandleMessage(message, datagram, sourceAddress);
}

TTrapOutcome TTrapHandler::HandleMessage(const TSNMPRec& message, const QByteArray& datagram,
                                         const QString& sourceAddress, TAlarmRead* read)
{
    if (!IsTrap(message))
        return TTrapOutcome::Dropped;
    if (!Batching) {
        Statements->Checked = false;
        Statements->Outage = false;
    }
    try {
        FreshCache();
        switch (message.GenericTrap) {
        case 1: {
            if (read)
                return HandleAlarm(std::move(*read), datagram, sourceAddress);
            TAlarmRead own;
            ReadAlarmTrap(message, own);
            return HandleAlarm(std::move(own), datagram, sourceAddress);
        }
        case 0:
        case 2:
            return HandleEvent(message, sourceAddress);
        default:
            return TTrapOutcome::Dropped;
        }
    } catch (const std::exception& e) {
        Log(sourceAddress, QString::fromLocal8Bit(e.what()), LogSource);
        return TTrapOutcome::Failed;
    } catch (...) {
        Log(sourceAddress, QStringLiteral("unknown failure"), LogSource);
        return TTrapOutcome::Failed;
    }
}

// The station id of the device behind source, nullopt when none is live.
std::optional<int> TTrapHandler::FindStation(const QString& source, const QString& phys)
{
    auto found = Cache->Devices.constFind(source);
    if (found == Cache->Devices.cend()) {
        QList<TDeviceRow> rows;
        for (const QVariantList& r : Statements->Rows(SelDevices, {source}, 3))
            rows.append({r.at(0).toString(), r.at(1).toString(), r.at(2).toInt()});
        found = Cache->Devices.insert(source, rows);
    }
    const QList<TDeviceRow>& rows = *found;
    if (rows.isEmpty())
        return std::nullopt;
    const auto idOf = [](const TDeviceRow& row) {
        bool ok = false;
        const int id = row.Id.trimmed().toInt(&ok);
        return ok ? id : UnmatchedStation;
    };
    if (rows.first().Mode != 1)
        return idOf(rows.first());
    // Class one: several devices may share the address; the physical address
    // tells them apart.
    const QString wanted = phys.toLower();
    for (const TDeviceRow& row : rows)
        if (row.Mac.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return idOf(row);
    return UnmatchedStation;
}

TTrapOutcome TTrapHandler::HandleAlarm(TAlarmRead trap, const QByteArray& datagram,
                                       const QString& source)
{
    trap.Source = source;
    if (!AcceptAlarm(trap, datagram))
        return TTrapOutcome::Dropped;
    const std::optional<int> found = FindStation(source, trap.Alarm.PhysAddress);
    if (!found)
        return TTrapOutcome::Unregistered;
    trap.Station = *found;
    if (!trap.IndexNumeric)
        throw std::runtime_error("module index of the alarmed OID is not a number");
    FindLabels(trap);
    FindValueText(trap);
    trap.Now = Clock->Now();
    trap.NowText = AlarmRowTime(trap.Now);
    trap.RowKey = QString::number(trap.Station) + u'|' + QString::number(trap.Alarm.ModuleIndex) +
                  u'|' + trap.Alarm.ObjectOid;
    trap.Written = WriteCurrentRow(trap);
    if (!PassesGate(trap))
        return TTrapOutcome::CurrentOnly;
    QueueNotice(trap);
    if (!WriteHistoryRow(trap))
        return TTrapOutcome::Failed;
    Acknowledge(trap);
    return TTrapOutcome::Stored;
}

// False when the trap carries no alarm information (logged); throws when
// it could not be read.
bool TTrapHandler::AcceptAlarm(TAlarmRead& trap, const QByteArray& datagram)
{
    switch (trap.Kind) {
    case TAlarmRead::TKind::Alarm:
        break;
    case TAlarmRead::TKind::NoInformation:
        Log(trap.Source, HexDump(datagram), QStringLiteral("Trap数据无法解析"));
        return false;
    case TAlarmRead::TKind::Unreadable:
    case TAlarmRead::TKind::NotAlarm:
        throw std::runtime_error(trap.Failure);
    }
    trap.StateLabel = TrapStateLabel(trap.Alarm.AlarmState);
    return true;
}

// The object's labels and its table: the device's own, or the module's
// (the index text tells them apart: "0" is the device's).
void TTrapHandler::FindLabels(TAlarmRead& trap)
{
    TAlarmRecord& alarm = trap.Alarm;
    const QString key = alarm.ObjectOid + u'|' + trap.IndexText;
    auto labels = Cache->Labels.constFind(key);
    if (labels == Cache->Labels.cend()) {
        const QList<QVariantList> rows =
            trap.Device
                ? Statements->Rows(SelLabelsDevice, {alarm.ObjectOid}, 3)
                : Statements->Rows(SelLabelsModule, {alarm.ObjectOid, alarm.ModuleIndex}, 3);
        TLabels l;
        if (!rows.isEmpty())
            l = {rows[0].at(0).toString(), rows[0].at(1).toString(), rows[0].at(2).toString()};
        labels = Cache->Labels.insert(key, l);
    }
    alarm.LabelCn = labels->Cn;
    alarm.LabelEn = labels->En;
    trap.TableName = labels->Table;
}

// A discrete state's value by its meaning, any other scaled by the
// object's note, with its unit.
void TTrapHandler::FindValueText(TAlarmRead& trap)
{
    TAlarmRecord& alarm = trap.Alarm;
    if (alarm.AlarmState == AlarmMajor || alarm.AlarmState == AlarmMinor) {
        const QString key = alarm.ObjectOid + u'|' + trap.ValueText;
        auto meaning = Cache->Meanings.constFind(key);
        if (meaning == Cache->Meanings.cend()) {
            const QList<QVariantList> rows =
                Statements->Rows(SelMeaning, {alarm.ObjectOid, alarm.Value}, 1);
            meaning =
                Cache->Meanings.insert(key, rows.isEmpty() ? QString() : rows[0].at(0).toString());
        }
        trap.ValueText = *meaning;
        return;
    }
    auto note = Cache->Notes.constFind(alarm.ObjectOid);
    if (note == Cache->Notes.cend()) {
        const QList<QVariantList> rows = Statements->Rows(SelNote, {alarm.ObjectOid}, 2);
        std::optional<TNote> n;
        if (!rows.isEmpty()) {
            bool ok = false;
            const int divisor = rows[0].at(0).toString().trimmed().toInt(&ok);
            n = TNote{ok ? divisor : 1, rows[0].at(1).toString()};
        }
        note = Cache->Notes.insert(alarm.ObjectOid, n);
    }
    if (*note) {
        trap.ValueText = ScaledValueText(alarm.Value, (*note)->Divisor);
        alarm.Unit = (*note)->Unit;
    }
}

// The row of this device, object and module index is updated (a failure
// there is the failure of finding it); the first alarm of the key inserts
// it. Within a batch a row this batch has written already is updated once,
// with its last trap's values, just before the commit: no one else sees it
// before then, and a flood repeats few keys. False when the row could not
// be written (logged: the current alarm is the receiver's best effort).
bool TTrapHandler::WriteCurrentRow(const TAlarmRead& trap)
{
    const TAlarmRecord& alarm = trap.Alarm;
    bool written = true;
    const QVariantList update{trap.StateLabel, alarm.AlarmState,  trap.ValueText, trap.NowText,
                              alarm.ObjectOid, alarm.ModuleIndex, trap.Station};
    if (auto held = BatchRows.find(trap.RowKey); Batching && held != BatchRows.end()) {
        *held = {update, trap.Source};
    } else if (Statements->Exec(UpdCurrent, update) > 0) {
        if (Batching)
            BatchRows.insert(trap.RowKey, {});
    } else {
        try {
            Statements->Exec(InsCurrent,
                             {trap.Station, trap.Source, alarm.ObjectOid, alarm.ModuleIndex,
                              alarm.AlarmState, trap.StateLabel, trap.ValueText, trap.NowText,
                              NewCurrentAlarmId(AlarmConnection(&TDMConnect::connTrap))});
            if (Batching)
                BatchRows.insert(trap.RowKey, {});
        } catch (const DbError& e) {
            Log(trap.Source, e.text(), LogSource);
            written = false;
        }
    }
    // What the current alarm of this key is at the end of the batch: a later
    // trap of the same key overwrites it.
    if (Batching)
        BatchStates.insert(trap.RowKey, written ? alarm.AlarmState : NoState);
    return written;
}

// The gate: a module object the station does not describe is kept as a
// current alarm only.
bool TTrapHandler::PassesGate(const TAlarmRead& trap)
{
    const TAlarmRecord& alarm = trap.Alarm;
    if (trap.Device)
        return true;
    try {
        auto described = Cache->Described.constFind(alarm.ObjectOid);
        if (described == Cache->Described.cend())
            described = Cache->Described.insert(
                alarm.ObjectOid, !Statements->Rows(SelDescribed, {alarm.ObjectOid}, 1).isEmpty());
        return *described;
    } catch (const DbError& e) {
        Log(trap.Source, e.text(), LogSource);
        return false;
    }
}

// The notice: passed on at once outside a batch, else when it commits.
void TTrapHandler::QueueNotice(const TAlarmRead& trap)
{
    const TAlarmRecord& alarm = trap.Alarm;
    TAlarmEvent event;
    event.StationId = trap.Station;
    event.ModuleIndex = alarm.ModuleIndex;
    event.AlarmState = alarm.AlarmState;
    event.TableName = trap.TableName;
    event.Oid = alarm.Oid;
    event.PhysAddress = alarm.PhysAddress;
    event.AlarmText = alarm.AlarmText;
    event.ValueText = trap.ValueText;
    event.Unit = alarm.Unit;
    event.LabelCn = alarm.LabelCn;
    event.LabelEn = alarm.LabelEn;
    event.Time = trap.Now;
    // The notice's check that the alarm still holds is answered here when
    // the row was written with a state the station knows (the same test as
    // the notice's own query); anything else is left to that query.
    const bool stateKnown = StateKnown(alarm.AlarmState);
    if (Batching) {
        PendingNotices.push_back({std::move(event), false});
        PendingKeys.append({trap.RowKey, stateKnown});
    } else {
        PassOn(event, trap.Written && stateKnown);
    }
}

// False when the history row was refused (logged): not stored, so not
// acknowledged, and the device keeps the alarm.
bool TTrapHandler::WriteHistoryRow(const TAlarmRead& trap)
{
    const TAlarmRecord& alarm = trap.Alarm;
    try {
        Statements->Exec(InsHistory,
                         {trap.Station, alarm.Oid, alarm.ObjectOid, alarm.PhysAddress,
                          CleanText(alarm.LogicalId), CleanText(alarm.AlarmText), alarm.AlarmState,
                          alarm.Value, alarm.TimeText, trap.NowText, alarm.ModuleIndex});
        return true;
    } catch (const DbError& e) {
        Log(trap.Source, e.text(), QStringLiteral("InsertTrapAlarmRecord"));
        return false;
    }
}

// Sent at once outside a batch, else after its commit. The last step: what
// the acknowledgement needs is handed over, not copied.
void TTrapHandler::Acknowledge(TAlarmRead& trap)
{
    if (!Ack)
        return;
    if (Batching)
        PendingAcks.append(
            {std::move(trap.Source), std::move(trap.Alarm.PhysAddress), std::move(trap.Info)});
    else
        Ack->Acknowledge(trap.Source, trap.Alarm.PhysAddress, trap.Info);
}

bool TTrapHandler::StateKnown(int state)
{
    auto known = Cache->StatesKnown.constFind(state);
    if (known == Cache->StatesKnown.cend()) {
        try {
            known = Cache->StatesKnown.insert(
                state, !Statements->Rows(SelStateKnown, {state}, 1).isEmpty());
        } catch (const DbError&) {
            return false; // the notice's own query decides
        }
    }
    return *known;
}

bool TTrapHandler::BeginBatch()
{
    Statements->Checked = false;
    Statements->Outage = false;
    Statements->OutageText.clear();
    BatchStates.clear();
    BatchRows.clear();
    PendingNotices.clear();
    PendingKeys.clear();
    PendingAcks.clear();
    LastBatchError.clear();
    try {
        TDbConnection& conn = AlarmConnection(&TDMConnect::connTrap);
        Batching = conn.BeginTrans();
        if (!Batching)
            LastBatchError = conn.LastError();
        else
            conn.SetPageCacheKiB(TrapPageCacheKiB);
    } catch (const std::exception& e) {
        LastBatchError = QString::fromLocal8Bit(e.what());
        Batching = false;
    }
    if (Batching)
        NoteOtherWriters();
    return Batching;
}

// The engine's data version moves when another connection commits (a
// writer of the station or of another process), not with this one's own
// commits.
void TTrapHandler::NoteOtherWriters()
{
    OthersWrote = false;
    // Not known: the batch goes on as if nobody else wrote.
    const std::optional<TWriteMark> mark = WriteMark();
    if (!mark)
        return;
    OthersWrote = DataVersion && *DataVersion != mark->Version;
    DataVersion = mark->Version;
}

bool TTrapHandler::OthersWroteSinceLastLook()
{
    if (Batching)
        return false;
    try {
        // Only the embedded database tells other writers' commits apart,
        // and its connection's kind is known once it is open (at start,
        // before the first trap, it is not yet). A server database is not
        // asked again and again while no trap waits.
        TDbConnection& conn = AlarmConnection(&TDMConnect::connTrap);
        if (!conn.Connected()) {
            if (MapConnectionString(ConnectionString).kind != DbTarget::SqliteFile)
                return false;
            conn.Connect();
        }
    } catch (const std::exception&) {
        return false; // the next batch reports the outage
    }
    Statements->Checked = false;
    NoteOtherWriters();
    Statements->Outage = false;
    return OthersWrote;
}

std::optional<TTrapHandler::TWriteMark> TTrapHandler::WriteMark()
{
    try {
        TDbConnection& conn = AlarmConnection(&TDMConnect::connTrap);
        if (conn.TargetKind() != DbTarget::SqliteFile)
            return std::nullopt;
        // The count first: a commit of the station's counted here is seen
        // in the version read after it.
        TWriteMark mark;
        mark.OwnCommits = conn.ModuleCommits();
        const QList<QVariantList> rows = Statements->Rows(SelDataVersion, {}, 1);
        if (rows.isEmpty())
            return std::nullopt;
        mark.Version = rows[0].at(0).toLongLong();
        return mark;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool TTrapHandler::BatchBroken() const
{
    return Batching && Statements->Outage;
}

bool TTrapHandler::EndBatch(bool moreWaiting)
{
    Statements->Checked = false;
    if (!Batching)
        return false;
    Batching = false;
    bool stored = false;
    try {
        TDbConnection& conn = AlarmConnection(&TDMConnect::connTrap);
        WriteHeldRows();
        if (Statements->Outage) {
            LastBatchError = Statements->OutageText;
        } else {
            // While traps wait, the commits let the log gather more pages
            // before they copy it into the database file: index pages written
            // by batch after batch are copied once instead of every few
            // batches. The batch that empties the queue copies it all back.
            conn.SetCheckpointPages(moreWaiting ? BacklogCheckpointPages : 0);
            stored = conn.CommitTrans();
            if (!stored)
                LastBatchError = conn.LastError();
        }
        // A failed commit leaves the transaction open; the engine may have
        // ended it already, so the rollback's own failure means nothing.
        if (!stored)
            conn.RollbackTrans();
    } catch (const std::exception& e) {
        LastBatchError = QString::fromLocal8Bit(e.what());
    }
    Statements->Outage = false;
    // The rows are stored: the acknowledgements are handed over first (they
    // only queue, and the devices wait for them), then the notices are made.
    if (stored) {
        if (Ack)
            Ack->AcknowledgeAll(PendingAcks);
        KeepStandingNotices();
        if (Relay) {
            Relay->Post(PendingNotices);
        } else {
            for (const TNoticeRelay::TNotice& n : PendingNotices)
                PassOn(n.Event, n.Holds);
        }
    }
    PendingNotices.clear();
    PendingKeys.clear();
    PendingAcks.clear();
    BatchStates.clear();
    BatchRows.clear();
    return stored;
}

// Each notice learns whether its alarm holds at the commit. One whose row a
// later trap of the batch wrote with another state is left out: the
// notice's own check would find that state and tell nothing (about three
// in four of a plant's traps, whose objects change state trap by trap), and
// a delayed notice of the key would be merged with the later one anyway.
// Where the batch could not write the row, or the state is not one the
// station knows, the notice's own check decides as before.
void TTrapHandler::KeepStandingNotices()
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < PendingNotices.size(); ++i) {
        TNoticeRelay::TNotice& n = PendingNotices[i];
        const TNoticeKey& key = PendingKeys[qsizetype(i)];
        const int last = BatchStates.value(key.RowKey, NoState);
        if (key.StateKnown && last != NoState && last != n.Event.AlarmState)
            continue;
        n.Holds = key.StateKnown && last == n.Event.AlarmState;
        if (kept != i)
            PendingNotices[kept] = std::move(n);
        ++kept;
    }
    PendingNotices.resize(kept);
}

// The current-alarm rows the batch updated more than once get their last
// values. A row that cannot be written is logged like any current alarm
// that cannot; a failure of the database itself rolls the batch back.
void TTrapHandler::WriteHeldRows()
{
    for (auto it = BatchRows.cbegin(); it != BatchRows.cend() && !Statements->Outage; ++it) {
        if (it->Values.isEmpty())
            continue;
        try {
            Statements->Exec(UpdCurrent, it->Values);
        } catch (const DbError& e) {
            Log(it->Source, e.text(), LogSource);
            // The row keeps an earlier trap's state: the notices' own checks decide.
            BatchStates.insert(it.key(), NoState);
        }
    }
}

void TTrapHandler::Undecodable(const QByteArray& datagram, const QString& sourceAddress)
{
    if (!UndecodableCounts.contains(sourceAddress) &&
        UndecodableCounts.size() >= TLogLimiter::MaxSources)
        UndecodableCounts.clear();
    const quint64 count = ++UndecodableCounts[sourceAddress];
    Log(sourceAddress,
        QStringLiteral("undecodable datagram from %1 (%2 so far), %3 bytes: %4")
            .arg(sourceAddress)
            .arg(count)
            .arg(datagram.size())
            .arg(HexDump(datagram.left(64))),
        LogSource);
}

quint64 TTrapHandler::UndecodableCount(const QString& sourceAddress) const
{
    return UndecodableCounts.value(sourceAddress);
}

TTrapOutcome TTrapHandler::HandleEvent(const TSNMPRec& message, const QString& source)
{
    const QString mac = HexText(SnmpTextToBytes(TrapValue(message, TrapVar::PhysAddress)));
    const QString logicalId = CleanText(TrapValue(message, TrapVar::LogicalId));
    // Nothing is recorded from an address without a live device.
    if (!FindStation(source, mac))
        return TTrapOutcome::Unregistered;
    Statements->Exec(InsEvent, {message.GenericTrap, mac, logicalId, AlarmRowTime(Clock->Now())});
    return TTrapOutcome::EventRow;
}
