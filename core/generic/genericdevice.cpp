/*
 * Registers a generic device and later reads its current values back into the database.
 * BuildGenericEntries only talks to the device: it numbers the library file's entries and walks
 * each table column. RegisterGenericDevice runs BuildGenericEntries first and opens a transaction
 * only after it succeeds. LookupGenericValues reads back the address and community that
 * registration stored, asks the device for each value, then saves the values in a second
 * transaction. Failures come back as texts built by the helpers below.
 */
#include "core/generic/genericdevice.h"

#include "core/base/texts.h"
#include "core/db/queries.h"
#include "core/generic/miblib.h"

namespace {

QString StoppedText()
{
    return GetUserMessage(QStringLiteral("toidlist_STOPPED"), QStringLiteral("操作已取消"));
}

QString WalkFailureText(TWalkResult result, const QString& column, const QString& host)
{
    // Each walk failure gets its own message naming the column OID, plus the host when there was
    // no answer. Done yields an empty text.
    switch (result) {
    case TWalkResult::NoAnswer:
        return GetUserMessage(QStringLiteral("toidlist_WALK_NO_ANSWER"),
                              QStringLiteral("设备%s没有应答（表%s）"), {host, column});
    case TWalkResult::Looped:
        return GetUserMessage(QStringLiteral("toidlist_WALK_LOOPED"),
                              QStringLiteral("设备对表%s的应答有误"), {column});
    case TWalkResult::TooLong:
        return GetUserMessage(QStringLiteral("toidlist_WALK_TOO_LONG"),
                              QStringLiteral("表%s超过%d行"), {column, MaxWalkRows});
    case TWalkResult::Stopped:
        return StoppedText();
    case TWalkResult::Done:
        break;
    }
    return QString();
}

// Runs work in one transaction on connection; a transaction that cannot
// begin or commit throws DbError like the work's own statements.
template <typename Work> void InTransaction(TDbConnection& connection, Work&& work)
{
    DbTransaction transaction(connection);
    // A transaction that did not start is reported before the work runs, so no statement runs
    // outside one.
    if (!transaction.Active())
        throw DbError(connection.LastError());
    work();
    if (!transaction.Commit())
        throw DbError(connection.LastError());
}

QString DbFailureText(const QString& device, const QString& reason)
{
    return GetUserMessage(QStringLiteral("toidlist_DB_FAILED"),
                          QStringLiteral("保存通用设备%s失败：%s"), {device, reason});
}

} // namespace

bool BuildGenericEntries(const TGenericRegistration& device, IOidAgent& agent, toidlist& entries,
                         QString& error, std::stop_token stop)
{
    entries.Clear();
    entries.DeviceName = device.DeviceName;
    // Entries are cleared and named before any check, so a refused file still leaves an empty list
    // that carries the device name.
    if (!IsMibLibraryPath(device.LibraryFile, &error))
        return false;
    toidlist file;
    if (!file.LoadFromXml(device.LibraryFile)) {
        error = file.LastError();
        return false;
    }
    file.Sort();

    // Group and column numbers follow runs of equal group texts in sorted order. Groups "", "A",
    // "A", "B" give group/column 0/1, 1/1, 1/2, 2/1, because previousGroup starts empty and an
    // empty first group is no change.
    int group = 0;
    int column = 0;
    QString previousGroup;
    QStringList rows;
    for (int i = 0; i < file.Count(); ++i) {
        const toidnod& source = *file.Item(i);
        if (source.Group != previousGroup) {
            ++group;
            column = 0;
            previousGroup = source.Group;
        }
        auto entry = std::make_unique<toidnod>(source);
        entry->GroupIndex = group;
        entry->Column = ++column;
        // The table column entry is added before its row copies, and the copies keep its group and
        // column.
        const toidnod& added = entries.Add(std::move(entry));
        // A column without an OID has nothing to walk.
        if (!added.IsTable() || added.Oid.trimmed().isEmpty())
            continue;
        const TWalkResult walk =
            WalkTableColumn(agent, added.Oid, device.Community, device.Host, rows, stop);
        if (walk != TWalkResult::Done) {
            // One failed walk ends the build, even with columns left.
            error = WalkFailureText(walk, added.Oid, device.Host);
            return false;
        }
        for (int r = 0; r < rows.size(); ++r) {
            // Each copy keeps the column's fields but takes the row OID the walk returned and a
            // 1-based Index, so the third row found gets Index 3.
            auto copy = std::make_unique<toidnod>(added);
            copy->Oid = rows.at(r);
            copy->Index = r + 1;
            entries.Add(std::move(copy));
        }
    }
    return true;
}

bool RegisterGenericDevice(const TGenericRegistration& device, IOidAgent& agent,
                           TDbConnection& connection, QString& error, std::stop_token stop)
{
    error.clear();
    if (device.DeviceName.trimmed().isEmpty()) {
        error = GetUserMessage(QStringLiteral("toidlist_NAME_EMPTY"),
                               QStringLiteral("设备名称不能为空"));
        return false;
    }
    toidlist entries;
    // The device is read before the transaction starts, so no lock is held
    // while it answers.
    if (!BuildGenericEntries(device, agent, entries, error, stop))
        return false;
    // A stop that comes after the last walk still ends the call here, before anything is written.
    if (stop.stop_requested()) {
        error = StoppedText();
        return false;
    }
    try {
        // If anything in the lambda throws DbError, Commit is never reached and the error becomes
        // the device-named message below.
        InTransaction(connection, [&] {
            entries.SaveToDB(connection);
            TQuery query;
            // A device registered again under its name keeps one row.
            ExcuteQuery(connection, query,
                        SqlStatement(QStringLiteral("delete from othdevlist where devname = ?"),
                                     {device.DeviceName}),
                        true);
            // The community is written to the mac column, where LookupGenericValues reads it back
            // as the community.
            ExcuteQuery(
                connection, query,
                SqlStatement(
                    QStringLiteral("insert into othdevlist (devname, ip, mac) values (?, ?, ?)"),
                    {device.DeviceName, device.Host, device.Community}),
                true);
        });
    } catch (const DbError& e) {
        error = DbFailureText(device.DeviceName, e.text());
        return false;
    }
    return true;
}

TLookupResult LookupGenericValues(const QString& deviceName, IOidAgent& agent,
                                  TDbConnection& connection, QString& host, QString& community,
                                  QString& error, std::stop_token stop)
{
    error.clear();
    host.clear();
    community.clear();
    toidlist entries;
    entries.DeviceName = deviceName;
    try {
        DataSet ds;
        // Without a connection the query gives false and no rows: that is a
        // database failure, not a device that is not registered.
        if (!OpenDataSet(
                connection, ds,
                SqlStatement(QStringLiteral("select ip, mac from othdevlist where devname = ?"),
                             {deviceName}),
                true))
            throw DbError(QStringLiteral("no connection: ") + connection.Name());
        if (ds.Eof()) {
            // Asking an empty address for every value and calling that a
            // success would show a device that is not there as answering.
            error = GetUserMessage(QStringLiteral("toidlist_NO_DEVICE"),
                                   QStringLiteral("通用设备%s不存在"), {deviceName});
            return TLookupResult::NoDevice;
        }
        host = ds.Text(QStringLiteral("ip"));
        community = ds.Text(QStringLiteral("mac"));
        // LoadFromDB runs inside the try, so its DbError also gives DbFailed.
        entries.LoadFromDB(connection);
    } catch (const DbError& e) {
        error = e.text();
        return TLookupResult::DbFailed;
    }

    for (int i = 0; i < entries.Count(); ++i) {
        toidnod& entry = *entries.Item(i);
        if (entry.IsTableColumn())
            continue;
        QString value;
        // A blank OID gets zero attempts, so its stored value becomes empty without asking the
        // device.
        const int attempts = entry.Oid.trimmed().isEmpty() ? 0 : OidAttempts;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            // Returning here skips the save below, so values read so far are not stored.
            if (stop.stop_requested()) {
                error = StoppedText();
                return TLookupResult::Stopped;
            }
            if (agent.Get(entry.Oid, community, host, value))
                break;
            // A failed attempt clears value, so after OidAttempts failures the entry stores an
            // empty text.
            value.clear();
        }
        entry.DspValue = value;
    }

    try {
        InTransaction(connection, [&] { entries.SaveDspValues(connection); });
    } catch (const DbError& e) {
        error = e.text();
        return TLookupResult::DbFailed;
    }
    return TLookupResult::Done;
}
