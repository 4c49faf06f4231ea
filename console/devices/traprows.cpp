/*
 * Reads a device's trap receivers from the station table, turns status codes into shown texts and
 * back, checks community strings, and turns edited records into set jobs for the device plus
 * update statements for the table. The form fills its grid from ReadTrapRecords. On OK it hands
 * the rows to BuildTrapChanges, which checks every row before giving back anything, so a caller
 * gets either complete lists or an error. The status texts come from GetUserMessage, so
 * TrapStatusOf compares against the translated disable text.
 */
#include "console/devices/traprows.h"

#include "core/base/texts.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/ui/stationutils.h"

namespace {

// Each set's OID is this prefix, a column number, "." and the row's Index; for Index 3 the status
// set uses the prefix followed by "4.3".
const QString TrapColumnOid = QStringLiteral("1.3.6.1.4.1.39652.1.3.3.1.7.1.");

} // namespace

QString TrapEnableText()
{
    return GetUserMessage(QStringLiteral("cs_Trapfrm_enable"), QStringLiteral("启用"));
}

QString TrapDisableText()
{
    return GetUserMessage(QStringLiteral("cs_Trapfrm_disenable"), QStringLiteral("关闭"));
}

int TrapStatusOf(const QString& text)
{
    // Any text other than the disable text, including an empty one, maps to 1, the code
    // ReadTrapRecords shows as the enable text.
    return text == TrapDisableText() ? 2 : 1;
}

bool ReadTrapRecords(int deviceId, std::vector<TTrapRecord>& records)
{
    DataSet ds;
    // records is cleared only after the query opens, so a failed open leaves the caller's vector
    // as it was.
    if (!OpenDataSet(ds,
                     SqlStatement(QStringLiteral("select * from commonAgentTrapTable where "
                                                 "stationid = ? order by commonAgentTrapIndex"),
                                  {deviceId}),
                     false))
        return false;
    records.clear();
    for (; !ds.Eof(); ds.Next()) {
        TTrapRecord r;
        r.StationId = ds.Int(QStringLiteral("stationid"));
        r.Index = ds.Int(QStringLiteral("commonAgentTrapIndex"));
        r.IP = ds.Text(QStringLiteral("commonAgentTrapIP"));
        r.Community = ds.Text(QStringLiteral("commonAgentTrapCommunity"));
        // Only a stored 1 shows as enabled; any other stored value shows as the disable text and
        // goes back as 2 through TrapStatusOf.
        r.Status = ds.Int(QStringLiteral("commonAgentTrapStatus")) == 1 ? TrapEnableText()
                                                                        : TrapDisableText();
        records.push_back(r);
    }
    return true;
}

QString CommunityProblem(const QString& community)
{
    for (const QChar c : community) {
        // The first offending character ends the scan; the message quotes the whole community, not
        // the character.
        if (c == QLatin1Char(',') || c == QLatin1Char('\'') || c == QLatin1Char('"') ||
            c.category() == QChar::Other_Control)
            return GetUserMessage(QStringLiteral("cs_community_bad_char"),
                                  QStringLiteral("共同体“%s”不能含有逗号、引号或控制字符"),
                                  {community});
    }
    return QString();
}

bool BuildTrapChanges(const std::vector<TTrapRecord>& records, int deviceId,
                      const QString& community, const QString& host, TSetJobList& sets,
                      QList<SqlStatement>& statements, QString& error)
{
    // Both lists are built locally and copied out only after every row passes, so a bad row
    // anywhere leaves sets and statements untouched.
    TSetJobList builtSets;
    QList<SqlStatement> built;
    for (const TTrapRecord& r : records) {
        const QString row = QString::number(r.Index);
        // A space is rejected on its own as well as through IsValidIP.
        if (!IsValidIP(r.IP) || r.IP.contains(QLatin1Char(' '))) {
            error = GetUserMessage(QStringLiteral("TFrmTrap_BAD_IP"),
                                   QStringLiteral("第%s行的目的IP地址“%s”不是有效的IP地址"),
                                   {row, r.IP});
            return false;
        }
        if (const QString problem = CommunityProblem(r.Community); !problem.isEmpty()) {
            error = problem;
            return false;
        }
        const int status = TrapStatusOf(r.Status);
        built << SqlStatement(
            QStringLiteral("update commonAgentTrapTable set commonAgentTrapIP = ?, "
                           "commonAgentTrapCommunity = ?, commonAgentTrapStatus = ? where "
                           "commonAgentTrapIndex = ? and stationid = ?"),
            {r.IP, r.Community, status, r.Index, deviceId});
        // Each row gives three jobs, in the order address, community, status. Every job carries
        // the device's own community and host, and the row's value is the value set.
        builtSets << TSetJob{TrapColumnOid + QStringLiteral("2.") + row, community, host, r.IP,
                             QStringLiteral("$40")}
                  << TSetJob{TrapColumnOid + QStringLiteral("3.") + row, community, host,
                             r.Community, QStringLiteral("$04")}
                  << TSetJob{TrapColumnOid + QStringLiteral("4.") + row, community, host,
                             QString::number(status), QStringLiteral("$02")};
    }
    sets = builtSets;
    statements = built;
    return true;
}
