#include "core/alarm/historyquery.h"

#include "core/alarm/alarmexportselect.h"
#include "core/alarm/alarmstate.h"
#include "core/alarm/keybound.h"
#include "core/base/ipaddress.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A statement built piece by piece, values bound in the order of the text.
struct Builder
{
    QString Text;
    QVariantList Params;
    Builder& Add(const QString& text)
    {
        Text += text;
        return *this;
    }
    Builder& Bind(const QString& text, const QVariant& value)
    {
        Text += text;
        Params << value;
        return *this;
    }
    Builder& Add(const SqlStatement& part)
    {
        Text += part.text;
        Params += part.params;
        return *this;
    }
};

// The time of a history row as "yyyy-mm-dd hh:mm:ss": on the embedded
// database the rows stored with a two-digit year get their century. The
// schema indexes this very expression (a computed column on SQL Server), so
// the rows are read in time order from an index.
QString HistoryTime()
{
    if (SqlDialect::IsSqlServer())
        return QStringLiteral("t.happenTime");
    return QStringLiteral("CASE WHEN substr(t.happenDate, 3, 1) = '-' THEN '20' || t.happenDate "
                          "ELSE t.happenDate END");
}

// The row's own id: the embedded table's rowid, SQL Server's identity column.
QString RowKey()
{
    return SqlDialect::IsSqlServer() ? QStringLiteral("t.HistoryID") : QStringLiteral("t.rowid");
}

// The value divided by its divisor as one division of the exact value, so
// -97 / 10 is the number nearest -9.7; null (an empty cell) for a divisor of 0.
QString HistoryValue()
{
    return SqlDialect::IsSqlServer()
               ? QStringLiteral("CAST(t.currentAlarmValue AS float) / NULLIF(n.divisionvalue, 0)")
               : QStringLiteral("CAST(t.currentAlarmValue AS REAL) / NULLIF(n.divisionvalue, 0)");
}

// The state text of a module or device row, with its default bound. On the
// embedded database the texts are a table joined once per statement (see
// StateTexts()), which costs a row far less than a look-up of its own.
QString StateText(Builder& b, bool english)
{
    b.Params << (english ? QStringLiteral("Resume") : QStringLiteral("恢复正常"));
    if (!SqlDialect::IsSqlServer())
        return SqlDialect::IfNull(english ? QStringLiteral("s.meaninge")
                                          : QStringLiteral("s.meaning"),
                                  QStringLiteral("?"));
    return SqlDialect::IfNull(
        QStringLiteral("(SELECT MAX(p.") +
            (english ? QStringLiteral("meaninge") : QStringLiteral("meaning")) +
            QStringLiteral(") FROM MibpropertyTb p WHERE p.name = 'currentAlarmState' AND "
                           "p.numvalue = t.currentAlarmState)"),
        QStringLiteral("?"));
}

using Part = AlarmPart;

const QList<int> ModuleStateCodes = {AlarmNormal, AlarmHiHi,  AlarmHi,   AlarmLo,
                                     AlarmLoLo,   AlarmMajor, AlarmMinor};
const QList<int> ConnectionStateCodes = {AlarmConnected, AlarmDisconnected};
// The state of module and device-level rows stored without one: every
// search of those parts takes them.
constexpr int NoState = 0;
// A state code no row has.
constexpr int NoSuchState = -1;

// The history as the rows stored after a probe are read: by row id, which on
// the embedded database is the table's own order (an index would walk the
// time).
QString LateHistory()
{
    return SqlDialect::IsSqlServer() ? QStringLiteral("trapAlarmRecord t")
                                     : QStringLiteral("trapAlarmRecord t NOT INDEXED");
}

// " AND column IN (...)" of the states given; a code no row has first, so the
// list stays valid SQL when it names no state.
void StateIn(Builder& b, const QString& column, const QList<int>& states)
{
    b.Add(QStringLiteral(" AND %1 IN (%2").arg(column).arg(NoSuchState));
    for (int s : states)
        b.Bind(QStringLiteral(", ?"), s);
    b.Add(QStringLiteral(")"));
}

// "column is a connection state" and "column is not": the connection states
// follow the module states.
QString IsConnectionState(const QString& column)
{
    return column + QStringLiteral(" > %1").arg(ModuleStateCodes.back());
}
QString IsNoConnectionState(const QString& column)
{
    return column + QStringLiteral(" < %1").arg(ConnectionStateCodes.front());
}

// One range of an index: a part, maybe one device, maybe one state.
struct Arm
{
    Part Of;
    std::optional<int> Station{};
    std::optional<int> State{};
    bool Nothing = false;         // matches no row (no device met the conditions)
    std::optional<QString> Oid{}; // one object's rows (a list sorted by content or unit)
    // Module rows (1) or the others (0) of a connection state: the state index
    // holds them apart, so each is one range in time order.
    std::optional<int> Row{};
    // Only the rows stored after the probe, whose row ids lie above this one:
    // the part's states the probe found empty (States), read over those rows
    // alone.
    std::optional<qint64> After{};
    QList<int> States{};
};

// More arms than this and the devices are filtered instead of split: each
// arm costs the database a plan.
constexpr int MaxDeviceArms = 30;

QList<int> StatesOf(const THistoryFilter& f, Part p)
{
    const QList<int>& codes = p == Part::Connection ? ConnectionStateCodes : ModuleStateCodes;
    const QList<int>& ticked = p == Part::Connection ? f.ConnectionStates : f.ModuleStates;
    QList<int> out;
    for (int s : codes)
        if (ticked.contains(s))
            out << s;
    return out;
}

// The states a part's rows are read by when split state by state: the
// ticked ones, and 0 (rows of no state), which every search of the module
// and device-level rows takes.
QList<int> IndexStates(const THistoryFilter& f, Part p)
{
    const QList<int> states = StatesOf(f, p);
    return p == Part::Connection || states.isEmpty() ? states : QList<int>{NoState} + states;
}

// The states of every part searched (a value's or object's next one is
// looked for among their rows).
QList<int> SearchedStates(const THistoryFilter& f)
{
    QList<int> states{NoState};
    for (Part p : {Part::Module, Part::Connection})
        states += StatesOf(f, p);
    return states;
}

constexpr Part Parts[] = {Part::Module, Part::Device, Part::Connection};

// True when the search's arms are read device by device.
bool ByDevice(const THistoryFilter& f, const THistoryDevices& devices)
{
    int partsUsed = 0;
    for (Part p : Parts)
        partsUsed += StatesOf(f, p).isEmpty() ? 0 : 1;
    return !devices.All && devices.Read && devices.Ids.size() * partsUsed <= MaxDeviceArms;
}

// A few devices: one arm per device and part, over the device's time index.
// Otherwise, some states: one arm per state, over the state's time index.
// Otherwise one arm per part over the time index. The other conditions are
// checked on the index entries.
std::vector<Arm> ArmsOf(const THistoryFilter& f, const THistoryDevices& devices)
{
    const auto& parts = Parts;
    if (!devices.All && devices.Read && devices.Ids.isEmpty())
        return {Arm{.Of = Part::Module, .Nothing = true}};
    const bool byDevice = ByDevice(f, devices);
    std::vector<Arm> arms;
    for (Part p : parts) {
        const QList<int> states = StatesOf(f, p);
        if (states.isEmpty())
            continue;
        const bool allStates =
            states.size() ==
            (p == Part::Connection ? ConnectionStateCodes : ModuleStateCodes).size();
        if (byDevice) {
            for (int station : devices.Ids)
                arms.push_back({.Of = p, .Station = station});
        } else if (!allStates) {
            // Rows of no state go with every search of the part.
            if (p != Part::Connection)
                arms.push_back({.Of = p, .State = NoState});
            for (int s : states) {
                if (p != Part::Connection) {
                    arms.push_back({.Of = p, .State = s});
                    continue;
                }
                for (int row : {0, 1})
                    arms.push_back({.Of = p, .State = s, .Row = row});
            }
        } else {
            arms.push_back({.Of = p});
        }
    }
    if (arms.empty())
        return {Arm{.Of = Part::Module, .Nothing = true}};
    return arms;
}

// A state code that stands for every state of a part.
constexpr int EveryState = -2;

// A part and a state (or EveryState) as one key of the probe's sets.
int ArmSlot(Part p, int state)
{
    return int(p) * 100 + state + 10;
}

// Whether the probe found every state the arm reads empty (unheld: the
// empty parts and states, none when not probed). Its answer holds for the
// rows it saw only.
bool FoundEmpty(const Arm& arm, const THistoryFilter& f, const QSet<int>* unheld)
{
    if (!unheld || unheld->isEmpty() || arm.Nothing)
        return false;
    if (unheld->contains(ArmSlot(arm.Of, EveryState)))
        return true;
    if (arm.State)
        return unheld->contains(ArmSlot(arm.Of, *arm.State));
    const QList<int> states = IndexStates(f, arm.Of);
    return !states.isEmpty() && std::all_of(states.begin(), states.end(), [&](int s) {
        return unheld->contains(ArmSlot(arm.Of, s));
    });
}

// The state texts of module and device rows as a table "s" by state (the
// embedded database's form of StateText's look-up; none on SQL Server).
QString StateTexts()
{
    if (SqlDialect::IsSqlServer())
        return {};
    return QStringLiteral(
        " LEFT JOIN (SELECT numvalue, MAX(meaning) AS meaning, MAX(meaninge) AS meaninge "
        "FROM MibpropertyTb WHERE name = 'currentAlarmState' GROUP BY numvalue) s "
        "ON s.numvalue = t.currentAlarmState");
}

// The history's object as the notes are joined by: on the embedded database
// "+" keeps the join from reading the history by object (an index meant for
// a list sorted by content or unit) where it should read by time.
QString NoteOid()
{
    return SqlDialect::IsSqlServer() ? QStringLiteral("t.MIBPOID") : QStringLiteral("+t.MIBPOID");
}

// The tables of a part ("+" on the module of device-level rows keeps the
// database from putting 0 for it into the object index's module-row term).
// In time order the history drives (its time indexes;
// "+" keeps the joins from reading it by device instead); in the order of a
// device column the devices drive, in that column's order, each device's
// rows read in time order.
// late: the arm reads the rows stored after the probe, by row id (on the
// embedded database the table's own order; an index would walk the time).
QString PartFrom(Part p, bool byDeviceColumn, bool bare = false, bool late = false)
{
    const QString history = late ? LateHistory() : QStringLiteral("trapAlarmRecord t");
    if (bare) {
        // The history alone: an estimate of the result's size.
        const QString from = QStringLiteral(" FROM ") + history + QStringLiteral(" WHERE");
        switch (p) {
        case Part::Module:
            return from + QStringLiteral(" t.MODULEID > 0");
        case Part::Device:
            return from + QStringLiteral(" +t.MODULEID = 0 AND ") +
                   IsNoConnectionState(QStringLiteral("+t.currentAlarmState"));
        case Part::Connection:
            return from + QStringLiteral(" ") +
                   IsConnectionState(QStringLiteral("+t.currentAlarmState"));
        }
    }
    const QString from = byDeviceColumn
                             ? QStringLiteral(" FROM Devicestation d CROSS JOIN ") + history
                             : QStringLiteral(" FROM ") + history +
                                   QStringLiteral(" JOIN Devicestation d ON d.id = +t.StationID");
    const QString device = byDeviceColumn ? QStringLiteral(" t.StationID = d.id AND") : QString();
    switch (p) {
    case Part::Module:
        return from +
               QStringLiteral(" JOIN moduleinfo m ON m.StationID = +t.StationID AND m.mdINDEX = "
                              "t.MODULEID"
                              " JOIN Mibnote n ON n.SORT_INDEX = d.SORT_INDEX AND n.tablename = "
                              "m.tablename AND n.Oid = ") +
               NoteOid() + StateTexts() + QStringLiteral(" WHERE") + device +
               QStringLiteral(" t.MODULEID > 0");
    case Part::Device:
        return from + QStringLiteral(" JOIN Mibnote n ON n.Oid = ") + NoteOid() + StateTexts() +
               QStringLiteral(" WHERE") + device + QStringLiteral(" +t.MODULEID = 0 AND ") +
               IsNoConnectionState(QStringLiteral("+t.currentAlarmState"));
    case Part::Connection:
        return from + QStringLiteral(" JOIN AlarmValueTb a ON a.id = t.currentAlarmState WHERE") +
               device + QStringLiteral(" ") +
               IsConnectionState(QStringLiteral("+t.currentAlarmState"));
    }
    return {};
}

// The device columns a sort can read in index order.
bool IsDeviceColumn(HistoryField field)
{
    return field == HistoryField::Address || field == HistoryField::Name ||
           field == HistoryField::Ip;
}

// The device conditions as a condition on Devicestation (under alias).
void DeviceConditions(Builder& b, const THistoryFilter& f, const QString& alias = "dd")
{
    if (f.DevType)
        b.Bind(QStringLiteral(" AND %1.DevType = ?").arg(alias), *f.DevType);
    const QString ip = f.DeviceIp.trimmed();
    if (IsValidIP(ip))
        b.Bind(QStringLiteral(" AND %1.ip = ?").arg(alias), ip);
    if (!f.DeviceName.isEmpty())
        b.Bind(QStringLiteral(" AND %1.name = ?").arg(alias), f.DeviceName);
}

bool HasDeviceCondition(const THistoryFilter& f)
{
    return f.DevType || IsValidIP(f.DeviceIp.trimmed()) || !f.DeviceName.isEmpty();
}

QString DateFrom(const QDate& d)
{
    return SqlDialect::DateBoundText(d, false).toString();
}
QString DateTo(const QDate& d)
{
    return SqlDialect::DateBoundText(d, true).toString();
}

// The expression of a field in a part, for every field that binds nothing.
QString FieldText(Part p, HistoryField field)
{
    const QString empty = QStringLiteral("''");
    const bool connection = p == Part::Connection;
    const bool module = p == Part::Module;
    switch (field) {
    case HistoryField::DeviceId:
        return QStringLiteral("t.StationID"); // Devicestation.id, by the join
    case HistoryField::Oid:
        return connection ? empty : QStringLiteral("t.currentAlarmOID");
    case HistoryField::ObjectOid:
        return connection ? empty : QStringLiteral("t.MIBPOID");
    case HistoryField::Address:
        return QStringLiteral("d.address");
    case HistoryField::Name:
        return QStringLiteral("d.name");
    case HistoryField::Ip:
        return QStringLiteral("d.ip");
    case HistoryField::Module:
        return module ? QStringLiteral("m.mdname") : empty;
    case HistoryField::ModuleEnglish:
        return module ? QStringLiteral("m.mdnamee") : empty;
    case HistoryField::State:
        return QStringLiteral("t.currentAlarmState");
    case HistoryField::StateText:
    case HistoryField::StateTextEnglish:
        break; // FieldValue: they bind their default
    case HistoryField::ModuleIndex:
        return QStringLiteral("t.MODULEID");
    case HistoryField::Content:
        return connection ? empty : QStringLiteral("n.lalbel");
    case HistoryField::ContentEnglish:
        return connection ? empty : QStringLiteral("n.lalbele");
    case HistoryField::Value:
        return QStringLiteral("t.currentAlarmValue");
    case HistoryField::Unit:
        return connection ? empty : QStringLiteral("n.basalunit");
    case HistoryField::Divisor:
        return connection ? QStringLiteral("0") : QStringLiteral("n.divisionvalue");
    case HistoryField::Time:
        return HistoryTime();
    case HistoryField::RowKey:
        return RowKey();
    }
    return {};
}

// The fields of a row's key in time order, the order of the time indexes.
constexpr HistoryField TimeKey[] = {HistoryField::Time, HistoryField::DeviceId, HistoryField::State,
                                    HistoryField::ModuleIndex, HistoryField::RowKey};

// The fields of a row's key in the order of field.
QList<HistoryField> KeyOf(HistoryField field)
{
    QList<HistoryField> key(std::begin(TimeKey), std::end(TimeKey));
    if (field == HistoryField::Time)
        return key;
    // By a device column: the devices in its order, each device's rows by time.
    if (IsDeviceColumn(field))
        key.move(key.indexOf(HistoryField::DeviceId), 0);
    key.prepend(field);
    return key;
}

// The value key holds for field, key holding the values of KeyOf(order).
QVariant KeyValue(const QVariantList& key, HistoryField order, HistoryField field)
{
    return key.value(KeyOf(order).indexOf(field));
}

// The time-order part of key (the values of KeyOf(order)), in the order of TimeKey.
QVariantList TimeKeyValues(const QVariantList& key, HistoryField order)
{
    QVariantList values;
    for (HistoryField f : TimeKey)
        values << KeyValue(key, order, f);
    return values;
}

// A key whose later values are null bounds by its time alone, that time included.
bool TimeAlone(const QVariantList& timeKey)
{
    return KeyValue(timeKey, HistoryField::Time, HistoryField::DeviceId).isNull();
}

// The key in time order with values (in the order of TimeKey), each field
// as column gives it. A key of its time alone bounds by that time, included.
// timeRangeGiven: the caller's time range starts (ends) at the key's time.
std::vector<TKeyColumn> TimeKeyColumns(const std::function<QString(HistoryField)>& column,
                                       const QVariantList& values, bool timeRangeGiven = false)
{
    std::vector<TKeyColumn> key;
    const int used = TimeAlone(values) ? 1 : int(std::size(TimeKey));
    for (int i = 0; i < used; ++i) {
        const HistoryField f = TimeKey[i];
        const bool time = f == HistoryField::Time;
        // Connection rows may have no module.
        key.push_back({column(f), time ? QVariant(values.value(i).toString()) : values.value(i),
                       f == HistoryField::ModuleIndex, time, time && timeRangeGiven});
    }
    return key;
}

// The bound after (or before) key in the history's own columns; key holds
// the values of KeyOf(order), order being time or a device column. In time
// order the key's time is not bounded here: KeyRange narrows the arm's time
// range to it.
SqlStatement TableKeyCondition(HistoryField order, const QVariantList& key, bool descending)
{
    if (key.isEmpty())
        return {};
    const auto column = [](HistoryField f) { return FieldText(Part::Module, f); };
    if (!IsDeviceColumn(order))
        return AfterKeyCondition(TimeKeyColumns(column, key, true), descending);
    // The column, the device, then the rest as in time order within the device.
    std::vector<TKeyColumn> byDevice{
        {FieldText(Part::Module, order), KeyValue(key, order, order), true},
        {QStringLiteral("d.id"), KeyValue(key, order, HistoryField::DeviceId)}};
    for (TKeyColumn& c : TimeKeyColumns(column, TimeKeyValues(key, order)))
        byDevice.push_back(std::move(c));
    return AfterKeyCondition(byDevice, descending);
}

// A select list of a part, which may bind values of its own first.
using PartSelect = std::function<QString(Builder&, Part)>;

struct Range
{
    QString From;
    QString To;
    bool Bare = false; // the history's rows without their texts (a count's estimate)
};

// What a sorted column's value is made of.
enum class SortKind { Time, Device, Module, State, Note, Value };

SortKind KindOf(HistoryField field)
{
    switch (field) {
    case HistoryField::Time:
        return SortKind::Time;
    case HistoryField::Address:
    case HistoryField::Name:
    case HistoryField::Ip:
        return SortKind::Device;
    case HistoryField::Module:
    case HistoryField::ModuleEnglish:
        return SortKind::Module;
    case HistoryField::StateText:
    case HistoryField::StateTextEnglish:
        return SortKind::State;
    case HistoryField::Value:
        return SortKind::Value;
    default:
        return SortKind::Note; // content and unit
    }
}

// 1 for a module row, else 0: the column after the object in the object
// index (a computed column on SQL Server).
QString ModuleRow()
{
    return SqlDialect::IsSqlServer()
               ? QStringLiteral("t.ModuleRow")
               : QStringLiteral("(CASE WHEN t.MODULEID > 0 THEN 1 ELSE 0 END)");
}

// The rows of one value of a sorted column.
struct ValueLimit
{
    HistoryField Field;
    const THistorySortValue* Value;
    // The value's rows include the module and device-level rows of no state
    // (the search takes them: some module state is ticked).
    bool ZeroState = false;
};

// More objects times states than this and a value's rows are checked on the
// time index instead of read object by object and state by state.
constexpr int MaxOidArms = 96;

// Whether rows of a part can carry the value at all.
bool PartCarries(const ValueLimit& v, Part p)
{
    switch (KindOf(v.Field)) {
    case SortKind::Module:
        return p == Part::Module ? v.Value->Joined : v.Value->Empty;
    case SortKind::Note:
        return p == Part::Connection ? v.Value->Empty : v.Value->Joined;
    default:
        return true;
    }
}

// "column = value", null-safe.
void IsValue(Builder& b, const QString& column, const QVariant& value)
{
    if (value.isNull())
        b.Add(QStringLiteral(" AND ") + column + QStringLiteral(" IS NULL"));
    else
        b.Bind(QStringLiteral(" AND ") + column + QStringLiteral(" = ?"), value);
}

// The condition that keeps a part's rows of the value.
void ValueCondition(Builder& b, const ValueLimit& v, Part p, bool english)
{
    const QString e = english ? QStringLiteral("e") : QString();
    switch (KindOf(v.Field)) {
    case SortKind::Module:
        if (p == Part::Module)
            IsValue(b, QStringLiteral("m.mdname") + e, v.Value->Value);
        break;
    case SortKind::Note:
        if (p != Part::Connection)
            IsValue(b,
                    v.Field == HistoryField::Unit ? QStringLiteral("n.basalunit")
                                                  : QStringLiteral("n.lalbel") + e,
                    v.Value->Value);
        break;
    case SortKind::State:
        StateIn(b, QStringLiteral("t.currentAlarmState"), v.Value->States);
        break;
    case SortKind::Value:
        IsValue(b, QStringLiteral("t.currentAlarmValue"), v.Value->Value);
        break;
    default:
        break;
    }
}

// The arms of a search, limited to one sort value: parts that cannot carry
// it dropped, and a content or unit read object by object (each object's
// rows in time order from an index) unless a few devices are read already.
std::vector<Arm> ValueArms(const THistoryFilter& f, const THistoryDevices& devices,
                           const ValueLimit* limit)
{
    std::vector<Arm> arms = ArmsOf(f, devices);
    if (!limit)
        return arms;
    if (!limit->Value->Joined && !limit->Value->Empty)
        return {Arm{.Of = Part::Module, .Nothing = true}}; // a value no row carries
    const SortKind kind = KindOf(limit->Field);
    std::vector<Arm> out;
    const QStringList& oids = limit->Value->Oids;
    for (const Arm& arm : arms) {
        if (arm.Nothing || !PartCarries(*limit, arm.Of))
            continue;
        const bool byOid =
            kind == SortKind::Note && arm.Of != Part::Connection && !arm.Station && !oids.isEmpty();
        const bool byValue = kind == SortKind::Value && !arm.Station;
        if (!byOid && !byValue) {
            out.push_back(arm);
            continue;
        }
        // The value's rows state by state, each state's in time order from
        // one range of its index: a value with few rows in the states
        // searched costs no walk past rows of other states.
        const QList<int> states = arm.State ? QList<int>{*arm.State} : IndexStates(f, arm.Of);
        if (byOid && oids.size() * states.size() > MaxOidArms) {
            out.push_back(arm);
            continue;
        }
        for (int state : states) {
            Arm one = arm;
            one.State = state;
            if (!byOid) {
                out.push_back(one);
                continue;
            }
            for (const QString& oid : oids) {
                one.Oid = oid;
                out.push_back(one);
            }
        }
    }
    if (limit->ZeroState) {
        // The rows of no state, over the state index (or each device's).
        const bool byDevice =
            !devices.All && devices.Read && devices.Ids.size() * 2 <= MaxDeviceArms;
        for (Part p : {Part::Module, Part::Device}) {
            if (!StatesOf(f, p).isEmpty())
                continue; // the part's arms take them already
            if (!byDevice) {
                out.push_back({.Of = p, .State = NoState});
                continue;
            }
            for (int station : devices.Ids)
                out.push_back({.Of = p, .Station = station, .State = NoState});
        }
    }
    if (out.empty())
        return {Arm{.Of = Part::Module, .Nothing = true}};
    return out;
}

// What the probe found: the parts and states its devices held no row of,
// among the rows up to Seen (the greatest row id when it ran).
struct ProbeAnswer
{
    const QSet<int>* Unheld = nullptr;
    qint64 Seen = 0;
};

// The arms of a search (ValueArms); those of parts and states the probe
// found empty become one arm a part that reads only the rows stored after
// it: read by row id, a split by state or object would only add arms to plan.
std::vector<Arm> LimitedArms(const THistoryFilter& f, const THistoryDevices& devices,
                             const ValueLimit* limit, const ProbeAnswer& probe)
{
    std::vector<Arm> out;
    std::vector<Arm> late;
    for (const Arm& arm : ValueArms(f, devices, limit)) {
        if (!FoundEmpty(arm, f, probe.Unheld)) {
            out.push_back(arm);
            continue;
        }
        auto it =
            std::find_if(late.begin(), late.end(), [&arm](const Arm& l) { return l.Of == arm.Of; });
        if (it == late.end())
            it = late.insert(late.end(), Arm{.Of = arm.Of, .After = probe.Seen});
        // The states the arm reads: its own, or the part's (as Union checks them).
        const QList<int> states =
            arm.State ? QList<int>{*arm.State} : QList<int>{NoState} + StatesOf(f, arm.Of);
        for (int s : states)
            if (!it->States.contains(s))
                it->States << s;
    }
    out.insert(out.end(), late.begin(), late.end());
    return out;
}

// What a union of the search's arms reads.
struct UnionOf
{
    const THistoryFilter& Filter;
    const THistoryDevices& Devices;
    PartSelect Select; // each part's select list
    Range Span;
    // The rows after this key (before it when descending): the values of
    // KeyOf(Order), Order being time or a device column. Empty: from the start.
    QVariantList Key{};
    bool Descending = false;
    HistoryField Order = HistoryField::Time;
    const ValueLimit* Limit = nullptr; // only the rows of one sort value
    bool English = false;              // that value is an English text
    ProbeAnswer Probe{};               // the parts and states found empty
    // The rows feed one sort of the whole: an arm need not read in time
    // order, so it may read device by device.
    bool AnyOrder = false;
};

// The time range of a read in time order that goes on from a key: it starts
// (ends, descending) at the key's time. A second range on the time beside
// the searched one would lead the planner off an arm's own index: with two
// lower bounds it took the narrower state-time index for an object's arm,
// and walked every row of the state after the key to find the object's.
Range KeyRange(const UnionOf& u)
{
    Range span = u.Span;
    if (u.Key.isEmpty() || IsDeviceColumn(u.Order))
        return span;
    const QString at = KeyValue(u.Key, u.Order, HistoryField::Time).toString();
    if (u.Descending)
        span.To = std::min(span.To, at);
    else
        span.From = std::max(span.From, at);
    return span;
}

// The arms of the search, each with its conditions, joined by UNION ALL.
void Union(Builder& b, const UnionOf& u)
{
    const Range span = KeyRange(u);
    const THistoryFilter& f = u.Filter;
    const THistoryDevices& devices = u.Devices;
    const ValueLimit* limit = u.Limit;
    const bool byDeviceColumn = IsDeviceColumn(u.Order);
    bool first = true;
    for (const Arm& arm : LimitedArms(f, devices, limit, u.Probe)) {
        if (!first)
            b.Add(QStringLiteral(" UNION ALL "));
        first = false;
        b.Add(u.Select(b, arm.Of));
        b.Add(PartFrom(arm.Of, byDeviceColumn, u.Span.Bare, arm.After.has_value()));
        if (arm.Nothing)
            b.Add(QStringLiteral(" AND 1 = 0"));
        if (arm.After)
            b.Bind(QStringLiteral(" AND ") + RowKey() + QStringLiteral(" > ?"), *arm.After);
        if (arm.Oid) {
            // The object's module rows, or its device-level rows, of the
            // arm's state in time order from one range of the object index.
            b.Bind(QStringLiteral(" AND t.MIBPOID = ?"), *arm.Oid);
            b.Bind(QStringLiteral(" AND ") + ModuleRow() + QStringLiteral(" = ?"),
                   arm.Of == Part::Module ? 1 : 0);
        }
        if (limit && !arm.Nothing)
            ValueCondition(b, *limit, arm.Of, u.English);
        if (arm.Station) {
            b.Bind(QStringLiteral(" AND t.StationID = ?"), *arm.Station);
        } else if (!devices.All && byDeviceColumn) {
            // The devices drive: they are the ones checked.
            DeviceConditions(b, f, QStringLiteral("d"));
        } else if (!devices.All) {
            // Many devices: read in time order, kept by a set of ids made once.
            // A count's estimate and a result sorted whole need no order:
            // they may read device by device, so the rows of a kind with few
            // are not looked for among all.
            // The rows stored after the probe: on SQL Server (no index on
            // the row id) its arm is read device by device, as the probe is.
            b.Add(u.Span.Bare || u.AnyOrder || arm.After
                      ? QStringLiteral(" AND t.StationID IN (SELECT dd.id FROM "
                                       "Devicestation dd WHERE 1 = 1")
                      : QStringLiteral(" AND +t.StationID IN (SELECT dd.id FROM "
                                       "Devicestation dd WHERE 1 = 1"));
            DeviceConditions(b, f);
            b.Add(QStringLiteral(")"));
        }
        if (arm.After) {
            StateIn(b, QStringLiteral("+t.currentAlarmState"), arm.States);
        } else if (arm.State) {
            b.Bind(QStringLiteral(" AND t.currentAlarmState = ?"), *arm.State);
            // The state index lists a state's module rows apart from the
            // others: naming which keeps a part whose rows are rare in the
            // state from walking past the other part's.
            // (A value's arms keep to the value's own index.)
            const bool valueArm = limit && KindOf(limit->Field) == SortKind::Value;
            if (arm.Row || (!arm.Oid && !arm.Station && !valueArm))
                b.Bind(QStringLiteral(" AND ") + ModuleRow() + QStringLiteral(" = ?"),
                       arm.Row                  ? *arm.Row
                       : arm.Of == Part::Module ? 1
                                                : 0);
        } else {
            // Every state of the part: a check, not an index to read by.
            // The rows of no state go with every search (the connection part
            // holds none).
            b.Add(QStringLiteral(" AND +t.currentAlarmState IN (%1").arg(NoState));
            for (int s : StatesOf(f, arm.Of))
                b.Bind(QStringLiteral(", ?"), s);
            b.Add(QStringLiteral(")"));
        }
        b.Bind(QStringLiteral(" AND ") + HistoryTime() + QStringLiteral(" BETWEEN ?"), span.From);
        b.Bind(QStringLiteral(" AND ?"), span.To);
        b.Add(TableKeyCondition(u.Order, u.Key, u.Descending));
    }
}

// The expression of a field in a part, binding its values (the state texts'
// defaults) as it goes.
QString FieldValue(Builder& b, Part p, HistoryField field)
{
    switch (field) {
    case HistoryField::StateText:
        return p == Part::Connection ? QStringLiteral("a.lalbel") : StateText(b, false);
    case HistoryField::StateTextEnglish:
        return p == Part::Connection ? QStringLiteral("a.lalbele") : StateText(b, true);
    default:
        return FieldText(p, field);
    }
}

// The select list of a history list's part: every field under its name.
QString EveryField(Builder& b, Part p)
{
    QStringList items;
    for (int i = 0; i < HistoryFieldCount; ++i) {
        const auto field = HistoryField(i);
        items << FieldValue(b, p, field) + QStringLiteral(" AS ") + HistoryFieldName(field);
    }
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", "));
}

// " ORDER BY" the fields by their place in the select list.
QString OrderByPlaces(const QList<HistoryField>& fields, bool descending)
{
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    QStringList items;
    for (HistoryField f : fields)
        items << QString::number(int(f) + 1) + dir;
    return QStringLiteral(" ORDER BY ") + items.join(QStringLiteral(", "));
}

// A field in a derived table q of history rows.
QString Derived(HistoryField field)
{
    return QStringLiteral("q.") + HistoryFieldName(field);
}

// The sort column in the derived table: texts compared as the columns they
// come from compare them (without case on the embedded database, whose text
// columns are declared so).
QString SortColumn(HistoryField field)
{
    QString c = Derived(field);
    if (KindOf(field) != SortKind::Value && !SqlDialect::IsSqlServer())
        c += QStringLiteral(" COLLATE NOCASE");
    return c;
}

// The result ordered by field then by time, after (or before) key: read
// whole and sorted, one screen kept. key holds the values of KeyOf(field).
SqlStatement RankedOf(const THistoryFilter& f, const THistoryDevices& devices, HistoryField field,
                      const Range& range, const QVariantList& key, bool descending,
                      const ProbeAnswer& probe)
{
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    Builder b;
    b.Add(QStringLiteral("SELECT * FROM ("));
    Union(b, {.Filter = f,
              .Devices = devices,
              .Select = EveryField,
              .Span = range,
              .Probe = probe,
              .AnyOrder = true});
    // On the embedded database the arms are read as one stream into one
    // sort that keeps only the rows asked for, not sorted each in full.
    if (!SqlDialect::IsSqlServer())
        b.Add(QStringLiteral(" LIMIT -1"));
    b.Add(QStringLiteral(") q WHERE 1 = 1"));
    const QString c = SortColumn(field);
    if (!key.isEmpty()) {
        std::vector<TKeyColumn> ranked{{c, KeyValue(key, field, field), true}};
        for (TKeyColumn& k : TimeKeyColumns(Derived, TimeKeyValues(key, field)))
            ranked.push_back(std::move(k));
        b.Add(AfterKeyCondition(ranked, descending));
    }
    b.Add(QStringLiteral(" ORDER BY ") + c + dir);
    for (HistoryField k : TimeKey)
        b.Add(QStringLiteral(", ") + Derived(k) + dir);
    return SqlStatement(b.Text, b.Params);
}

bool EnglishField(HistoryField field)
{
    return field == HistoryField::ModuleEnglish || field == HistoryField::StateTextEnglish ||
           field == HistoryField::ContentEnglish;
}

} // namespace

bool ReadHistoryDevices(const THistoryFilter& f, THistoryDevices& devices)
{
    devices = THistoryDevices{};
    if (!HasDeviceCondition(f))
        return true;
    devices.All = false;
    Builder b;
    b.Add(QStringLiteral("SELECT dd.id FROM Devicestation dd WHERE 1 = 1"));
    DeviceConditions(b, f);
    b.Add(QStringLiteral(" ORDER BY dd.id"));
    DataSet ds;
    // A failure shows the engine's message and is logged, as a failed search's.
    if (!ReopenDataSet(ds, SqlStatement(b.Text, b.Params), false))
        return false;
    for (ds.First(); !ds.Eof(); ds.Next())
        devices.Ids << ds.Int(QStringLiteral("id"));
    return true;
}

THistoryQuery::THistoryQuery(THistoryFilter filter, THistoryDevices devices)
    : F(std::move(filter)), Devices(std::move(devices))
{
}

void THistoryQuery::SetOrder(HistoryField field, bool descending)
{
    const bool sortable =
        int(field) >= 0 && int(field) < HistoryFieldCount && field != HistoryField::RowKey;
    Field = sortable ? field : HistoryField::Time;
    Desc = descending;
}

QStringList THistoryQuery::KeyFields() const
{
    QStringList names;
    for (HistoryField k : KeyOf(Field))
        names << HistoryFieldName(k);
    return names;
}

QString THistoryQuery::FromText() const
{
    return DateFrom(F.Begin);
}

QString THistoryQuery::ToText() const
{
    return DateTo(F.End);
}

SqlStatement THistoryQuery::Page(const QVariantList& key, bool backward, int count) const
{
    return SqlDialect::PageOf(Ordered(key, backward), 0, count);
}

bool THistoryQuery::Ranked() const
{
    return Field != HistoryField::Time && !IsDeviceColumn(Field);
}

SqlStatement THistoryQuery::Ordered(const QVariantList& key, bool backward) const
{
    const bool descending = Desc != backward;
    // Another column than time or a device's: the result read whole and
    // ordered by the database.
    if (Ranked())
        return Ranked(key, descending);
    // In time order, or the devices in the column's order, each device's
    // rows by time.
    Builder b;
    Union(b, {.Filter = F,
              .Devices = Devices,
              .Select = EveryField,
              .Span = {FromText(), ToText()},
              .Key = key,
              .Descending = descending,
              .Order = Field,
              .Probe = {&Unheld, Seen}});
    b.Add(OrderByPlaces(KeyOf(Field), descending));
    return SqlStatement(b.Text, b.Params);
}

SqlStatement THistoryQuery::Ranked(const QVariantList& key, bool descending) const
{
    return RankedOf(F, Devices, Field, Range{FromText(), ToText()}, key, descending,
                    {&Unheld, Seen});
}

SqlStatement THistoryQuery::SortValues() const
{
    const QString e = EnglishField(Field) ? QStringLiteral("e") : QString();
    const QString nocase =
        SqlDialect::IsSqlServer() ? QString() : QStringLiteral(" COLLATE NOCASE");
    Builder b;
    switch (KindOf(Field)) {
    case SortKind::State: {
        // Every state code with the text its rows show (Part texts as the
        // list shows them: the connection states' from AlarmValueTb).
        b.Add(QStringLiteral("SELECT v.code AS state, CASE WHEN ") +
              IsConnectionState(QStringLiteral("v.code")) +
              QStringLiteral(" THEN (SELECT MAX(a.lalbel%1) FROM AlarmValueTb a WHERE a.id = "
                             "v.code) ELSE ")
                  .arg(e));
        b.Params << (e.isEmpty() ? QStringLiteral("恢复正常") : QStringLiteral("Resume"));
        b.Add(SqlDialect::IfNull(QStringLiteral("(SELECT MAX(p.meaning%1) FROM MibpropertyTb p "
                                                "WHERE p.name = 'currentAlarmState' AND "
                                                "p.numvalue = v.code)")
                                     .arg(e),
                                 QStringLiteral("?")));
        b.Add(QStringLiteral(" END AS sortvalue FROM (SELECT %1 AS code").arg(NoState));
        for (int code : ModuleStateCodes + ConnectionStateCodes)
            b.Add(QStringLiteral(" UNION ALL SELECT %1").arg(code));
        b.Add(QStringLiteral(") v ORDER BY sortvalue") + nocase + QStringLiteral(", state"));
        break;
    }
    case SortKind::Module:
        // The names of the modules of the devices searched.
        b.Add(QStringLiteral("SELECT m.mdname%1 AS sortvalue FROM moduleinfo m WHERE m.mdINDEX > 0")
                  .arg(e));
        if (!Devices.All) {
            b.Add(QStringLiteral(" AND m.StationID IN (SELECT dd.id FROM Devicestation dd WHERE "
                                 "1 = 1"));
            DeviceConditions(b, F);
            b.Add(QStringLiteral(")"));
        }
        b.Add(QStringLiteral(" GROUP BY m.mdname%1 ORDER BY m.mdname%1").arg(e) + nocase);
        break;
    case SortKind::Note: {
        const QString column = Field == HistoryField::Unit ? QStringLiteral("n.basalunit")
                                                           : QStringLiteral("n.lalbel") + e;
        b.Add(QStringLiteral("SELECT ") + column +
              QStringLiteral(" AS sortvalue, n.Oid AS oid FROM Mibnote n ORDER BY ") + column +
              nocase + QStringLiteral(", n.Oid"));
        break;
    }
    default:
        return {};
    }
    return SqlStatement(b.Text, b.Params);
}

namespace {

// The states whose rows a look-up searches: Held read each over its index,
// Late (found empty by the probe) only in the rows stored after it (row ids
// above Seen), together.
struct StateRows
{
    QList<int> Held;
    QList<int> Late{};
    qint64 Seen = 0;
};

// The least (greatest) value of column after (before) the one given among
// the rows of the states given: one look-up per held state in the index
// that leads with the state, one by row id for the late ones.
SqlStatement NextByState(const QString& column, const StateRows& states, const QVariant& after,
                         bool descending)
{
    const QString fn = descending ? QStringLiteral("MAX") : QStringLiteral("MIN");
    Builder b;
    if (states.Held.isEmpty() && states.Late.isEmpty())
        return SqlStatement(QStringLiteral("SELECT NULL AS sortvalue"), {});
    const auto beyond = [&] {
        if (after.isValid())
            b.Bind(QStringLiteral(" AND %1 %2 ?")
                       .arg(column, descending ? QStringLiteral("<") : QStringLiteral(">")),
                   after);
    };
    b.Add(QStringLiteral("SELECT %1(v) AS sortvalue FROM (").arg(fn));
    for (int i = 0; i < states.Held.size(); ++i) {
        if (i > 0)
            b.Add(QStringLiteral(" UNION ALL "));
        b.Bind(QStringLiteral("SELECT %1(%2) AS v FROM trapAlarmRecord t "
                              "WHERE t.currentAlarmState = ?")
                   .arg(fn, column),
               states.Held[i]);
        beyond();
    }
    if (!states.Late.isEmpty()) {
        if (!states.Held.isEmpty())
            b.Add(QStringLiteral(" UNION ALL "));
        b.Add(QStringLiteral("SELECT %1(%2) AS v FROM ").arg(fn, column) + LateHistory());
        b.Bind(QStringLiteral(" WHERE ") + RowKey() + QStringLiteral(" > ?"), states.Seen);
        StateIn(b, QStringLiteral("+t.currentAlarmState"), states.Late);
        beyond();
    }
    b.Add(QStringLiteral(") n"));
    return SqlStatement(b.Text, b.Params);
}

} // namespace

SqlStatement THistoryQuery::NextValue(const QVariant& value, bool descending) const
{
    // Each value found costs a page read, so only values of the states the
    // search's parts hold (the probe's): a kind that holds a few states
    // steps over the others' values. (A check of the time or the devices
    // here would walk the value index entry by entry, often through most
    // of a value's rows, slower than the page reads it spares.) The states
    // found empty are looked in for the rows stored after the probe only.
    StateRows states{.Held = {}, .Late = {}, .Seen = Seen};
    for (int s : SearchedStates(F)) {
        bool searched = false;
        bool held = false;
        for (Part p : Parts) {
            if (!IndexStates(F, p).contains(s))
                continue;
            searched = true;
            held = held || !FoundEmpty({.Of = p, .State = s}, F, &Unheld);
        }
        if (held)
            states.Held << s;
        else if (searched)
            states.Late << s;
    }
    return NextByState(QStringLiteral("t.currentAlarmValue"), states, value, descending);
}

SqlStatement THistoryQuery::NextOid(const QVariant& oid) const
{
    return NextByState(QStringLiteral("t.MIBPOID"), {.Held = SearchedStates(F)}, oid, false);
}

namespace {

// The rows of one sort value (value.Value of field), after tail in time
// order when given, each arm's select list from select.
void ValueUnion(Builder& b, const THistoryFilter& filter, const THistoryDevices& devices,
                HistoryField field, const THistorySortValue& value, const PartSelect& select,
                const Range& span, const QVariantList& tail, bool descending,
                const ProbeAnswer& probe)
{
    THistoryFilter f = filter;
    if (KindOf(field) == SortKind::State) {
        // Only the value's states: each is read over its own index.
        const auto keep = [&value](QList<int>& states) {
            states.removeIf([&value](int s) { return !value.States.contains(s); });
        };
        keep(f.ModuleStates);
        keep(f.ConnectionStates);
    }
    const ValueLimit limit{field, &value,
                           KindOf(field) == SortKind::State && value.States.contains(NoState) &&
                               !StatesOf(filter, Part::Module).isEmpty()};
    Union(b, {.Filter = f,
              .Devices = devices,
              .Select = select,
              .Span = span,
              .Key = tail,
              .Descending = descending,
              .Limit = &limit,
              .English = EnglishField(field),
              .Probe = probe});
}

} // namespace

SqlStatement THistoryQuery::ValuePage(const THistorySortValue& value, const QVariantList& tail,
                                      bool descending, int count) const
{
    Builder b;
    ValueUnion(b, F, Devices, Field, value, EveryField, {FromText(), ToText()}, tail, descending,
               {&Unheld, Seen});
    b.Add(OrderByPlaces(KeyOf(HistoryField::Time), descending));
    return SqlDialect::PageOf(SqlStatement(b.Text, b.Params), 0, count);
}

SqlStatement THistoryQuery::ValueCount(const THistorySortValue& value) const
{
    const PartSelect select = [](Builder&, Part) { return QStringLiteral("SELECT 1 AS one"); };
    // A state or an alarm value is a column of the history itself: its rows
    // are counted without their texts' tables.
    const SortKind kind = KindOf(Field);
    const bool bare = kind == SortKind::State || kind == SortKind::Value;
    Builder b;
    b.Add(QStringLiteral("SELECT COUNT(*) AS rowsfound FROM ("));
    ValueUnion(b, F, Devices, Field, value, select, {FromText(), ToText(), bare}, {}, false,
               {&Unheld, Seen});
    b.Add(QStringLiteral(") c"));
    return SqlStatement(b.Text, b.Params);
}

SqlStatement THistoryQuery::CountUpTo(int limit) const
{
    const PartSelect select = [](Builder&, Part) { return QStringLiteral("SELECT 1 AS one"); };
    Builder b;
    if (SqlDialect::IsSqlServer())
        b.Bind(QStringLiteral("SELECT COUNT(*) AS rowsfound FROM (SELECT TOP (?) 1 AS one FROM ("),
               limit);
    else
        b.Add(QStringLiteral("SELECT COUNT(*) AS rowsfound FROM (SELECT 1 AS one FROM ("));
    // Only the history: the texts' joins leave out few rows, if any.
    Union(b, {.Filter = F,
              .Devices = Devices,
              .Select = select,
              .Span = {FromText(), ToText(), true},
              .Probe = {&Unheld, Seen}});
    if (SqlDialect::IsSqlServer())
        b.Add(QStringLiteral(") u) c"));
    else
        b.Bind(QStringLiteral(") u LIMIT ?) c"), limit);
    return SqlStatement(b.Text, b.Params);
}

SqlStatement THistoryQuery::All() const
{
    return Ordered({}, false);
}

SqlStatement THistoryQuery::Count(const QString& from, const QString& to) const
{
    const PartSelect select = [](Builder&, Part) { return QStringLiteral("SELECT 1 AS one"); };
    Builder b;
    b.Add(QStringLiteral("SELECT COUNT(*) AS rowsfound FROM ("));
    Union(b, {.Filter = F,
              .Devices = Devices,
              .Select = select,
              .Span = {std::max(from, FromText()), std::min(to, ToText())},
              .Probe = {&Unheld, Seen}});
    b.Add(QStringLiteral(") c"));
    return SqlStatement(b.Text, b.Params);
}

SqlStatement THistoryQuery::Export(bool english) const
{
    const PartSelect select = [english](Builder& b, Part p) {
        const bool connection = p == Part::Connection;
        const QString state =
            connection ? QStringLiteral("a.lalbel") + (english ? QStringLiteral("e") : QString())
                       : StateText(b, english);
        return AlarmExportSelect(p,
                                 {QStringLiteral("d.ip"), state,
                                  connection ? QStringLiteral("NULL") : HistoryValue(),
                                  HistoryTime()},
                                 english);
    };
    Builder b;
    Union(b, {.Filter = F,
              .Devices = Devices,
              .Select = select,
              .Span = {FromText(), ToText()},
              .Probe = {&Unheld, Seen}});
    b.Add(AlarmExportOrder());
    return SqlStatement(b.Text, b.Params);
}

std::vector<std::pair<AlarmPart, int>> THistoryQuery::PendingSlots() const
{
    std::vector<std::pair<Part, int>> pending;
    if (Devices.All || (Devices.Read && Devices.Ids.isEmpty()) || ByDevice(F, Devices))
        return pending;
    for (Part p : Parts) {
        const QList<int> states = StatesOf(F, p);
        if (states.isEmpty())
            continue;
        // A part read whole (every state ticked) first, its states only
        // where a list sorted by a column of values reads them one by one
        // and the part holds rows at all; a part read state by state, each
        // state.
        const bool allStates =
            states.size() ==
            (p == Part::Connection ? ConnectionStateCodes : ModuleStateCodes).size();
        const int whole = ArmSlot(p, EveryState);
        if (allStates) {
            if (!Asked.contains(whole)) {
                pending.emplace_back(p, EveryState);
                continue;
            }
            if (Unheld.contains(whole) || !Ranked())
                continue;
        }
        for (int s : IndexStates(F, p))
            if (!Asked.contains(ArmSlot(p, s)))
                pending.emplace_back(p, s);
    }
    return pending;
}

SqlStatement THistoryQuery::HeldProbe() const
{
    const auto pending = PendingSlots();
    if (pending.empty())
        return {};
    // An arm whose range of its index holds few rows costs little to walk:
    // up to a few index steps per device searched, about what the probe's
    // seeks cost, and the range is not probed (held).
    const bool server = SqlDialect::IsSqlServer();
    const int few = 8 * int(Devices.Read ? Devices.Ids.size() : MaxDeviceArms);
    // The rows of a range counted up to few: of the searched time (the
    // parts read whole walk the time index; counted once, as "w.walk"), or
    // of a state's range of the state index.
    const auto countUpTo = [&](Builder& b, std::optional<std::pair<Part, int>> state) {
        b.Add(QStringLiteral("SELECT COUNT(*) FROM (SELECT "));
        if (server)
            b.Bind(QStringLiteral("TOP (?) "), few);
        b.Add(QStringLiteral("1 AS one FROM trapAlarmRecord t WHERE "));
        if (state) {
            b.Bind(QStringLiteral("t.currentAlarmState = ? AND ") + ModuleRow(), state->second);
            b.Add(state->first == Part::Module   ? QStringLiteral(" = 1 AND ")
                  : state->first == Part::Device ? QStringLiteral(" = 0 AND ")
                                                 : QStringLiteral(" IN (0, 1) AND "));
        }
        b.Bind(HistoryTime() + QStringLiteral(" BETWEEN ?"), FromText());
        b.Bind(QStringLiteral(" AND ?"), ToText());
        if (!server)
            b.Bind(QStringLiteral(" LIMIT ?"), few);
        b.Add(QStringLiteral(") c"));
    };
    const bool anyWhole = std::any_of(pending.begin(), pending.end(),
                                      [](const auto& slot) { return slot.second == EveryState; });
    Builder b;
    int column = 0;
    for (const auto& [part, state] : pending) {
        b.Add(column == 0 ? QStringLiteral("SELECT ") : QStringLiteral(", "));
        if (state == EveryState) {
            b.Add(QStringLiteral("CASE WHEN w.walk < ?"));
            b.Params << few;
        } else {
            b.Add(QStringLiteral("CASE WHEN ("));
            countUpTo(b, std::pair{part, state});
            b.Bind(QStringLiteral(") < ?"), few);
        }
        b.Add(QStringLiteral(" THEN 1"));
        // The device-state index: a seek or two per device.
        b.Add(QStringLiteral(" WHEN EXISTS (SELECT 1 FROM trapAlarmRecord t WHERE "
                             "t.StationID IN (SELECT dd.id FROM Devicestation dd WHERE 1 = 1"));
        DeviceConditions(b, F);
        b.Add(QStringLiteral(") AND ") + ModuleRow());
        switch (part) {
        case Part::Module:
            b.Add(QStringLiteral(" = 1"));
            break;
        case Part::Device:
            b.Add(QStringLiteral(" = 0 AND +t.MODULEID = 0"));
            break;
        case Part::Connection:
            b.Add(QStringLiteral(" IN (0, 1)"));
            break;
        }
        if (state != EveryState)
            b.Bind(QStringLiteral(" AND t.currentAlarmState = ?"), state);
        else if (part == Part::Connection)
            b.Add(QStringLiteral(" AND ") +
                  IsConnectionState(QStringLiteral("t.currentAlarmState")));
        else
            b.Add(QStringLiteral(" AND ") +
                  IsNoConnectionState(QStringLiteral("t.currentAlarmState")));
        // A part's states are a range of the index, so its time is checked on
        // the entries: "+" keeps the planner from the device-time index,
        // which would walk each device's rows of the time range.
        const bool entryTime = state == EveryState && !SqlDialect::IsSqlServer();
        b.Bind(QStringLiteral(" AND ") + (entryTime ? QStringLiteral("+(") : QStringLiteral("(")) +
                   HistoryTime() + QStringLiteral(") BETWEEN ?"),
               FromText());
        b.Bind(QStringLiteral(" AND ?"), ToText());
        b.Add(QStringLiteral(") THEN 1 ELSE 0 END AS held%1").arg(column++));
    }
    // The rows the answer covers: those up to the greatest row id now (in
    // the same statement, so of the same moment). SQL Server has no index
    // on the row id; its last identity given out is the same bound.
    b.Add(server
              ? QStringLiteral(", CASE WHEN EXISTS (SELECT 1 FROM trapAlarmRecord) THEN "
                               "IDENT_CURRENT('trapAlarmRecord') ELSE 0 END AS seen")
              : QStringLiteral(", COALESCE((SELECT MAX(rowid) FROM trapAlarmRecord), 0) AS seen"));
    if (anyWhole) {
        b.Add(QStringLiteral(" FROM (SELECT ("));
        countUpTo(b, std::nullopt);
        b.Add(QStringLiteral(") AS walk) w"));
    }
    return SqlStatement(b.Text, b.Params);
}

void THistoryQuery::SetHeld(const QList<bool>& held, qint64 seen)
{
    // A later probe saw more rows; the first one's bound holds for both.
    Seen = Asked.isEmpty() ? seen : std::min(Seen, seen);
    const auto pending = PendingSlots();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const int slot = ArmSlot(pending[i].first, pending[i].second);
        Asked.insert(slot);
        if (int(i) < held.size() && !held[int(i)])
            Unheld.insert(slot);
    }
}

std::optional<THistoryQuery> MakeHistoryQuery(const THistoryFilter& filter)
{
    THistoryDevices devices;
    if (!ReadHistoryDevices(filter, devices))
        return std::nullopt;
    return THistoryQuery(filter, std::move(devices));
}
