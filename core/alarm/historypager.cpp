#include "core/alarm/historypager.h"

#include "core/db/dmconnect.h"
#include "core/db/queries.h"

#include <QSet>

namespace {

const QString SortValueField = QStringLiteral("sortvalue");

void Open(TDbConnection& connection, DataSet& ds, const SqlStatement& st)
{
    ReopenDataSet(connection, ds, st, true);
}

QVariant ReadOne(TDbConnection& connection, const SqlStatement& st,
                 const QString& field = SortValueField)
{
    DataSet ds;
    Open(connection, ds, st);
    return ds.Eof() ? QVariant() : ds.Value(field);
}

// Two values of a column of texts are one sort value as the database sorts
// them: alike without case.
bool Same(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

// The empty text that rows without a joined text show: before every other
// text, after the rows that have none (null).
void AddEmpty(std::vector<THistorySortValue>& values)
{
    auto at = values.begin();
    while (at != values.end() && at->Value.isNull())
        ++at;
    if (at != values.end() && at->Value.toString().isEmpty()) {
        at->Empty = true;
        return;
    }
    THistorySortValue empty;
    empty.Value = QStringLiteral("");
    empty.Joined = false;
    empty.Empty = true;
    values.insert(at, empty);
}

} // namespace

THistoryPager::THistoryPager(THistoryQuery query) : Q(std::move(query)) {}

void THistoryPager::Probe(TDbConnection& connection)
{
    for (SqlStatement probe = Q.HeldProbe(); !probe.isEmpty(); probe = Q.HeldProbe()) {
        DataSet ds;
        Open(connection, ds, probe);
        QList<bool> held;
        for (int i = 0; ds.HasField(QStringLiteral("held%1").arg(i)); ++i)
            held << (ds.Eof() || ds.Int(QStringLiteral("held%1").arg(i)) != 0);
        Q.SetHeld(held, ds.Eof() ? 0 : ds.Value(QStringLiteral("seen")).toLongLong());
    }
}

bool THistoryPager::Decide(TDbConnection& connection)
{
    if (!Walk) {
        qint64 rows = Total;
        if (rows < 0)
            rows = ReadOne(connection, Q.CountUpTo(SmallResult + 1), QStringLiteral("rowsfound"))
                       .toLongLong();
        Walk = rows > SmallResult;
    }
    return *Walk;
}

void THistoryPager::ReadValues(TDbConnection& connection)
{
    if (Values)
        return;
    const SqlStatement st = Q.SortValues();
    if (st.isEmpty())
        return; // the alarm value: found one after another
    DataSet ds;
    Open(connection, ds, st);
    std::vector<THistorySortValue> values;
    const bool states = ds.HasField(QStringLiteral("state"));
    const bool oids = ds.HasField(QStringLiteral("oid"));
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const QVariant v = ds.Value(SortValueField);
        if (values.empty() || !Same(values.back().Value, v)) {
            THistorySortValue next;
            next.Value = v;
            values.push_back(next);
        }
        if (states)
            values.back().States << ds.Int(QStringLiteral("state"));
        if (oids)
            values.back().Oids << ds.Text(QStringLiteral("oid"));
    }
    if (oids) {
        // Only the objects the history holds: a content or unit whose notes
        // were never alarmed is no value of the list, and costs no read.
        QSet<QString> held;
        for (QVariant oid = ReadOne(connection, Q.NextOid(QVariant())); !oid.isNull();
             oid = ReadOne(connection, Q.NextOid(oid)))
            held.insert(oid.toString().toLower());
        std::erase_if(values, [&held](THistorySortValue& v) {
            v.Oids.removeIf([&held](const QString& oid) { return !held.contains(oid.toLower()); });
            return v.Oids.isEmpty();
        });
    }
    if (!states)
        AddEmpty(values);
    Values = std::move(values);
}

std::optional<THistorySortValue> THistoryPager::FirstValue(TDbConnection& connection,
                                                           bool descending)
{
    ReadValues(connection);
    if (Values) {
        if (Values->empty())
            return std::nullopt;
        return descending ? Values->back() : Values->front();
    }
    THistorySortValue v; // rows without a value come first
    if (descending)
        v.Value = ReadOne(connection, Q.NextValue(QVariant(), true));
    return v;
}

std::optional<THistorySortValue>
THistoryPager::NextValue(TDbConnection& connection, const THistorySortValue& value, bool descending)
{
    if (Values) {
        for (std::size_t i = 0; i < Values->size(); ++i) {
            if (!Same((*Values)[i].Value, value.Value))
                continue;
            if (descending)
                return i == 0 ? std::nullopt : std::optional((*Values)[i - 1]);
            return i + 1 < Values->size() ? std::optional((*Values)[i + 1]) : std::nullopt;
        }
        return std::nullopt;
    }
    THistorySortValue next;
    if (value.Value.isNull()) {
        if (descending)
            return std::nullopt; // the rows without a value were the last
        next.Value = ReadOne(connection, Q.NextValue(QVariant(), false));
        return next.Value.isNull() ? std::nullopt : std::optional(next);
    }
    next.Value = ReadOne(connection, Q.NextValue(value.Value, descending));
    if (next.Value.isNull() && !descending)
        return std::nullopt;
    return next; // descending past the least value: the rows without one
}

std::optional<THistorySortValue> THistoryPager::ValueOf(TDbConnection& connection,
                                                        const QVariant& value)
{
    ReadValues(connection);
    if (!Values) {
        THistorySortValue v;
        if (!value.isNull())
            v.Value = value;
        return v;
    }
    for (const THistorySortValue& v : *Values)
        if (Same(v.Value, value))
            return v;
    return std::nullopt;
}

bool THistoryPager::Read(TDbConnection& connection, const QVariantList& key, bool backward,
                         int count, DataSet& page, const std::atomic<bool>* stop)
{
    page = DataSet{};
    Probe(connection);
    if (!Q.Ranked()) {
        Open(connection, page, Q.Page(key, backward, count));
        return true;
    }
    if (!Decide(connection)) {
        // A small result: the database sorts it for each page, its sorter
        // keeping only the page's rows (reading it whole once cost the
        // first screen the conversion of every row).
        Open(connection, page, Q.Page(key, backward, count));
        return true;
    }
    const bool descending = Q.Descending() != backward;
    std::optional<THistorySortValue> value;
    QVariantList tail;
    if (key.isEmpty()) {
        value = FirstValue(connection, descending);
    } else {
        value = ValueOf(connection, key.value(0));
        tail = key.mid(1);
        if (!value) {
            // A value no longer among the column's (its text changed): the
            // page from the result sorted whole, in the same order.
            Open(connection, page, Q.Page(key, backward, count));
            return true;
        }
    }
    while (value && page.RecordCount() < count) {
        if (stop && stop->load())
            return false;
        DataSet part;
        Open(connection, part, Q.ValuePage(*value, tail, descending, count - page.RecordCount()));
        page.Append(part);
        tail.clear();
        if (page.RecordCount() < count)
            value = NextValue(connection, *value, descending);
    }
    if (!page.Active()) {
        // No value at all: an empty page that still names the fields.
        THistorySortValue none;
        none.Joined = false;
        Open(connection, page, Q.ValuePage(none, {}, descending, 1));
    }
    page.First();
    return true;
}

bool THistoryPager::CountValues(TDbConnection& connection, std::vector<TValueRows>& counts,
                                const std::atomic<bool>* stop)
{
    counts.clear();
    Probe(connection);
    for (std::optional<THistorySortValue> value = FirstValue(connection, false); value;
         value = NextValue(connection, *value, false)) {
        if (stop && stop->load())
            return false;
        counts.push_back(
            {value->Value,
             ReadOne(connection, Q.ValueCount(*value), QStringLiteral("rowsfound")).toLongLong()});
    }
    return true;
}
