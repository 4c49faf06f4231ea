/*
 * Loads a parameter's analog or discrete alarm properties from the station's tables and saves
 * edits in two stages. First every value goes to the device in one SetMibList request run behind
 * the wait window. Only when that succeeds are the table rows updated or inserted inside one
 * transaction. A device failure returns SetFailed with the table untouched. A table failure after
 * the device accepted the values returns TableFailed, with the error logged and, when asked,
 * copied to error. The two level helpers map pick-list positions to discrete alarm levels and
 * back.
 */
#include "panels/settings/propertywrite.h"

#include "core/base/logfile.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/devices/propertytables.h"
#include "core/jobs/jobthreads.h"
#include "core/snmp/devicebase.h"
#include "core/ui/hintfrm.h"

#include <atomic>
#include <memory>

namespace settings {

namespace {

bool SetListBehindWait(const TMainNode& node, const TMibList& list)
{
    // The flag is shared with the job lambda, so the result it stores is seen here after
    // RunJobBehindWait returns.
    auto ok = std::make_shared<std::atomic<bool>>(false);
    RunJobBehindWait(JobWaitText(QString()), [ok, list, host = node.IP, community = node.Mac] {
        *ok = SetMibList(list, community, host);
    });
    return *ok;
}

} // namespace

std::optional<TAnalogProperty> LoadAnalogProperty(int stationId, const QString& fullOid)
{
    DataSet ds;
    // A failed query and a station without a row both give nullopt.
    if (!ReopenDataSet(ds,
                       SqlStatement(QStringLiteral("select * from analogPropertyTb where "
                                                   "StationID=? and analogParameterOID=? order "
                                                   "by id"),
                                    {stationId, fullOid}),
                       false) ||
        ds.IsEmpty())
        return std::nullopt;
    TAnalogProperty p;
    p.Id = ds.Int(QStringLiteral("id"));
    p.Enable = ds.Text(QStringLiteral("alarmEnable"));
    p.Hihi = ds.Int64(QStringLiteral("analogAlarmHIHI"));
    p.Hi = ds.Int64(QStringLiteral("analogAlarmHI"));
    p.Lo = ds.Int64(QStringLiteral("analogAlarmLO"));
    p.Lolo = ds.Int64(QStringLiteral("analogAlarmLOLO"));
    p.Deadband = ds.Int64(QStringLiteral("analogAlarmDeadband"));
    return p;
}

QList<TDiscreteProperty> LoadDiscreteProperties(int stationId, const QString& fullOid)
{
    QList<TDiscreteProperty> out;
    DataSet ds;
    // A failed query gives an empty list, the same as no rows.
    if (!ReopenDataSet(ds,
                       SqlStatement(QStringLiteral("select * from discretePropertyTb where "
                                                   "StationID=? and discreteParameterOID=? "
                                                   "order by id"),
                                    {stationId, fullOid}),
                       false))
        return out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << TDiscreteProperty{ds.Int(QStringLiteral("id")),
                                 ds.Text(QStringLiteral("discreteParameterOID")),
                                 ds.Int(QStringLiteral("discreteAlarmValue")),
                                 ds.Int(QStringLiteral("discreAlarmEnable"), 1)};
    return out;
}

TSaveResult SaveAnalogProperty(const TMainNode& node, const QString& fullOid, int moduleId,
                               TAnalogProperty& p, QString* error)
{
    // The four-character enable flags become one octet, sent as a one-character string.
    const int octet = devices::EnableBitsToOctet(p.Enable);
    TMibList list;
    AddMibValueToList(devices::AnalogPropertyCell(2, fullOid), QString(QChar(octet)), 4, list);
    const qint64 values[] = {p.Hihi, p.Hi, p.Lo, p.Lolo, p.Deadband};
    // Columns 4 to 8 take values[column - 4]: 4 is HIHI, 5 HI, 6 LO, 7 LOLO and 8 the deadband.
    for (int column = 4; column <= 8; ++column)
        AddMibValueToList(devices::AnalogPropertyCell(column, fullOid),
                          QString::number(values[column - 4]), 2, list);
    if (!SetListBehindWait(node, list))
        return TSaveResult::SetFailed;

    // Kept so that a failed transaction can undo the id an insert gave p.
    const int storedId = p.Id;
    try {
        DbTransaction t(DMConnect->connHFC);
        TQuery q;
        if (p.Stored()) {
            ExcuteQuery(q,
                        SqlStatement(QStringLiteral("update analogPropertyTb set alarmEnable=?, "
                                                    "analogAlarmHIHI=?, analogAlarmHI=?, "
                                                    "analogAlarmLO=?, analogAlarmLOLO=?, "
                                                    "analogAlarmDeadband=? where id=?"),
                                     {p.Enable, p.Hihi, p.Hi, p.Lo, p.Lolo, p.Deadband, p.Id}),
                        true);
        } else {
            // A new row starts with analogAlarmState 1 and is tied to the node's Id and to
            // moduleId.
            qint64 id = 0;
            InsertAndGetId(q,
                           SqlStatement(QStringLiteral("insert into analogPropertyTb (StationID, "
                                                       "analogParameterOID, alarmEnable, "
                                                       "analogAlarmState, analogAlarmHIHI, "
                                                       "analogAlarmHI, analogAlarmLO, "
                                                       "analogAlarmLOLO, analogAlarmDeadband, "
                                                       "MODULEID) values (?, ?, ?, 1, ?, ?, ?, ?, "
                                                       "?, ?)"),
                                        {node.Id, fullOid, p.Enable, p.Hihi, p.Hi, p.Lo, p.Lolo,
                                         p.Deadband, moduleId}),
                           id, true);
            p.Id = int(id);
        }
        if (!t.Commit())
            throw DbError(QStringLiteral("commit failed"));
    } catch (const DbError& e) {
        // Restoring the id keeps p.Stored() false when the inserted row was never committed, so a
        // later save inserts again.
        p.Id = storedId;
        WriteLog(e.text(), QStringLiteral("AlarmParmeterSetFrm_CommitTrans"));
        if (error)
            *error = e.text();
        return TSaveResult::TableFailed;
    }
    return TSaveResult::Ok;
}

TSaveResult SaveDiscreteProperties(const TMainNode& node, const QList<TDiscreteProperty>& rows,
                                   QString* error)
{
    // No rows means no request and nothing to update.
    if (rows.isEmpty())
        return TSaveResult::Ok;
    TMibList list;
    // Each row's cell is keyed by its parameter OID and alarm value; the level is the value
    // written.
    for (const TDiscreteProperty& r : rows)
        AddMibValueToList(
            devices::DiscretePropertyCell(3, r.ParameterOid, QString::number(r.AlarmValue)),
            QString::number(r.Level), 2, list);
    if (!SetListBehindWait(node, list))
        return TSaveResult::SetFailed;
    try {
        DbTransaction t(DMConnect->connHFC);
        TQuery q;
        // Rows are matched by Id, and the level is the only column changed.
        for (const TDiscreteProperty& r : rows)
            ExcuteQuery(q,
                        SqlStatement(QStringLiteral("update discretePropertyTb set "
                                                    "discreAlarmEnable=? where id=?"),
                                     {r.Level, r.Id}),
                        true);
        if (!t.Commit())
            throw DbError(QStringLiteral("commit failed"));
    } catch (const DbError& e) {
        WriteLog(e.text(), QStringLiteral("AlarmParmeterSetFrm_CommitTrans"));
        if (error)
            *error = e.text();
        return TSaveResult::TableFailed;
    }
    return TSaveResult::Ok;
}

int LevelOfPosition(int position)
{
    // Positions 0 and 1 give levels 1 and 2; any other position, -1 included, gives 3.
    return position == 0 ? 1 : position == 1 ? 2 : 3;
}

int PositionOfLevel(int level)
{
    // The inverse for levels 1 to 3; any other level maps to position 2, e.g. 7 gives 2.
    return level == 1 ? 0 : level == 2 ? 1 : 2;
}

} // namespace settings
