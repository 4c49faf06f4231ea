/*
 * Builds the statements behind the current-alarm list and the run-log search, and sets current
 * alarms back to normal. CurrentAlarmStatement joins three selects over one shared join of live
 * alarms, devices and alarm labels; each select writes every CurrentAlarmField column in the same
 * order, so the UNION ALL lines up. ClearCurrentAlarms runs its updates inside one transaction
 * that commits only after all of them succeeded. RunLogStatement appends each chosen condition
 * with its parameter and picks the date-range form by dialect.
 */
#include "console/alarms/alarmlists.h"

#include "core/alarm/alarmcolumns.h"
#include "core/base/logfile.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"

namespace {

// A text date-time column within the days, both included. On the embedded
// database old rows carry a two-digit year; their bounds are written alike.
void TextDateRange(SqlStatement& st, const QString& column, const QDate& begin, const QDate& end)
{
    const QVariant from = SqlDialect::DateBoundText(begin, false);
    const QVariant to = SqlDialect::DateBoundText(end, true);
    st.text += QStringLiteral(" AND (") + column + QStringLiteral(" BETWEEN ? AND ?");
    st.params << from << to;
    // The second range is added only off SQL Server and when both years share a century: mid(2)
    // drops the century from each bound, so 2023 to 2024 (20 == 20) adds it, while 1999 to 2001
    // (19 != 20) does not, because the shortened bounds would run from 99… down to 01… and match
    // nothing in order.
    if (!SqlDialect::IsSqlServer() && begin.year() / 100 == end.year() / 100) {
        st.text += QStringLiteral(" OR ") + column + QStringLiteral(" BETWEEN ? AND ?");
        st.params << from.toString().mid(2) << to.toString().mid(2);
    }
    // The closing bracket keeps the OR inside this condition, so it cannot loosen the AND chain
    // around it.
    st.text += u')';
}

} // namespace

SqlStatement CurrentAlarmStatement()
{
    enum class Part { Module, Device, Connection };
    // Stands for a column a branch has no table for, so all three selects keep the same number of
    // columns.
    const QString empty = QStringLiteral("''");
    const auto value = [&empty](Part p, CurrentAlarmField field) -> QString {
        const bool connection = p == Part::Connection;
        switch (field) {
        case CurrentAlarmField::DeviceId:
            return QStringLiteral("d.id");
        case CurrentAlarmField::Oid:
            // Connection rows join no Mibnote, so they carry no OID.
            return connection ? empty : QStringLiteral("c.currentAlarmOID");
        case CurrentAlarmField::Address:
            return QStringLiteral("d.address");
        case CurrentAlarmField::Name:
            return QStringLiteral("d.name");
        case CurrentAlarmField::Ip:
            return QStringLiteral("c.ip");
        case CurrentAlarmField::Module:
            // Only the module branch joins moduleinfo, the only source of the m columns.
            return p == Part::Module ? QStringLiteral("m.mdname") : empty;
        case CurrentAlarmField::ModuleEnglish:
            return p == Part::Module ? QStringLiteral("m.mdnamee") : empty;
        case CurrentAlarmField::StateText:
            return QStringLiteral("a.lalbel");
        case CurrentAlarmField::StateTextEnglish:
            return QStringLiteral("a.lalbele");
        case CurrentAlarmField::ModuleIndex:
            return QStringLiteral("c.mdindex");
        case CurrentAlarmField::Content:
            return connection ? empty : QStringLiteral("n.lalbel");
        case CurrentAlarmField::ContentEnglish:
            return connection ? empty : QStringLiteral("n.lalbele");
        case CurrentAlarmField::Value:
            return QStringLiteral("c.currentAlarmValue");
        case CurrentAlarmField::Unit:
            return connection ? empty : QStringLiteral("n.basalunit");
        case CurrentAlarmField::Time:
            return QStringLiteral("c.happentime");
        case CurrentAlarmField::RowId:
            return QStringLiteral("c.ID");
        }
        return {};
    };
    // Walks the fields from 0 up to CurrentAlarmFieldCount - 1, so every branch lists the same
    // columns under the same names and in the same order.
    const auto select = [&value](Part p) {
        QStringList items;
        for (int i = 0; i < CurrentAlarmFieldCount; ++i) {
            const auto field = CurrentAlarmField(i);
            items << value(p, field) + QStringLiteral(" AS ") + CurrentAlarmFieldName(field);
        }
        return QStringLiteral("SELECT ") + items.join(QStringLiteral(", "));
    };
    // A row needs its station and IP to match a device and its type to have a label in
    // AlarmValueTb.
    const QString live =
        QStringLiteral(" FROM currentAlarmTb c"
                       " JOIN Devicestation d ON c.StationID = d.id AND d.ip = c.ip"
                       " JOIN AlarmValueTb a ON a.id = c.currentAlarmType");
    // Type 1 is the state ClearCurrentAlarms writes, so cleared rows drop out of the list.
    QString text =
        select(Part::Module) + live +
        QStringLiteral(" JOIN moduleinfo m ON m.StationID = c.StationID AND m.mdINDEX = c.mdindex"
                       " JOIN Mibnote n ON n.Oid = c.currentAlarmOID AND n.SORT_INDEX = "
                       "d.SORT_INDEX AND n.tablename = m.tablename"
                       " WHERE c.currentAlarmType <> 1 AND d.del = 0");
    // The device's own objects: no module row, the note found by its OID.
    text += QStringLiteral(" UNION ALL ") + select(Part::Device) + live +
            QStringLiteral(" JOIN Mibnote n ON n.Oid = c.currentAlarmOID"
                           " WHERE c.mdindex = 0 AND c.currentAlarmType <> 1 AND d.del = 0");
    // The connection state of each device.
    text += QStringLiteral(" UNION ALL ") + select(Part::Connection) + live +
            QStringLiteral(" WHERE c.mdindex = -1 AND c.currentAlarmType <> 8 AND d.del = 0");
    // SQL counts select positions from 1, so the Time field's enum index plus one names its
    // column; the positional ORDER BY sorts the whole union, not the last branch.
    text += QStringLiteral(" ORDER BY %1").arg(int(CurrentAlarmField::Time) + 1);
    return SqlStatement(text);
}

bool ClearCurrentAlarms(const QList<int>& ids)
{
    // No connection: false without a log entry, unlike the failures below.
    if (!DMConnect || !OpenHFCConnection())
        return false;
    // Rolled back when it ends without a commit: a failed update leaves every row as it was.
    DbTransaction transaction(DMConnect->connHFC);
    if (!transaction.Active()) {
        WriteLog(DMConnect->connHFC.LastError(), QStringLiteral("ClearAlarm"));
        return false;
    }
    try {
        // An empty list runs no update and commits an empty transaction, returning true.
        for (int id : ids) {
            TQuery q;
            ExcuteQuery(q,
                        SqlStatement(QStringLiteral("UPDATE currentAlarmTb SET currentAlarmState = "
                                                    "?, currentAlarmType = 1 WHERE ID = ?"),
                                     {QStringLiteral("正常"), id}),
                        true);
        }
    } catch (const DbError& e) {
        // The first failing update ends the loop; returning without a commit leaves the
        // transaction to roll back every earlier update.
        WriteLog(e.text(), QStringLiteral("ClearAlarm"));
        return false;
    }
    if (!transaction.Commit()) {
        WriteLog(DMConnect->connHFC.LastError(), QStringLiteral("ClearAlarm"));
        return false;
    }
    return true;
}

SqlStatement RunLogStatement(const TRunLogFilter& f)
{
    // The always-true condition lets each optional condition below start with AND.
    SqlStatement st(QStringLiteral("SELECT * FROM SystemLogInfo WHERE 1 = 1"));
    // SQL Server compares LogTime against typed bound parameters; other dialects compare text and
    // also match two-digit-year rows.
    if (SqlDialect::IsSqlServer()) {
        st.text += QStringLiteral(" AND LogTime BETWEEN ? AND ?");
        st.params << SqlDialect::DateBoundParam(f.Begin, false)
                  << SqlDialect::DateBoundParam(f.End, true);
    } else {
        TextDateRange(st, QStringLiteral("LogTime"), f.Begin, f.End);
    }
    if (f.ByOperator) {
        st.text += QStringLiteral(" AND LogOpeName LIKE ?");
        st.params << QStringLiteral("%") + f.Operator + QStringLiteral("%");
    }
    if (f.ByContent) {
        st.text += QStringLiteral(" AND LogInfo LIKE ?");
        st.params << QStringLiteral("%") + f.Content + QStringLiteral("%");
    }
    st.text += QStringLiteral(" ORDER BY LogTime");
    return st;
}
