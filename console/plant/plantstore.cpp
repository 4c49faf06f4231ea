/*
 * Reads and writes the plant tables (areas, head-end rooms, devices, head-ends and device groups)
 * through parameterized statements. Each read fills a local vector through a row mapper and
 * replaces the caller's rows only when the whole read succeeds. A single-statement change reports
 * failure through its return value. A multi-statement change runs its steps inside InTransaction,
 * which rolls everything back on a DbError or a failed commit. Deleting an area, room, device,
 * head-end or group sets its del flag instead of removing the row, and the ReadLive and Query
 * reads select only rows whose flag is 0.
 */
#include "console/plant/plantstore.h"

#include "core/base/logfile.h"
#include "core/base/texts.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"

#include <functional>

namespace {

// Calls row once per record from first to last. It returns false only when the open fails, so an
// empty result is a success with no calls.
bool Read(const SqlStatement& st, const std::function<void(const DataSet&)>& row)
{
    DataSet ds;
    if (!ReopenDataSet(ds, st, false))
        return false;
    for (ds.First(); !ds.Eof(); ds.Next())
        row(ds);
    return true;
}

// Runs one statement on its own query object, outside any transaction, and returns ExcuteQuery's
// success.
bool Exec(const SqlStatement& st)
{
    TQuery q;
    return ExcuteQuery(q, st, false);
}

// Runs steps in one transaction on connHFC; false (rolled back, error set)
// when any statement fails.
bool InTransaction(const std::function<void(TQuery&)>& steps, QString& error)
{
    DbTransaction t(DMConnect->connHFC);
    // When no transaction could be started, none of the steps run and the caller gets this fixed
    // error text.
    if (!t.Active()) {
        error = QStringLiteral("no transaction");
        return false;
    }
    try {
        TQuery q;
        steps(q);
        // A failed commit falls through to the same rollback and log as a caught DbError.
        if (t.Commit())
            return true;
        error = QStringLiteral("commit failed");
    } catch (const DbError& e) {
        error = e.text();
    }
    // The error is written to the log under the PlantTransaction tag before false goes back to the
    // caller.
    t.Rollback();
    WriteLog(error, QStringLiteral("PlantTransaction"));
    return false;
}

// A cascade that failed is reported like any other failed statement.
bool Cascade(const std::function<void(TQuery&)>& steps)
{
    QString error;
    if (InTransaction(steps, error))
        return true;
    // The user sees the error in a box here, so the cascade deletes only hand back a bool and
    // their callers need no message of their own.
    ShowUserMessage(error, ProgramTitle, MB_OK | MB_ICONERROR);
    return false;
}

void Run(TQuery& q, const SqlStatement& st)
{
    // The result is discarded, so inside a transaction a failing statement stops the remaining
    // steps only through the DbError that InTransaction catches.
    ExcuteQuery(q, st, true);
}

// Appends "AND <column contains text>" for a non-empty trimmed text. SQL
// Server compares without case (its default collation); the embedded engine's
// instr would not, so both sides are lowered there and a picker finds the
// same rows on either engine.
void AddContains(SqlStatement& st, const QString& column, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    // For example, name "  Cab " adds one condition with "Cab" as its parameter, lowered on both
    // sides on the embedded engine. A blank field adds nothing, so an empty picker field matches
    // every live row.
    st.text +=
        QStringLiteral(" AND ") +
        (SqlDialect::IsSqlServer() ? SqlDialect::ContainsCondition(column)
                                   : QStringLiteral("instr(lower(%1), lower(?)) > 0").arg(column));
    st.params << t;
}

// Replaces rows only when the whole read succeeded.
template <class T, class F> bool ReadAll(const SqlStatement& st, std::vector<T>& rows, F make)
{
    // Collecting into a local vector means a failure partway through leaves rows exactly as it
    // was. On success rows is replaced, not appended to.
    std::vector<T> read;
    if (!Read(st, [&](const DataSet& ds) { read.push_back(make(ds)); }))
        return false;
    rows = std::move(read);
    return true;
}

// Columns are taken by name, so the mapper works for both area selects even though QueryAreas
// lists them in a different order than ReadLiveAreas.
TAreaNode AreaOf(const DataSet& ds)
{
    TAreaNode a;
    a.AreaId = ds.Int(QStringLiteral("AreaId"));
    a.AreaName = ds.Text(QStringLiteral("AreaName"));
    a.FrontEndName = ds.Text(QStringLiteral("FrontEndName"));
    a.AreaScope = ds.Text(QStringLiteral("AreaScope"));
    return a;
}

TSubAreaNode RoomOf(const DataSet& ds)
{
    TSubAreaNode r;
    r.SubAreaId = ds.Int(QStringLiteral("SubAreaId"));
    r.SubAreaName = ds.Text(QStringLiteral("SubAreaName"));
    r.AreaId = ds.Int(QStringLiteral("AreaId"));
    r.AreaName = ds.Text(QStringLiteral("AreaName"));
    r.SubAreaScope = ds.Text(QStringLiteral("SubAreaScope"));
    r.SubAreaType = ds.Int(QStringLiteral("SubAreaType"));
    return r;
}

TPlantDevice DeviceOf(const DataSet& ds)
{
    TPlantDevice d;
    d.Node.Id = ds.Int(QStringLiteral("id"));
    d.Node.IP = ds.Text(QStringLiteral("ip"));
    d.Node.Mac = ds.Text(QStringLiteral("mac"));
    // The mode column is read twice, as a number into Mode and as text into ModeText.
    d.Mode = ds.Int(QStringLiteral("mode"));
    d.Node.ModeText = ds.Text(QStringLiteral("mode"));
    d.Node.Model = ds.Text(QStringLiteral("model"));
    d.Node.Name = ds.Text(QStringLiteral("name"));
    // SORT_INDEX is narrowed to 16 bits, so a stored value outside the int16 range does not keep
    // its value.
    d.Node.SortIndex = std::int16_t(ds.Int(QStringLiteral("SORT_INDEX")));
    d.Node.KindLabel = ds.Text(QStringLiteral("label"));
    d.LabelEn = ds.Text(QStringLiteral("labele"));
    d.Node.FixDate = ds.DateTime(QStringLiteral("fixdate"));
    d.Node.SubAreaId = ds.Int(QStringLiteral("parentid"));
    d.Node.SubAreaName = ds.Text(QStringLiteral("SubAreaName"));
    d.Node.Address = ds.Text(QStringLiteral("address"));
    d.Node.Manufacturer = ds.Text(QStringLiteral("Manufacturer"));
    d.Node.DevIdStr = ds.Text(QStringLiteral("devidstr"));
    return d;
}

// The text ends with a space and no WHERE, so each caller appends its own WHERE clause. The inner
// joins leave out any device whose parentid has no nm_SubArea row or whose Devtype has no DevType
// row.
const char* const DeviceSelect =
    "SELECT d.id, d.ip, d.mac, d.mode, d.model, d.name, d.SORT_INDEX, d.fixdate, d.parentid, "
    "d.address, d.Manufacturer, d.devidstr, s.SubAreaName, t.label, t.labele "
    "FROM (Devicestation d INNER JOIN nm_SubArea s ON d.parentid = s.SubAreaId) "
    "INNER JOIN DevType t ON d.Devtype = t.id ";

bool ReadDevices(const SqlStatement& st, std::vector<TPlantDevice>& rows)
{
    return ReadAll(st, rows, DeviceOf);
}

THEBase HeadEndOf(const DataSet& ds)
{
    THEBase h;
    h.Id = ds.Int(QStringLiteral("id"));
    h.Name = ds.Text(QStringLiteral("name"));
    h.IP = ds.Text(QStringLiteral("IP"));
    h.FixDate = ds.DateTime(QStringLiteral("fixdate"));
    h.Address = ds.Text(QStringLiteral("address"));
    return h;
}

TRingNet GroupOf(const DataSet& ds)
{
    return TRingNet{ds.Int(QStringLiteral("NetId")), ds.Text(QStringLiteral("Name"))};
}

// exists is written only when the read succeeds, and it is true whenever at least one row comes
// back.
bool Exists(const SqlStatement& st, bool& exists)
{
    bool found = false;
    if (!Read(st, [&](const DataSet&) { found = true; }))
        return false;
    exists = found;
    return true;
}

bool Insert(const SqlStatement& st, qint64& newId)
{
    TQuery q;
    return InsertAndGetId(q, st, newId, false);
}

// Each id becomes one ringnetdevicetb row with del 0, inserted as given. An empty list inserts
// nothing.
void InsertMembers(TQuery& q, int netId, const std::vector<int>& members)
{
    for (int id : members)
        Run(q, {QStringLiteral("INSERT INTO ringnetdevicetb (stationid, netid, del) "
                               "VALUES (?, ?, 0)"),
                {id, netId}});
}

} // namespace

// ---- Areas ----

bool ReadLiveAreas(std::vector<TAreaNode>& rows)
{
    return ReadAll(QStringLiteral("SELECT AreaId, AreaName, FrontEndName, AreaScope FROM nm_Area "
                                  "WHERE Del = 0"),
                   rows, AreaOf);
}

bool QueryAreas(const QString& name, const QString& region, const QString& scope,
                std::vector<TAreaNode>& rows)
{
    SqlStatement st(QStringLiteral("SELECT AreaId, AreaName, AreaScope, FrontEndName FROM nm_Area "
                                   "WHERE Del = 0"));
    // Each non-empty filter narrows the result with AND. The region argument filters the
    // FrontEndName column.
    AddContains(st, QStringLiteral("AreaName"), name);
    AddContains(st, QStringLiteral("AreaScope"), scope);
    AddContains(st, QStringLiteral("FrontEndName"), region);
    return ReadAll(st, rows, AreaOf);
}

bool LiveAreaExists(const QString& name, bool& exists)
{
    // The name must match exactly, unlike the pickers' contains search, and a deleted area with
    // the same name does not count.
    return Exists(
        {QStringLiteral("SELECT AreaId FROM nm_Area WHERE Del = 0 AND AreaName = ?"), {name}},
        exists);
}

bool AddArea(const TAreaNode& area, qint64& newId)
{
    return Insert({QStringLiteral("INSERT INTO nm_Area (AreaName, AreaScope, FrontEndName, Del) "
                                  "VALUES (?, ?, ?, 0)"),
                   {area.AreaName, area.AreaScope, area.FrontEndName}},
                  newId);
}

bool UpdateArea(const TAreaNode& area)
{
    return Exec({QStringLiteral("UPDATE nm_Area SET AreaName = ?, AreaScope = ?, FrontEndName = ? "
                                "WHERE AreaId = ?"),
                 {area.AreaName, area.AreaScope, area.FrontEndName, area.AreaId}});
}

bool DeleteAreaCascade(int areaId)
{
    // Area, rooms and devices are flagged in one transaction. The device step picks rooms by
    // AreaId without looking at their Del, so it still reaches the rooms the step before has just
    // flagged.
    return Cascade([areaId](TQuery& q) {
        Run(q, {QStringLiteral("UPDATE nm_Area SET Del = 1 WHERE AreaId = ?"), {areaId}});
        Run(q, {QStringLiteral("UPDATE nm_SubArea SET Del = 1 WHERE AreaId = ?"), {areaId}});
        Run(q, {QStringLiteral("UPDATE Devicestation SET del = 1 WHERE parentid IN "
                               "(SELECT SubAreaId FROM nm_SubArea WHERE AreaId = ?)"),
                {areaId}});
    });
}

// ---- Head-end rooms ----

namespace {
// The text already ends in a WHERE, so QueryRooms appends AND conditions directly. Only the room's
// Del is checked, not its area's.
const char* const RoomSelect =
    "SELECT s.SubAreaId, s.SubAreaName, s.SubAreaScope, s.AreaId, s.SubAreaType, a.AreaName "
    "FROM nm_SubArea s INNER JOIN nm_Area a ON s.AreaId = a.AreaId WHERE s.Del = 0";
}

bool ReadLiveRooms(std::vector<TSubAreaNode>& rows)
{
    return ReadAll(QString::fromLatin1(RoomSelect), rows, RoomOf);
}

bool QueryRooms(const QString& name, const QString& areaName, const QString& scope, int netType,
                std::vector<TSubAreaNode>& rows)
{
    SqlStatement st(QString::fromLatin1(RoomSelect));
    AddContains(st, QStringLiteral("s.SubAreaName"), name);
    AddContains(st, QStringLiteral("s.SubAreaScope"), scope);
    AddContains(st, QStringLiteral("a.AreaName"), areaName);
    // A negative netType leaves the type unfiltered. For example, -1 adds nothing, while 0 keeps
    // only rooms whose SubAreaType is 0.
    if (netType >= 0) {
        st.text += QStringLiteral(" AND s.SubAreaType = ?");
        st.params << netType;
    }
    return ReadAll(st, rows, RoomOf);
}

bool LiveRoomExists(const QString& name, bool& exists)
{
    return Exists(
        {QStringLiteral("SELECT SubAreaId FROM nm_SubArea WHERE Del = 0 AND SubAreaName = ?"),
         {name}},
        exists);
}

bool AddRoom(const TSubAreaNode& room, qint64& newId)
{
    return Insert({QStringLiteral("INSERT INTO nm_SubArea (SubAreaName, SubAreaScope, AreaId, "
                                  "SubAreaType, Del) VALUES (?, ?, ?, ?, 0)"),
                   {room.SubAreaName, room.SubAreaScope, room.AreaId, room.SubAreaType}},
                  newId);
}

bool UpdateRoom(const TSubAreaNode& room)
{
    return Exec(
        {QStringLiteral("UPDATE nm_SubArea SET SubAreaName = ?, SubAreaScope = ?, "
                        "AreaId = ?, SubAreaType = ? WHERE SubAreaId = ?"),
         {room.SubAreaName, room.SubAreaScope, room.AreaId, room.SubAreaType, room.SubAreaId}});
}

bool DeleteRoomCascade(int subAreaId)
{
    // The room and its devices are flagged together, so a failure on either leaves both unchanged.
    return Cascade([subAreaId](TQuery& q) {
        Run(q, {QStringLiteral("UPDATE nm_SubArea SET Del = 1 WHERE SubAreaId = ?"), {subAreaId}});
        Run(q,
            {QStringLiteral("UPDATE Devicestation SET del = 1 WHERE parentid = ?"), {subAreaId}});
    });
}

// ---- Devices ----

bool ReadClassOneDevices(const QString& ip, std::vector<TPlantDevice>& rows)
{
    SqlStatement st(QString::fromLatin1(DeviceSelect) +
                    QStringLiteral("WHERE d.del = 0 AND d.mode = 1"));
    // A non-empty ip must match exactly, not through the pickers' contains search. An empty ip
    // returns every live device with mode 1.
    if (!ip.isEmpty()) {
        st.text += QStringLiteral(" AND d.ip = ?");
        st.params << ip;
    }
    st.text += QStringLiteral(" ORDER BY d.id");
    return ReadDevices(st, rows);
}

bool ReadLiveDevices(std::vector<TPlantDevice>& rows)
{
    return ReadDevices(
        QString::fromLatin1(DeviceSelect) + QStringLiteral("WHERE d.del = 0 ORDER BY d.id"), rows);
}

bool ReadGroupMembers(int netId, std::vector<TPlantDevice>& rows)
{
    // There is no del filter here, so a device flagged as deleted still comes back if its
    // membership row remains, unlike in ReadLiveMemberIds.
    return ReadDevices({QString::fromLatin1(DeviceSelect) +
                            QStringLiteral("WHERE d.id IN (SELECT stationid FROM ringnetdevicetb "
                                           "WHERE netid = ?) ORDER BY d.id"),
                        {netId}},
                       rows);
}

bool ReadLiveMemberIds(int netId, std::vector<int>& ids)
{
    // DISTINCT turns a device listed twice in the membership table into one id.
    return ReadAll({QStringLiteral("SELECT DISTINCT d.id FROM Devicestation d INNER JOIN "
                                   "ringnetdevicetb m ON m.stationid = d.id "
                                   "WHERE d.del = 0 AND m.netid = ?"),
                    {netId}},
                   ids, [](const DataSet& ds) { return ds.Int(QStringLiteral("id")); });
}

bool DeleteDevice(int deviceId)
{
    return Exec({QStringLiteral("UPDATE Devicestation SET del = 1 WHERE id = ?"), {deviceId}});
}

// ---- Head-ends ----

bool ReadLiveHeadEnds(std::vector<THEBase>& rows)
{
    return ReadAll(QStringLiteral("SELECT id, name, IP, fixdate, address FROM HEBase "
                                  "WHERE del = 0 ORDER BY id"),
                   rows, HeadEndOf);
}

bool QueryHeadEnds(const QString& ip, const QString& name, const QString& address,
                   std::vector<THEBase>& rows)
{
    SqlStatement st(
        QStringLiteral("SELECT id, name, IP, fixdate, address FROM HEBase WHERE del = 0"));
    AddContains(st, QStringLiteral("ip"), ip);
    AddContains(st, QStringLiteral("name"), name);
    AddContains(st, QStringLiteral("address"), address);
    st.text += QStringLiteral(" ORDER BY id");
    return ReadAll(st, rows, HeadEndOf);
}

bool LiveHeadEndAt(const QString& ip, bool& exists)
{
    // This is an exact IP match among live head-ends only.
    return Exists({QStringLiteral("SELECT id FROM HEBase WHERE del = 0 AND IP = ?"), {ip}}, exists);
}

bool AddHeadEnd(const THEBase& he, qint64& newId)
{
    // happenDate takes the local clock at insert time, and UpdateHeadEnd never changes it.
    return Insert({QStringLiteral("INSERT INTO HEBase (name, IP, address, fixdate, del, "
                                  "happenDate) VALUES (?, ?, ?, ?, 0, ?)"),
                   {he.Name, he.IP, he.Address, SqlDialect::DateTimeTextParam(he.FixDate),
                    SqlDialect::DateTimeTextParam(QDateTime::currentDateTime())}},
                  newId);
}

bool UpdateHeadEnd(const THEBase& he)
{
    return Exec({QStringLiteral("UPDATE HEBase SET name = ?, IP = ?, address = ?, fixdate = ? "
                                "WHERE id = ?"),
                 {he.Name, he.IP, he.Address, SqlDialect::DateTimeTextParam(he.FixDate), he.Id}});
}

bool DeleteHeadEnd(int id)
{
    return Exec({QStringLiteral("UPDATE HEBase SET del = 1 WHERE id = ?"), {id}});
}

// ---- Device groups ----

bool ReadLiveGroups(std::vector<TRingNet>& rows)
{
    return ReadAll(QStringLiteral("SELECT NetId, Name FROM RingNetTb WHERE Del = 0 ORDER BY NetId"),
                   rows, GroupOf);
}

bool QueryGroups(const QString& name, std::vector<TRingNet>& rows)
{
    SqlStatement st(QStringLiteral("SELECT NetId, Name FROM RingNetTb WHERE Del = 0"));
    AddContains(st, QStringLiteral("Name"), name);
    st.text += QStringLiteral(" ORDER BY NetId");
    return ReadAll(st, rows, GroupOf);
}

bool GroupNameTaken(const QString& name, int exceptNetId, bool& taken)
{
    // Del is not checked, so deleted groups still hold their names. exceptNetId leaves out the
    // group being saved, so keeping its own name is not counted as taken.
    return Exists({QStringLiteral("SELECT NetId FROM RingNetTb WHERE Name = ? AND NetId <> ?"),
                   {name, exceptNetId}},
                  taken);
}

bool ReadGroupName(int netId, QString& name)
{
    // When no row matches, name keeps its old value and the call still returns true.
    return Read({QStringLiteral("SELECT Name FROM RingNetTb WHERE NetId = ?"), {netId}},
                [&](const DataSet& ds) { name = ds.Text(QStringLiteral("Name")); });
}

bool AddGroup(const QString& name, const std::vector<int>& members, qint64& newId, QString& error)
{
    qint64 id = 0;
    const bool ok = InTransaction(
        [&](TQuery& q) {
            // The insert's result is ignored, as with Run, so a failure stops the steps only
            // through InTransaction's catch.
            InsertAndGetId(
                q, {QStringLiteral("INSERT INTO RingNetTb (Name, Del) VALUES (?, 0)"), {name}}, id,
                true);
            InsertMembers(q, int(id), members);
        },
        error);
    // newId is set only after a commit, so a rolled-back add leaves the caller's value untouched.
    if (ok)
        newId = id;
    return ok;
}

bool SaveGroup(int netId, const QString& name, const std::vector<int>& members, QString& error)
{
    return InTransaction(
        [&](TQuery& q) {
            Run(q,
                {QStringLiteral("UPDATE RingNetTb SET Name = ? WHERE NetId = ?"), {name, netId}});
            // Membership is rewritten in full: the old rows are deleted outright and the new list
            // is inserted in the same transaction, so a failure keeps the old members.
            Run(q, {QStringLiteral("DELETE FROM ringnetdevicetb WHERE netid = ?"), {netId}});
            InsertMembers(q, netId, members);
        },
        error);
}

bool DeleteGroup(int netId)
{
    return Exec({QStringLiteral("UPDATE RingNetTb SET Del = 1 WHERE NetId = ?"), {netId}});
}

// ---- The start-up wizard ----

bool FirstOpenStep(int& step)
{
    static const char* const counts[] = {
        "SELECT COUNT(*) AS n FROM nm_Area WHERE Del = 0",
        "SELECT COUNT(*) AS n FROM nm_SubArea WHERE Del = 0",
        "SELECT COUNT(*) AS n FROM Devicestation WHERE Del = 0",
    };
    // step becomes the first level with no live rows: 1 for areas, 2 for rooms, 3 for devices. For
    // example, 2 areas and 0 rooms give step 2 and an immediate return. On a read failure step
    // holds the level being read and the result is false.
    for (int i = 0; i < 3; ++i) {
        step = i + 1;
        int n = 0;
        if (!Read(QString::fromLatin1(counts[i]),
                  [&](const DataSet& ds) { n = ds.Int(QStringLiteral("n")); }))
            return false;
        if (n == 0)
            return true;
    }
    // Every level has rows, so 0 tells the caller that no wizard step is needed.
    step = 0;
    return true;
}
