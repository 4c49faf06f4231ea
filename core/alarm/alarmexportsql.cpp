#include "core/alarm/alarmexportsql.h"

#include "core/db/sqldialect.h"

#include <QStringList>

namespace {

// The query of a filter; when its devices cannot be read the history is
// filtered by the device conditions themselves.
THistoryQuery QueryOf(const THistoryFilter& f)
{
    THistoryDevices devices;
    if (!ReadHistoryDevices(f, devices)) {
        devices.All = false;
        devices.Read = false;
    }
    return THistoryQuery(f, devices);
}

} // namespace

SqlStatement HistoryListStatement(const THistoryFilter& f, HistoryField orderField, bool descending)
{
    THistoryQuery q = QueryOf(f);
    q.SetOrder(orderField, descending);
    return q.All();
}

SqlStatement HistoryExportStatement(const THistoryFilter& f, bool english)
{
    return QueryOf(f).Export(english);
}

SqlStatement CurrentExportStatement(bool english)
{
    const TAlarmExportOwn own{
        QStringLiteral("c.ip"),
        QStringLiteral("a.lalbel") + (english ? QStringLiteral("e") : QString()),
        QStringLiteral("c.currentAlarmValue"), QStringLiteral("c.happentime")};
    const auto select = [&own, english](AlarmPart p) { return AlarmExportSelect(p, own, english); };
    const QString live =
        QStringLiteral(" FROM currentAlarmTb c"
                       " JOIN Devicestation d ON c.StationID = d.id AND d.ip = c.ip"
                       " JOIN AlarmValueTb a ON a.id = c.currentAlarmType");
    // The codes stay as the stored rows spell them: currentAlarmType 1 is
    // AlarmNormal and 8 AlarmConnected (core/alarm/alarmstate.h), an mdindex
    // of 0 is the device itself and -1 its connection.
    QString text = select(AlarmPart::Module) + live;
    text += QStringLiteral(
        " JOIN moduleinfo m ON m.StationID = c.StationID AND m.mdINDEX = c.mdindex"
        " JOIN Mibnote n ON n.Oid = c.currentAlarmOID AND n.SORT_INDEX = d.SORT_INDEX"
        " AND n.tablename = m.tablename"
        " WHERE c.currentAlarmType <> 1 AND d.del = 0");
    text += QStringLiteral(" UNION ALL ") + select(AlarmPart::Device) + live;
    text += QStringLiteral(" JOIN Mibnote n ON n.Oid = c.currentAlarmOID"
                           " WHERE c.mdindex = 0 AND c.currentAlarmType <> 1 AND d.del = 0");
    text += QStringLiteral(" UNION ALL ") + select(AlarmPart::Connection) + live;
    text += QStringLiteral(" WHERE c.mdindex = -1 AND c.currentAlarmType <> 8 AND d.del = 0");
    text += AlarmExportOrder();
    return SqlStatement(text);
}

QString HistoryJobTitle(const QDate& begin, const QDate& end, bool english)
{
    const QString b = begin.toString(QStringLiteral("yyyy-MM-dd"));
    const QString e = end.toString(QStringLiteral("yyyy-MM-dd"));
    return english ? b + QStringLiteral(" to ") + e + QStringLiteral(" Alarm")
                   : b + QStringLiteral("至") + e + QStringLiteral("告警");
}

QString CurrentExportTitle(const QDateTime& now, bool english)
{
    return now.toString(QStringLiteral("yyyy-MM-dd  hh:mm:ss")) +
           (english ? QStringLiteral(" Current Alarm") : QStringLiteral("当前的告警"));
}

// The English wait texts below are kept as the station has always shown
// them, "waite", "Exportting" and each engine's spacing included: operators
// know them so, and no language-file key carries them.
QString HistoryPrintWaitText(bool english)
{
    return english ? QStringLiteral("Processing,Please waite...")
                   : QStringLiteral("系统正在处理，请稍后...");
}

QString HistoryExportWaitText(bool english, bool sqlServer)
{
    if (!english)
        return QStringLiteral("数据正在输出，请稍后...");
    return sqlServer ? QStringLiteral("Exportting,please waite...")
                     : QStringLiteral("Exportting ,please waite...");
}

QString CurrentExportWaitText(bool english, bool sqlServer)
{
    if (!english)
        return QStringLiteral("数据正在输出，请稍后...");
    return sqlServer ? QStringLiteral("Exportting ,Please waite...")
                     : QStringLiteral("Exportting,Please waite ...");
}
