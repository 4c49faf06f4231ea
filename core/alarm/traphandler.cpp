#include "core/alarm/traphandler.h"

#include "core/alarm/alarmdb.h"
#include "core/alarm/alarmstate.h"
#include "core/alarm/notedelay.h"
#include "core/alarm/trapack.h"
#include "core/base/convert.h"
#include "core/base/logfile.h"
#include "core/snmp/ber.h"
#include "core/snmp/snmprec.h"

#include <stdexcept>

namespace {

const QString LogSource = QStringLiteral("uSnmpThread");
constexpr int UnmatchedStation = -99;

QByteArray OctetsOf(const TSNMPRec& message, int index)
{
    const TSNMPMib* v = message.VarbindAt(index);
    if (!v)
        throw std::runtime_error("trap carries too few variables");
    return SnmpTextToBytes(v->Value);
}

QString TextOf(const TSNMPRec& message, int index)
{
    const TSNMPMib* v = message.VarbindAt(index);
    if (!v)
        throw std::runtime_error("trap carries too few variables");
    return v->Value;
}

// The station id of the device behind source, nullopt when none is live.
std::optional<int> FindStation(TDbConnection& conn, const QString& source, const QString& phys)
{
    DataSet rows = AlarmRows(conn, SqlStatement("select id, mac, mode from Devicestation "
                                                "where ip = ? and del = 0 order by id",
                                                {source}));
    if (rows.IsEmpty())
        return std::nullopt;
    rows.First();
    const auto idOf = [&rows] {
        bool ok = false;
        const int id = rows.Text("id").trimmed().toInt(&ok);
        return ok ? id : UnmatchedStation;
    };
    if (rows.Int("mode", 0) != 1)
        return idOf();
    // Class one: several devices may share the address; the physical address
    // tells them apart.
    const QString wanted = phys.toLower();
    for (; !rows.Eof(); rows.Next())
        if (rows.Text("mac").trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return idOf();
    return UnmatchedStation;
}

} // namespace

TTrapHandler::TTrapHandler(ITrapAcknowledger* ack, std::shared_ptr<IAlarmClock> clock,
                           Notify notify)
    : Ack(ack), Clock(clock ? std::move(clock) : SystemAlarmClock()),
      PassOn(notify ? std::move(notify) : Notify([](const TAlarmEvent& a) { PassOnAlarm(a); }))
{
}

TTrapOutcome TTrapHandler::HandleDatagram(const QByteArray& datagram, const QString& sourceAddress)
{
    TSNMPRec message;
    if (!message.Decode(datagram))
        return TTrapOutcome::Dropped;
    if (message.PduType != Asn1::Trap && message.PduType != 4)
        return TTrapOutcome::Dropped;
    try {
        switch (message.GenericTrap) {
        case 1:
            return HandleAlarm(message, datagram, sourceAddress);
        case 0:
        case 2:
            return HandleEvent(message);
        default:
            return TTrapOutcome::Dropped;
        }
    } catch (const std::exception& e) {
        LogException(e, LogSource);
        return TTrapOutcome::Failed;
    } catch (...) {
        WriteLog(QStringLiteral("unknown failure"), LogSource);
        return TTrapOutcome::Failed;
    }
}

TTrapOutcome TTrapHandler::HandleAlarm(const TSNMPRec& message, const QByteArray& datagram,
                                       const QString& source)
{
    Alarm = TAlarmRecord();
    Alarm.PhysAddress = CleanText(HexText(OctetsOf(message, 0)));
    const QByteArray info = OctetsOf(message, 2);
    if (info.isEmpty()) {
        WriteLog(HexDump(datagram), QStringLiteral("Trap数据无法解析"));
        return TTrapOutcome::Dropped;
    }
    QString error;
    if (!ParseAlarmInformation(info, Alarm, &error))
        throw std::runtime_error(error.toStdString());
    Alarm.LogicalId = TextOf(message, 1);
    const QString stateLabel = AlarmStateLabel(Alarm.AlarmState);

    TDbConnection& conn = AlarmConnection(&TDMConnect::connTrap);
    const std::optional<int> found = FindStation(conn, source, Alarm.PhysAddress);
    if (!found)
        return TTrapOutcome::Unregistered;
    const int station = *found;

    const qsizetype dot = Alarm.Oid.lastIndexOf(u'.');
    const QString indexText = dot < 0 ? Alarm.Oid : Alarm.Oid.mid(dot + 1);
    Alarm.ObjectOid = dot < 0 ? QString() : Alarm.Oid.left(dot);
    bool numeric = false;
    Alarm.ModuleIndex = indexText.toInt(&numeric);
    if (!numeric)
        throw std::runtime_error("module index of the alarmed OID is not a number");
    const bool device = indexText == QStringLiteral("0");

    QString tableName;
    {
        DataSet labels = AlarmRows(
            conn,
            device ? SqlStatement("select LALBEL, LALBELe, TABLENAME from mibp where OID = ?",
                                  {Alarm.ObjectOid})
                   : SqlStatement("select mibp.LALBEL, mibp.LALBELe, mibp.TABLENAME from mibp "
                                  "inner join moduleinfo on mibp.TABLENAME = moduleinfo.tablename "
                                  "where mibp.OID = ? and moduleinfo.mdINDEX = ?",
                                  {Alarm.ObjectOid, Alarm.ModuleIndex}));
        if (!labels.IsEmpty()) {
            labels.First();
            Alarm.LabelCn = labels.Text("LALBEL");
            Alarm.LabelEn = labels.Text("LALBELe");
            tableName = labels.Text("TABLENAME");
        }
    }

    QString valueText = QString::number(Alarm.Value);
    if (Alarm.AlarmState == AlarmMajor || Alarm.AlarmState == AlarmMinor) {
        DataSet meaning = AlarmRows(
            conn, SqlStatement("select meaning from MibpropertyTb where oid = ? and numvalue = ?",
                               {Alarm.ObjectOid, Alarm.Value}));
        meaning.First();
        valueText = meaning.Text("meaning");
    } else {
        DataSet note = AlarmRows(
            conn, SqlStatement("select Mibnote.divisionvalue, Mibnote.basalunit from Mibnote "
                               "inner join mibp on Mibnote.Oid = mibp.OID where Mibnote.Oid = ?",
                               {Alarm.ObjectOid}));
        if (!note.IsEmpty()) {
            note.First();
            valueText = ScaledValueText(Alarm.Value, note.Int("divisionvalue", 1));
            Alarm.Unit = note.Text("basalunit");
        }
    }

    const QDateTime now = Clock->Now();
    const QString nowText = AlarmRowTime(now);
    DataSet current =
        AlarmRows(conn, SqlStatement("select ID from currentAlarmTb where currentAlarmOID = ? and "
                                     "mdindex = ? and StationID = ?",
                                     {Alarm.ObjectOid, Alarm.ModuleIndex, station}));
    try {
        if (current.IsEmpty()) {
            InsertCurrentAlarmRow(conn,
                                  QStringLiteral("StationID, ip, currentAlarmOID, mdindex, "
                                                 "currentAlarmType, currentAlarmState, "
                                                 "currentAlarmValue, happentime"),
                                  {station, source, Alarm.ObjectOid, Alarm.ModuleIndex,
                                   Alarm.AlarmState, stateLabel, valueText, nowText});
        } else {
            current.First();
            AlarmExec(conn, SqlStatement("update currentAlarmTb set currentAlarmState = ?, "
                                         "currentAlarmType = ?, currentAlarmValue = ?, "
                                         "happentime = ? where ID = ?",
                                         {stateLabel, Alarm.AlarmState, valueText, nowText,
                                          current.Value("ID")}));
        }
    } catch (const DbError& e) {
        // The current alarm is the receiver's best effort; the road goes on.
        LogException(e, LogSource);
    }

    // The gate: a module object the station does not describe is kept as a
    // current alarm only.
    if (!device) {
        try {
            if (AlarmRows(conn,
                          SqlStatement("select OID from mibp where OID = ?", {Alarm.ObjectOid}))
                    .IsEmpty())
                return TTrapOutcome::CurrentOnly;
        } catch (const DbError& e) {
            LogException(e, LogSource);
            return TTrapOutcome::CurrentOnly;
        }
    }

    TAlarmEvent event;
    event.StationId = station;
    event.ModuleIndex = Alarm.ModuleIndex;
    event.AlarmState = Alarm.AlarmState;
    event.TableName = tableName;
    event.Oid = Alarm.Oid;
    event.PhysAddress = Alarm.PhysAddress;
    event.AlarmText = Alarm.AlarmText;
    event.ValueText = valueText;
    event.Unit = Alarm.Unit;
    event.LabelCn = Alarm.LabelCn;
    event.LabelEn = Alarm.LabelEn;
    event.Time = now;
    PassOn(event);

    try {
        AlarmExec(
            conn,
            SqlStatement("insert into trapAlarmRecord (StationID, currentAlarmOID, MIBPOID, "
                         "commonPhysAddress, commonNELogicalID, alarmText, currentAlarmState, "
                         "currentAlarmValue, AlarmTIME, happenDate, MODULEID) "
                         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {station, Alarm.Oid, Alarm.ObjectOid, Alarm.PhysAddress,
                          CleanText(Alarm.LogicalId), CleanText(Alarm.AlarmText), Alarm.AlarmState,
                          Alarm.Value, Alarm.TimeText, nowText, Alarm.ModuleIndex}));
    } catch (const DbError& e) {
        // Not stored, so not acknowledged: the device keeps the alarm.
        LogException(e, QStringLiteral("InsertTrapAlarmRecord"));
        return TTrapOutcome::Failed;
    }
    Acknowledge(source, Alarm.PhysAddress, info);
    return TTrapOutcome::Stored;
}

void TTrapHandler::Acknowledge(const QString& host, const QString& community,
                               const QByteArray& octets)
{
    if (!Ack)
        return;
    if (Batching)
        Pending.append({host, community, octets});
    else
        Ack->Acknowledge(host, community, octets);
}

void TTrapHandler::BeginBatch()
{
    Pending.clear();
    BatchLock = std::unique_lock(CurrentAlarmIdLock());
    try {
        Batching = AlarmConnection(&TDMConnect::connTrap).BeginTrans();
    } catch (const std::exception& e) {
        LogException(e, LogSource);
        Batching = false;
    }
    if (!Batching)
        BatchLock.unlock();
}

void TTrapHandler::EndBatch()
{
    if (!Batching)
        return;
    Batching = false;
    bool stored = false;
    try {
        TDbConnection& conn = AlarmConnection(&TDMConnect::connTrap);
        stored = conn.CommitTrans();
        if (!stored) {
            WriteLog(QStringLiteral("%1 acknowledgements withheld, commit failed: %2")
                         .arg(Pending.size())
                         .arg(conn.LastError()),
                     LogSource);
            conn.RollbackTrans();
        }
    } catch (const std::exception& e) {
        LogException(e, LogSource);
    }
    BatchLock.unlock();
    if (stored && Ack)
        for (const TPendingAck& a : Pending)
            Ack->Acknowledge(a.Host, a.Community, a.Octets);
    Pending.clear();
}

TTrapOutcome TTrapHandler::HandleEvent(const TSNMPRec& message)
{
    const QString mac = HexText(OctetsOf(message, 0));
    const QString logicalId = CleanText(TextOf(message, 1));
    AlarmExec(AlarmConnection(&TDMConnect::connTrap),
              SqlStatement("insert into TrapInfo (traptype, mac, logicalID, happenDate) "
                           "values (?, ?, ?, ?)",
                           {message.GenericTrap, mac, logicalId, AlarmRowTime(Clock->Now())}));
    return TTrapOutcome::EventRow;
}
