/*
 * Builds the SQL for the alarm history list, the history export and the current-alarm export,
 * along with the job titles and wait texts that go with them. Each history statement is a union of
 * three parts: module rows, device-level rows (module index 0, state below 8) and connection rows
 * (state above 7). All three parts are filtered by the same window conditions. Builder collects
 * the text and the bound values in text order, so each part's select callback binds its state-text
 * defaults before HistoryConditions binds the filter's values. The current-alarm export is one
 * fixed text with no bound values.
 */
#include "notify/sheets/alarmexportsql.h"

#include "core/db/sqldialect.h"
#include "core/ui/stationutils.h"

#include <QStringList>

#include <functional>

namespace {

// Nine headings, in the same order as the nine expressions each caller hands to SelectList.
QStringList ColumnNames(bool english)
{
    if (english)
        return {
            QStringLiteral("Address"),     QStringLiteral("Caption"), QStringLiteral("IP"),
            QStringLiteral("AlarmModule"), QStringLiteral("Status"),  QStringLiteral("Content"),
            QStringLiteral("AlarmValue"),  QStringLiteral("Unit"),    QStringLiteral("AlarmTime")};
    return {QStringLiteral("设备地址"), QStringLiteral("设备名称"), QStringLiteral("IP地址"),
            QStringLiteral("模块名称"), QStringLiteral("告警状态"), QStringLiteral("告警内容"),
            QStringLiteral("告警值"),   QStringLiteral("单位"),     QStringLiteral("告警时间")};
}

// One part's select list: nine expressions under the headings.
QString SelectList(const QStringList& expressions, const QStringList& names)
{
    QStringList items;
    // names is read at the same index as expressions, so callers pass lists of equal length; for
    // example "d.ip" with "IP" gives d.ip AS "IP".
    for (int i = 0; i < expressions.size(); ++i)
        items << expressions[i] + QStringLiteral(" AS \"") + names[i] + u'"';
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", "));
}

// A statement built piece by piece, values bound in the order of the text.
struct Builder
{
    QString Text;
    QVariantList Params;
    // Appends text that carries no placeholder.
    Builder& Add(const QString& text)
    {
        Text += text;
        return *this;
    }
    // Each "?" in the text is positional, so the value is pushed in the same call that appends its
    // placeholder, keeping Params in text order.
    Builder& Bind(const QString& text, const QVariant& value)
    {
        Text += text;
        Params << value;
        return *this;
    }
};

// "column IN (0, ?, ?)": 0 stands for no state, so no box ticked matches nothing.
void StateCondition(Builder& b, const QString& column, const QList<int>& states)
{
    // For states {1, 3} this gives " AND col IN (0, ?, ?)" with 1 and 3 bound; for an empty list
    // it gives " IN (0)".
    b.Add(QStringLiteral(" AND ") + column + QStringLiteral(" IN (0"));
    for (int s : states)
        b.Bind(QStringLiteral(", ?"), s);
    b.Add(QStringLiteral(")"));
}

// The time of a history row as "yyyy-mm-dd hh:mm:ss": on the embedded
// database the rows stored with a two-digit year get their century. The
// schema indexes this very expression, so a search by dates reads the rows
// in time order from the index and a first screen stops early.
QString HistoryTime()
{
    // A third character of '-' marks a two-digit year, such as "24-05-01 …", which gets "20" put
    // in front. SQL Server concatenates with + and substring, the other dialect with || and
    // substr.
    if (SqlDialect::IsSqlServer())
        return QStringLiteral("CASE WHEN substring(t.happenDate, 3, 1) = '-' THEN '20' + "
                              "t.happenDate ELSE t.happenDate END");
    return QStringLiteral("CASE WHEN substr(t.happenDate, 3, 1) = '-' THEN '20' || t.happenDate "
                          "ELSE t.happenDate END");
}

// This is appended once per part, so each part binds its own copy of the filter values. A missing
// DevType, an IP that fails IsValidIP, or an empty name leaves that condition out.
void HistoryConditions(Builder& b, const THistoryFilter& f, const QList<int>& states)
{
    if (f.DevType)
        b.Bind(QStringLiteral(" AND d.DevType = ?"), *f.DevType);
    // The IP is trimmed before the check, and the trimmed text is what gets bound.
    const QString ip = f.DeviceIp.trimmed();
    if (IsValidIP(ip))
        b.Bind(QStringLiteral(" AND d.ip = ?"), ip);
    if (!f.DeviceName.isEmpty())
        b.Bind(QStringLiteral(" AND d.name = ?"), f.DeviceName);
    StateCondition(b, QStringLiteral("t.currentAlarmState"), states);
    // Both bounds included, the whole last day; old rows compare by their
    // four-digit form.
    b.Bind(QStringLiteral(" AND ") + HistoryTime() + QStringLiteral(" BETWEEN ?"),
           SqlDialect::DateBoundText(f.Begin, false));
    b.Bind(QStringLiteral(" AND ?"), SqlDialect::DateBoundText(f.End, true));
}

// The value divided by its divisor; null (an empty cell) for a divisor of 0.
QString HistoryValue()
{
    // With integer columns, multiplying by 1000 keeps three decimals through the division: a value
    // of 7 with divisor 3 gives 7000 / 3 = 2333, times 0.001 = 2.333. A value of 125 with divisor
    // 10 gives 12.5.
    const QString v =
        QStringLiteral("t.currentAlarmValue * 1000 / NULLIF(n.divisionvalue, 0) * 0.001");
    // On SQL Server the result is cast to float.
    return SqlDialect::IsSqlServer() ? QStringLiteral("CAST(") + v + QStringLiteral(" AS float)")
                                     : v;
}

// The state text of a module or device row, with its default bound.
QString StateText(Builder& b, bool english)
{
    // The default is pushed before the text holding its "?" is returned, so the caller must call
    // this before binding anything else in that part's select list.
    b.Params << (english ? QStringLiteral("Resume") : QStringLiteral("恢复正常"));
    // MAX picks one meaning when several property rows match. When no row matches, IfNull falls
    // back to the bound default.
    return SqlDialect::IfNull(
        QStringLiteral("(SELECT MAX(p.") +
            (english ? QStringLiteral("meaninge") : QStringLiteral("meaning")) +
            QStringLiteral(") FROM MibpropertyTb p WHERE p.name = 'currentAlarmState' AND "
                           "p.numvalue = t.currentAlarmState)"),
        QStringLiteral("?"));
}

} // namespace

namespace {

// The three parts of the history with their joins and the window's
// conditions; each part's select list comes from the caller, which may bind
// values of its own (the state texts' defaults) before the conditions'.
using PartSelect = std::function<QString(Builder&)>;

// The callbacks run here, in order module, device, connection, and each runs just before its
// part's FROM and conditions. That keeps every part's values ahead of its own condition values.
SqlStatement HistoryUnion(const THistoryFilter& f, const PartSelect& module,
                          const PartSelect& device, const PartSelect& connection,
                          const QString& orderBy)
{
    Builder b;
    // Module rows.
    b.Add(module(b));
    // Module rows take the module name from moduleinfo by station and module index. They take the
    // label from Mibnote by the device's sort index, the module's table name and the OID.
    b.Add(QStringLiteral(
        " FROM trapAlarmRecord t"
        " JOIN Devicestation d ON d.id = t.StationID"
        " JOIN moduleinfo m ON m.StationID = t.StationID AND m.mdINDEX = t.MODULEID"
        " JOIN Mibnote n ON n.SORT_INDEX = d.SORT_INDEX AND n.tablename = m.tablename"
        " AND n.Oid = t.MIBPOID"
        " WHERE t.MODULEID > 0"));
    // The module and device parts filter on ModuleStates; the connection part filters on
    // ConnectionStates.
    HistoryConditions(b, f, f.ModuleStates);

    // Device-level rows: the device's own objects (module index 0).
    b.Add(QStringLiteral(" UNION ALL "));
    // Device-level rows have no moduleinfo row to join, so Mibnote is matched by OID alone.
    b.Add(device(b));
    b.Add(QStringLiteral(" FROM trapAlarmRecord t"
                         " JOIN Devicestation d ON d.id = t.StationID"
                         " JOIN Mibnote n ON n.Oid = t.MIBPOID"
                         " WHERE t.MODULEID = 0 AND t.currentAlarmState < 8"));
    HistoryConditions(b, f, f.ModuleStates);

    // Connection rows.
    b.Add(QStringLiteral(" UNION ALL "));
    b.Add(connection(b));
    // Connection rows take their texts from AlarmValueTb, keyed by the state itself, instead of
    // from Mibnote.
    b.Add(QStringLiteral(" FROM trapAlarmRecord t"
                         " JOIN Devicestation d ON d.id = t.StationID"
                         " JOIN AlarmValueTb a ON a.id = t.currentAlarmState"
                         " WHERE t.currentAlarmState > 7"));
    HistoryConditions(b, f, f.ConnectionStates);
    // orderBy is appended as raw text; the callers pass only column positions.
    b.Add(QStringLiteral(" ORDER BY ") + orderBy);
    return SqlStatement(b.Text, b.Params);
}

// The value as the list data set carries it: raw, as stored.
QStringList HistoryRow(const QStringList& fields, const QString& module, const QString& moduleE,
                       const QString& state, const QString& stateE, const QString& content,
                       const QString& contentE, const QString& unit, const QString& divisor,
                       bool connection)
{
    // Eighteen values, one per HistoryListFields name at the same index. Connection rows have no
    // alarm OID or MIB OID, so they get empty strings there.
    const QString empty = QStringLiteral("''");
    const QStringList values = {
        QStringLiteral("d.id"),
        connection ? empty : QStringLiteral("t.currentAlarmOID"),
        connection ? empty : QStringLiteral("t.MIBPOID"),
        QStringLiteral("d.address"),
        QStringLiteral("d.name"),
        QStringLiteral("d.ip"),
        module,
        moduleE,
        QStringLiteral("t.currentAlarmState"),
        state,
        stateE,
        QStringLiteral("t.MODULEID"),
        content,
        contentE,
        QStringLiteral("t.currentAlarmValue"),
        unit,
        divisor,
        HistoryTime(),
    };
    QStringList items;
    // The aliases here are bare field names, not quoted headings, because the list data set reads
    // the columns by these names.
    for (int i = 0; i < values.size(); ++i)
        items << values[i] + QStringLiteral(" AS ") + fields[i];
    return items;
}

} // namespace

const QStringList& HistoryListFields()
{
    // Built once on first use. Its order fixes the positions that HistoryListStatement sorts by,
    // with happendate last at position 18.
    static const QStringList fields = {QStringLiteral("id"),
                                       QStringLiteral("currentAlarmOID"),
                                       QStringLiteral("MIBPOID"),
                                       QStringLiteral("address"),
                                       QStringLiteral("name"),
                                       QStringLiteral("ip"),
                                       QStringLiteral("mdname"),
                                       QStringLiteral("mdnamee"),
                                       QStringLiteral("currentAlarmState"),
                                       QStringLiteral("currentAlarmStateValue"),
                                       QStringLiteral("currentAlarmStateValuee"),
                                       QStringLiteral("moduleid"),
                                       QStringLiteral("lalbel"),
                                       QStringLiteral("lalbele"),
                                       QStringLiteral("currentAlarmvalue"),
                                       QStringLiteral("basalunit"),
                                       QStringLiteral("divisionvalue"),
                                       QStringLiteral("happendate")};
    return fields;
}

SqlStatement HistoryListStatement(const THistoryFilter& f, int orderField, bool descending)
{
    const QStringList& fields = HistoryListFields();
    // A position outside the list falls back to the last column, the time.
    if (orderField < 0 || orderField >= fields.size())
        orderField = int(fields.size()) - 1;
    // Builds the module or device select list. Calling StateText twice binds the Chinese default
    // and then the English one, matching state before stateE in the row.
    const auto withStates = [&fields](bool module) {
        return [&fields, module](Builder& b) {
            const QString state = StateText(b, false);
            const QString stateE = StateText(b, true);
            const QString empty = QStringLiteral("''");
            return QStringLiteral("SELECT ") +
                   HistoryRow(fields, module ? QStringLiteral("m.mdname") : empty,
                              module ? QStringLiteral("m.mdnamee") : empty, state, stateE,
                              QStringLiteral("n.lalbel"), QStringLiteral("n.lalbele"),
                              QStringLiteral("n.basalunit"), QStringLiteral("n.divisionvalue"),
                              false)
                       .join(QStringLiteral(", "));
        };
    };
    // Binds nothing: the state texts come from AlarmValueTb, and the divisor is a constant 0.
    const PartSelect connection = [&fields](Builder&) {
        const QString empty = QStringLiteral("''");
        return QStringLiteral("SELECT ") + HistoryRow(fields, empty, empty,
                                                      QStringLiteral("a.lalbel"),
                                                      QStringLiteral("a.lalbele"), empty, empty,
                                                      empty, QStringLiteral("0"), true)
                                               .join(QStringLiteral(", "));
    };
    // The chosen column (a position, never a text from outside), then time.
    QString order = QString::number(orderField + 1);
    if (descending)
        order += QStringLiteral(" DESC");
    // A second key sorts ties by time ascending. For example, field 4 descending gives "5 DESC,
    // 18", while sorting by the time itself gives just "18" or "18 DESC".
    if (orderField != int(fields.size()) - 1)
        order += QStringLiteral(", ") + QString::number(fields.size());
    return HistoryUnion(f, withStates(true), withStates(false), connection, order);
}

// The export always sorts by column 9, the time, ascending.
SqlStatement HistoryExportStatement(const THistoryFilter& f, bool english)
{
    const QStringList names = ColumnNames(english);
    // The suffix selects the English columns, for example n.lalbele instead of n.lalbel.
    const QString e = english ? QStringLiteral("e") : QString();
    const auto moduleOrDevice = [&](bool module) {
        // names is captured by reference. These callbacks only run inside HistoryUnion, while
        // names is still alive.
        return [&names, e, english, module](Builder& b) {
            const QString state = StateText(b, english);
            return SelectList({QStringLiteral("d.address"), QStringLiteral("d.name"),
                               QStringLiteral("d.ip"),
                               module ? QStringLiteral("m.mdname") + e : QStringLiteral("''"),
                               state, QStringLiteral("n.lalbel") + e, HistoryValue(),
                               QStringLiteral("n.basalunit"), HistoryTime()},
                              names);
        };
    };
    // Connection rows have no module, content or unit, so those are empty strings and the value is
    // NULL.
    const PartSelect connection = [&names, e](Builder&) {
        return SelectList({QStringLiteral("d.address"), QStringLiteral("d.name"),
                           QStringLiteral("d.ip"), QStringLiteral("''"),
                           QStringLiteral("a.lalbel") + e, QStringLiteral("''"),
                           QStringLiteral("NULL"), QStringLiteral("''"), HistoryTime()},
                          names);
    };
    return HistoryUnion(f, moduleOrDevice(true), moduleOrDevice(false), connection,
                        QStringLiteral("9"));
}

SqlStatement CurrentExportStatement(bool english)
{
    const QStringList names = ColumnNames(english);
    const QString e = english ? QStringLiteral("e") : QString();
    // The FROM clause shared by all three parts. A device row matches only when both its id and
    // its IP equal the alarm's.
    const QString live =
        QStringLiteral(" FROM currentAlarmTb c"
                       " JOIN Devicestation d ON c.StationID = d.id AND d.ip = c.ip"
                       " JOIN AlarmValueTb a ON a.id = c.currentAlarmType");
    QString text;
    text +=
        SelectList({QStringLiteral("d.address"), QStringLiteral("d.name"), QStringLiteral("c.ip"),
                    QStringLiteral("m.mdname") + e, QStringLiteral("a.lalbel") + e,
                    QStringLiteral("n.lalbel") + e, QStringLiteral("c.currentAlarmValue"),
                    QStringLiteral("n.basalunit"), QStringLiteral("c.happentime")},
                   names);
    text += live;
    // Module rows: alarms of type 1 and deleted devices are left out.
    text += QStringLiteral(
        " JOIN moduleinfo m ON m.StationID = c.StationID AND m.mdINDEX = c.mdindex"
        " JOIN Mibnote n ON n.Oid = c.currentAlarmOID AND n.SORT_INDEX = d.SORT_INDEX"
        " AND n.tablename = m.tablename"
        " WHERE c.currentAlarmType <> 1 AND d.del = 0");
    text += QStringLiteral(" UNION ALL ");
    text +=
        SelectList({QStringLiteral("d.address"), QStringLiteral("d.name"), QStringLiteral("c.ip"),
                    QStringLiteral("''"), QStringLiteral("a.lalbel") + e,
                    QStringLiteral("n.lalbel") + e, QStringLiteral("c.currentAlarmValue"),
                    QStringLiteral("n.basalunit"), QStringLiteral("c.happentime")},
                   names);
    text += live;
    // Device-level rows (module index 0) match Mibnote by OID alone.
    text += QStringLiteral(" JOIN Mibnote n ON n.Oid = c.currentAlarmOID"
                           " WHERE c.mdindex = 0 AND c.currentAlarmType <> 1 AND d.del = 0");
    text += QStringLiteral(" UNION ALL ");
    text +=
        SelectList({QStringLiteral("d.address"), QStringLiteral("d.name"), QStringLiteral("c.ip"),
                    QStringLiteral("''"), QStringLiteral("a.lalbel") + e, QStringLiteral("''"),
                    QStringLiteral("c.currentAlarmValue"), QStringLiteral("''"),
                    QStringLiteral("c.happentime")},
                   names);
    text += live;
    // Connection rows have module index -1; type 8 is left out here instead of type 1.
    text += QStringLiteral(" WHERE c.mdindex = -1 AND c.currentAlarmType <> 8 AND d.del = 0");
    // Column 9 is the alarm time, so the export reads oldest first.
    text += QStringLiteral(" ORDER BY 9");
    return SqlStatement(text);
}

QString HistoryJobTitle(const QDate& begin, const QDate& end, bool english)
{
    // The two dates are shown as yyyy-MM-dd; for example, 2024-01-01 to 2024-01-31 gives
    // "2024-01-01 to 2024-01-31 Alarm" in English.
    const QString b = begin.toString(QStringLiteral("yyyy-MM-dd"));
    const QString e = end.toString(QStringLiteral("yyyy-MM-dd"));
    return english ? b + QStringLiteral(" to ") + e + QStringLiteral(" Alarm")
                   : b + QStringLiteral("至") + e + QStringLiteral("告警");
}

QString CurrentExportTitle(const QDateTime& now, bool english)
{
    // There are two spaces between the date and the time, and the English suffix starts with a
    // space while the Chinese one does not.
    return now.toString(QStringLiteral("yyyy-MM-dd  hh:mm:ss")) +
           (english ? QStringLiteral(" Current Alarm") : QStringLiteral("当前的告警"));
}

QString HistoryPrintWaitText(bool english)
{
    return english ? QStringLiteral("Processing,Please waite...")
                   : QStringLiteral("系统正在处理，请稍后...");
}

QString HistoryExportWaitText(bool english, bool sqlServer)
{
    if (!english)
        return QStringLiteral("数据正在输出，请稍后...");
    // The English text differs between database kinds only in the spacing before the comma.
    return sqlServer ? QStringLiteral("Exportting,please waite...")
                     : QStringLiteral("Exportting ,please waite...");
}

QString CurrentExportWaitText(bool english, bool sqlServer)
{
    if (!english)
        return QStringLiteral("数据正在输出，请稍后...");
    // Likewise, the two English texts differ only in spacing, here around the comma and before the
    // dots.
    return sqlServer ? QStringLiteral("Exportting ,Please waite...")
                     : QStringLiteral("Exportting,Please waite ...");
}
