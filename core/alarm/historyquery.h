// The alarm-history search: the window's filters, the devices they name, and
// the statements read over a long history by key instead of by position.
//
// The history is the union of three parts (module rows, device-level rows of
// module index 0, connection rows), each joined to its texts. Each part is
// read as one or more arms, every arm a range of one index in time order:
// split by device when the device conditions leave a few devices (their ids
// looked up before the history is touched), else split by state when only
// some states are ticked, so an arm reads few rows it does not keep. The arms are merged
// by the database in key order, and a screen stops after its rows.
//
// A row's key in time order is (time in four-digit form, device id, state,
// module, row id), the order of the time indexes; sorted by a device column
// it is (that column, device id, then the rest as in time order); sorted by
// another column (module, state, content, value, unit) it is (that column,
// then the key in time order): rows of one value in time order.
//
// Those other columns have few values (the alarm value has an index of its
// own), so a list sorted by one is read value by value, each value's rows in
// time order through an index (THistoryPager); a small result is read and
// sorted whole instead.
#pragma once

#include "core/alarm/alarmcolumns.h"
#include "core/alarm/alarmexportselect.h"
#include "core/db/sqlstatement.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <utility>
#include <vector>

// The history window's filters as they stand on screen.
struct THistoryFilter
{
    QDate Begin;
    QDate End;
    std::optional<int> DevType;  // the chosen device kind's id; none for all kinds
    QString DeviceIp;            // used only when it is a dotted IPv4 address
    QString DeviceName;          // empty for all devices
    QList<int> ModuleStates;     // the ticked states among 7, 6, 5, 2, 4, 3, 1
    QList<int> ConnectionStates; // the ticked states among 9, 8
};

// The devices the filter's kind, address and name leave, deleted ones too.
struct THistoryDevices
{
    bool All = true;  // no device condition
    bool Read = true; // false: the ids are not known, the history is filtered by the conditions
    QList<int> Ids;   // the devices that meet every condition
};

// Reads the devices of the filter on the calling thread's main connection.
// False when the read failed (the engine's message shown and logged).
bool ReadHistoryDevices(const THistoryFilter& filter, THistoryDevices& devices);

// One value of a column with few values, and where its rows are found.
struct THistorySortValue
{
    QVariant Value;     // the column's value; null where a row has none
    bool Joined = true; // rows whose text comes from a joined table may carry it
    bool Empty = false; // rows without such a text (shown empty) carry it
    QList<int> States;  // the state column: the states whose text this is
    QStringList Oids;   // content and unit: the objects whose note carries it
};

class THistoryQuery
{
public:
    THistoryQuery() = default;
    THistoryQuery(THistoryFilter filter, THistoryDevices devices);

    const THistoryFilter& Filter() const { return F; }

    // The order: a field (time by default; the row key is not one), then
    // the row's key, ascending or descending.
    void SetOrder(HistoryField field, bool descending);
    HistoryField OrderField() const { return Field; }
    bool Descending() const { return Desc; }
    // The fields of a row that make its key in the current order.
    QStringList KeyFields() const;

    // Up to count rows after key (before it when backward, nearest first);
    // no key: from the start (the end when backward). A key whose later
    // values are null bounds by its first value alone, that value included.
    SqlStatement Page(const QVariantList& key, bool backward, int count) const;
    // Every row, in order.
    SqlStatement All() const;

    // Sorted by a column with few values: the statement of its values in
    // their order (state: "state", "value" rows; module: "value" rows;
    // content and unit: "value", "oid" rows); none for the alarm value,
    // whose values are found one after another by NextValue.
    SqlStatement SortValues() const;
    // The alarm value after value (before it when descending) as "value";
    // a null value when there is none. An invalid value: the first.
    SqlStatement NextValue(const QVariant& value, bool descending) const;
    // The least object of the history after oid ("sortvalue"; null: none);
    // an invalid oid: the first. Found one after another, the objects the
    // history holds cost a look-up each.
    SqlStatement NextOid(const QVariant& oid) const;
    // Up to count rows of one sort value in time order after tail (the key
    // without its first value; before it when descending; empty: from the
    // start), nearest first.
    SqlStatement ValuePage(const THistorySortValue& value, const QVariantList& tail,
                           bool descending, int count) const;
    // The rows of one sort value ("rowsfound").
    SqlStatement ValueCount(const THistorySortValue& value) const;
    // The result's rows counted up to limit ("rowsfound"), the texts'
    // tables left out: an estimate of its size.
    SqlStatement CountUpTo(int limit) const;

    // True when the order is by a column of few values or the alarm value
    // (neither time nor a device column): Page then sorts the whole result,
    // THistoryPager reads it value by value.
    bool Ranked() const;
    // The number of rows whose time lies in [from, to] (texts
    // "yyyy-mm-dd hh:mm:ss"); a count of the whole result in slices.
    SqlStatement Count(const QString& from, const QString& to) const;
    // The export: nine columns under the workbook's headings, by time.
    SqlStatement Export(bool english) const;

    // The searched time range as texts, both bounds included.
    QString FromText() const;
    QString ToText() const;

    // Where the filter leaves many devices (a kind), an arm over a time
    // index checks each row's device, and one of a part or state those
    // devices hold no row of would walk its whole time range to find none.
    // The probe: one row, a column "heldN" per part (then per state of the
    // parts held, where arms read state by state), 1 where the devices hold
    // such rows in the searched time, each found through the device-state
    // index. Empty when nothing is left to ask; asked until empty (twice at
    // most, again after an order whose arms read state by state). Its
    // column "seen" is the greatest row id when it ran: the rows it answers for.
    SqlStatement HeldProbe() const;
    // Takes the probe's columns in order: the arms of the parts and states
    // found empty read, in every statement after, only the rows stored
    // after the probe (row ids above seen), not their whole time range.
    void SetHeld(const QList<bool>& held, qint64 seen);

private:
    SqlStatement Ordered(const QVariantList& key, bool backward) const;
    SqlStatement Ranked(const QVariantList& key, bool descending) const;

    THistoryFilter F;
    THistoryDevices Devices;
    HistoryField Field = HistoryField::Time;
    bool Desc = false;
    std::vector<std::pair<AlarmPart, int>> PendingSlots() const;
    QSet<int> Asked;  // the parts and states probed (a key per part and state)
    QSet<int> Unheld; // those found empty
    qint64 Seen = 0;  // among the rows up to this row id
};

// The query of a filter, its devices read first; nullopt when that read failed.
std::optional<THistoryQuery> MakeHistoryQuery(const THistoryFilter& filter);
