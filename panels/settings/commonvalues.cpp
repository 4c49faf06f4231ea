/*
 * Turns what the operator typed into the values and set jobs the common settings forms send, and
 * moves multicast address lines between the database and the device. FreeCommonValue checks and
 * types a scalar, with time text going through ParseDeviceTime. Multicast text is checked by
 * NormalizeMulticastAddress and turned into one job per line by MulticastJobs; LoadMulticastLines
 * reads the rows and StoreMulticastLines writes them back. RunCommonSets carries any job list to
 * the device behind the wait window and reports whether the list succeeded.
 */
#include "panels/settings/commonvalues.h"

#include "core/base/texts.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/devices/familytables.h"
#include "core/jobs/jobthreads.h"
#include "core/snmp/setjob.h"
#include "core/ui/hintfrm.h"
#include "core/ui/stationutils.h"

#include <QRegularExpression>

#include <atomic>
#include <memory>

namespace settings {

QDateTime ParseDeviceTime(const QString& text)
{
    const QString t = text.trimmed();
    // Formats are tried in order and the first that parses wins; the slash forms accept one-digit
    // month, day and hour, and a date without a time gives midnight.
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
                               "yyyy/M/d H:mm:ss", "yyyy/M/d H:mm", "yyyy/M/d"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

TCommonValue FreeCommonValue(const TParam& p, int deviceClass, const QString& text)
{
    TCommonValue v;
    // Blank or whitespace-only text is rejected before any class rule, and Type keeps its default
    // 2.
    if (text.trimmed().isEmpty()) {
        v.Error = TValueError::Empty;
        return v;
    }
    // Class two sends the text untrimmed as an octet string, whatever the parameter.
    if (deviceClass == 2) {
        v.Value = text;
        v.Type = 4;
        return v;
    }
    const QString name = p.Name.toLower();
    if (name == QLatin1String("commonnelogicalid") ||
        name == QLatin1String("commontrapcommunitystring")) {
        v.Value = text;
        v.Type = 4;
    } else if (name == QLatin1String("commontime")) {
        // The time keeps Type 2 and is sent as seconds; text that no format accepts becomes
        // BadTime.
        const QDateTime d = ParseDeviceTime(text);
        if (!d.isValid())
            v.Error = TValueError::BadTime;
        else
            v.Value = QString::number(DateTimeToUnixSeconds(d));
    } else {
        // An INTEGER that is not one would reach the device as 0.
        bool ok = false;
        // Parsing into 64 bits lets out-of-range numbers be told apart: "3000000000" parses but
        // exceeds INT32_MAX (2147483647) and gives NotNumber, while " 42 " is sent as "42".
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (!ok || n < INT32_MIN || n > INT32_MAX)
            v.Error = TValueError::NotNumber;
        else
            v.Value = QString::number(n);
    }
    return v;
}

std::optional<QString> NormalizeMulticastAddress(const QString& text)
{
    // The statics compile each pattern once. Plain takes exactly twelve hex digits, and split
    // takes six pairs joined by single separators that may be mixed, so "0a-1b:2c 3d-4e-5f"
    // becomes "0A1B2C3D4E5F".
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Fa-f]{12}$"));
    static const QRegularExpression split(
        QStringLiteral("^[0-9A-Fa-f]{2}([:\\- ][0-9A-Fa-f]{2}){5}$"));
    const QString t = text.trimmed();
    if (plain.match(t).hasMatch())
        return t.toUpper();
    if (split.match(t).hasMatch())
        return t.toUpper().remove(QRegularExpression(QStringLiteral("[:\\- ]")));
    return std::nullopt;
}

TSetJobList MulticastJobs(const TMainNode& node, const QList<TMulticastLine>& lines)
{
    TSetJobList jobs;
    // Every line goes to this one column, with the line's Index as the instance; type "4" is the
    // octet-string code TCommonValue also uses.
    const QString column = devices::EOid(QStringLiteral("3.2.1.1.3.1.2"));
    for (const TMulticastLine& line : lines)
        jobs << TSetJob{column + QLatin1Char('.') + QString::number(line.Index), node.Mac, node.IP,
                        line.Address, QStringLiteral("4")};
    return jobs;
}

QList<TMulticastLine> LoadMulticastLines(int stationId)
{
    QList<TMulticastLine> out;
    DataSet ds;
    // A failed open returns an empty list, the same as a station without rows.
    if (!ReopenDataSet(ds,
                       SqlStatement(QStringLiteral("select * from commonMulticastAddressTb where "
                                                   "StationID=? order by "
                                                   "commonMulticastAddressIndex"),
                                    {stationId}),
                       false))
        return out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << TMulticastLine{ds.Int(QStringLiteral("commonMulticastAddressIndex")),
                              ds.Text(QStringLiteral("commonMulticastAddressNumber"))};
    return out;
}

bool StoreMulticastLines(int stationId, const QList<TMulticastLine>& lines, QString* error)
{
    try {
        // All updates share one transaction, and a DbError from any statement or from the commit
        // skips the rest and returns false. A line whose index has no row for the station updates
        // nothing and raises no error.
        DbTransaction t(DMConnect->connHFC);
        TQuery q;
        for (const TMulticastLine& line : lines)
            ExcuteQuery(q,
                        SqlStatement(QStringLiteral("update commonMulticastAddressTb set "
                                                    "commonMulticastAddressNumber=? where "
                                                    "commonMulticastAddressIndex=? and "
                                                    "StationID=?"),
                                     {line.Address, line.Index, stationId}),
                        true);
        if (!t.Commit())
            throw DbError(QStringLiteral("commit failed"));
    } catch (const DbError& e) {
        if (error)
            *error = e.text();
        return false;
    }
    return true;
}

bool RunCommonSets(const TSetJobList& jobs, bool mac)
{
    // The flag lives in a shared pointer so the job's copy stays valid on whichever thread runs
    // it; it stays false unless the job ran and its list reported success.
    auto ok = std::make_shared<std::atomic<bool>>(false);
    RunJobBehindWait(GetUserMessage(QStringLiteral("ThreadInfo_setdev"),
                                    QStringLiteral("系统正在设置设备信息...")),
                     [ok, jobs, mac] { *ok = mac ? RunSetJobListMac(jobs) : RunSetJobList(jobs); });
    return *ok;
}

} // namespace settings
