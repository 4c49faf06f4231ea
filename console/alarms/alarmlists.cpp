#include "console/alarms/alarmlists.h"

#include "core/base/logfile.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"

namespace {

QString SelectAs(const QStringList& values, const QStringList& names)
{
    QStringList items;
    for (int i = 0; i < values.size(); ++i)
        items << values[i] + QStringLiteral(" AS ") + names[i];
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", "));
}

// A text date-time column within the days, both included. On the embedded
// database old rows carry a two-digit year; their bounds are written alike.
void TextDateRange(SqlStatement& st, const QString& column, const QDate& begin, const QDate& end)
{
    const QVariant from = SqlDialect::DateBoundText(begin, false);
    const QVariant to = SqlDialect::DateBoundText(end, true);
    st.text += QStringLiteral(" AND (") + column + QStringLiteral(" BETWEEN ? AND ?");
    st.params << from << to;
    if (!SqlDialect::IsSqlServer() && begin.year() / 100 == end.year() / 100) {
        st.text += QStringLiteral(" OR ") + column + QStringLiteral(" BETWEEN ? AND ?");
        st.params << from.toString().mid(2) << to.toString().mid(2);
    }
    st.text += u')';
}

} // namespace

const QStringList& CurrentAlarmFields()
{
    static const QStringList fields = {QStringLiteral("id"),
                                       QStringLiteral("currentAlarmOid"),
                                       QStringLiteral("address"),
                                       QStringLiteral("name"),
                                       QStringLiteral("ip"),
                                       QStringLiteral("mdname"),
                                       QStringLiteral("mdnamee"),
                                       QStringLiteral("currentAlarmState"),
                                       QStringLiteral("currentAlarmStatee"),
                                       QStringLiteral("mdindex"),
                                       QStringLiteral("lalbel"),
                                       QStringLiteral("lalbele"),
                                       QStringLiteral("currentAlarmvalue"),
                                       QStringLiteral("basalunit"),
                                       QStringLiteral("happentime"),
                                       QStringLiteral("currentAlarmTbID")};
    return fields;
}

SqlStatement CurrentAlarmStatement()
{
    const QStringList& f = CurrentAlarmFields();
    const QString empty = QStringLiteral("''");
    const auto row = [](const QString& oid, const QString& module, const QString& moduleE,
                        const QString& content, const QString& contentE, const QString& unit) {
        return QStringList{QStringLiteral("d.id"),
                           oid,
                           QStringLiteral("d.address"),
                           QStringLiteral("d.name"),
                           QStringLiteral("c.ip"),
                           module,
                           moduleE,
                           QStringLiteral("a.lalbel"),
                           QStringLiteral("a.lalbele"),
                           QStringLiteral("c.mdindex"),
                           content,
                           contentE,
                           QStringLiteral("c.currentAlarmValue"),
                           unit,
                           QStringLiteral("c.happentime"),
                           QStringLiteral("c.ID")};
    };
    const QString live =
        QStringLiteral(" FROM currentAlarmTb c"
                       " JOIN Devicestation d ON c.StationID = d.id AND d.ip = c.ip"
                       " JOIN AlarmValueTb a ON a.id = c.currentAlarmType");
    QString text =
        SelectAs(row(QStringLiteral("c.currentAlarmOID"), QStringLiteral("m.mdname"),
                     QStringLiteral("m.mdnamee"), QStringLiteral("n.lalbel"),
                     QStringLiteral("n.lalbele"), QStringLiteral("n.basalunit")),
                 f) +
        live +
        QStringLiteral(" JOIN moduleinfo m ON m.StationID = c.StationID AND m.mdINDEX = c.mdindex"
                       " JOIN Mibnote n ON n.Oid = c.currentAlarmOID AND n.SORT_INDEX = "
                       "d.SORT_INDEX AND n.tablename = m.tablename"
                       " WHERE c.currentAlarmType <> 1 AND d.del = 0");
    // The device's own objects: no module row, the note found by its OID.
    text +=
        QStringLiteral(" UNION ALL ") +
        SelectAs(row(QStringLiteral("c.currentAlarmOID"), empty, empty, QStringLiteral("n.lalbel"),
                     QStringLiteral("n.lalbele"), QStringLiteral("n.basalunit")),
                 f) +
        live +
        QStringLiteral(" JOIN Mibnote n ON n.Oid = c.currentAlarmOID"
                       " WHERE c.mdindex = 0 AND c.currentAlarmType <> 1 AND d.del = 0");
    // The connection state of each device.
    text += QStringLiteral(" UNION ALL ") +
            SelectAs(row(empty, empty, empty, empty, empty, empty), f) + live +
            QStringLiteral(" WHERE c.mdindex = -1 AND c.currentAlarmType <> 8 AND d.del = 0");
    text += QStringLiteral(" ORDER BY 15");
    return SqlStatement(text);
}

bool ClearCurrentAlarms(const QList<int>& ids)
{
    if (!DMConnect || !OpenHFCConnection())
        return false;
    // Rolled back when it ends without a commit: a failed update leaves every row as it was.
    DbTransaction transaction(DMConnect->connHFC);
    if (!transaction.Active()) {
        WriteLog(DMConnect->connHFC.LastError(), QStringLiteral("ClearAlarm"));
        return false;
    }
    try {
        for (int id : ids) {
            TQuery q;
            ExcuteQuery(q,
                        SqlStatement(QStringLiteral("UPDATE currentAlarmTb SET currentAlarmState = "
                                                    "?, currentAlarmType = 1 WHERE ID = ?"),
                                     {QStringLiteral("正常"), id}),
                        true);
        }
    } catch (const DbError& e) {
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
    SqlStatement st(QStringLiteral("SELECT * FROM SystemLogInfo WHERE 1 = 1"));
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
