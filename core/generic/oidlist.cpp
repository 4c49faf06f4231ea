/*
 * Holds the entries of one generic device and moves them between its OID library file, the oidlist
 * table and display. LoadFromXml reads the file through ReadOidLibFile and turns each entry into a
 * toidnod with MakeEntry. SaveToDB replaces the device's rows with the list, and SaveDspValues
 * rewrites only the display values. LoadFromDB appends the stored rows back onto the list. Every
 * database step goes through Require, so a query that returns false reaches the caller as a
 * DbError.
 */
#include "core/generic/oidlist.h"

#include "core/base/texts.h"
#include "core/db/queries.h"
#include "core/generic/oidlibreader.h"

#include <QFileInfo>
#include <QScrollArea>

#include <algorithm>

namespace {

// What a library entry becomes in the station. An entry whose name does not
// give agent, group and name is kept under its whole name with every other
// field empty (its flags 0, so the rows stay valid).
void MakeEntry(const TOidLibEntry& e, toidnod& n)
{
    // A name like "sys|cpu|load" gives agent "sys", group "cpu" and name "load". Names such as
    // "a|b" or "a|b|c|d" keep their whole text as the name.
    QStringList parts;
    SplitByDelimiter(e.Name, QLatin1Char('|'), parts);
    if (parts.size() != 3) {
        n.Name = e.Name;
        n.Is64Bit = n.IsUnsigned = n.IsFloat = QStringLiteral("0");
        return;
    }
    n.Agent = parts.at(0);
    n.Group = parts.at(1);
    n.Name = parts.at(2);
    n.Kind = e.Kind;
    n.Type = e.Type;
    n.Oid = e.Oid;
    // Pid starts out as the entry's own OID.
    n.Pid = e.Oid;
    const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    n.Is64Bit = flag(e.Is64Bit);
    n.IsUnsigned = flag(e.IsUnsigned);
    n.IsFloat = flag(e.IsFloat);
    n.Caption = e.Indicator;
    n.Unit = e.Units;
    bool ok = false;
    // An unparsable scale counts as 1. For a divide entry with scale "1000", the value 1/1000 is
    // stored as "0.001", so a raw 5000 is shown as 5.
    double scale = NumberOfText(e.Scale, &ok);
    if (!ok)
        scale = 1.0;
    // "Divide" is kept as the reciprocal, so every reader just multiplies. A
    // zero divisor has none: the value is then shown as read.
    if (!e.Multiply)
        scale = scale == 0.0 ? 1.0 : 1.0 / scale;
    n.Scale = DecimalText(scale);
    // Every entry from a file gets Index 0; its order comes from the Position the caller sets.
    n.Index = 0;
}

// Builds the operator's text for a refused file. NotFound shows the full path; the other failures
// show the file name with the reader's Detail. Ok gives an empty string.
QString RefusalText(const TOidLibFile& file, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    switch (file.Status) {
    case TOidLibStatus::NotFound:
        return GetUserMessage(QStringLiteral("toidlist_FILE_NOT_FOUND"),
                              QStringLiteral("OID库文件%s不存在"), {path});
    case TOidLibStatus::Unreadable:
        return GetUserMessage(QStringLiteral("toidlist_FILE_UNREADABLE"),
                              QStringLiteral("无法读取OID库文件%s：%s"), {name, file.Detail});
    case TOidLibStatus::Malformed:
        return GetUserMessage(QStringLiteral("toidlist_BAD_XML"),
                              QStringLiteral("OID库文件%s格式错误：%s"), {name, file.Detail});
    case TOidLibStatus::Ok:
        break;
    }
    return QString();
}

// The query functions give false without throwing when the connection cannot
// be opened; the callers count on a DbError for every failure.
void Require(bool done, const TDbConnection& connection)
{
    if (!done)
        throw DbError(QStringLiteral("no connection: ") + connection.Name());
}

} // namespace

toidlist::toidlist() = default;

toidlist::~toidlist()
{
    ClearPanel();
}

toidnod* toidlist::Item(int index) const
{
    // Negative or too large indexes give nullptr rather than failing.
    return index >= 0 && index < Count() ? Items[size_t(index)].get() : nullptr;
}

QString toidlist::Name(int index) const
{
    const toidnod* n = Item(index);
    return n ? n->Name : QString();
}

int toidlist::IndexOf(const QString& name) const
{
    // Names are compared exactly, with case, and the first match wins when a name repeats.
    for (int i = 0; i < Count(); ++i)
        if (Items[size_t(i)]->Name == name)
            return i;
    return -1;
}

toidnod& toidlist::Add(std::unique_ptr<toidnod> entry)
{
    // A null entry is replaced by an empty one, so Items never holds nullptr.
    if (!entry)
        entry = std::make_unique<toidnod>();
    Items.push_back(std::move(entry));
    return *Items.back();
}

void toidlist::Clear()
{
    Items.clear();
}

void toidlist::Sort()
{
    // A stable sort keeps entries with equal Position and Index in their current order.
    std::stable_sort(Items.begin(), Items.end(),
                     [](const auto& a, const auto& b) { return CompareOidPosition(*a, *b) < 0; });
}

bool toidlist::LoadFromXml(const QString& path)
{
    Error.clear();
    const TOidLibFile file = ReadOidLibFile(path);
    if (file.Status != TOidLibStatus::Ok) {
        Error = RefusalText(file, path);
        return false;
    }
    // Entries are gathered in taken and appended only once the file has given some, so a refused
    // file leaves Items as it was.
    std::vector<std::unique_ptr<toidnod>> taken;
    for (const TOidLibEntry& e : file.Entries) {
        auto n = std::make_unique<toidnod>();
        MakeEntry(e, *n);
        // Positions continue after the entries already held: with 3 items present, a file of 2
        // entries gives them 3 and 4.
        n->Position = Count() + int(taken.size());
        taken.push_back(std::move(n));
    }
    // Only a file that gives no entries at all is refused at this point.
    if (taken.empty()) {
        Error = GetUserMessage(QStringLiteral("toidlist_NO_ENTRIES"),
                               QStringLiteral("OID库文件%s中没有可用的条目"),
                               {QFileInfo(path).fileName()});
        return false;
    }
    for (auto& n : taken)
        Items.push_back(std::move(n));
    return true;
}

void toidlist::SaveToDB(TDbConnection& connection) const
{
    TQuery query;
    // Deleting first makes a repeated save replace the rows instead of doubling them; stopping
    // between the delete and the inserts is left to the caller's transaction.
    Require(ExcuteQuery(
                connection, query,
                SqlStatement(QStringLiteral("delete from oidlist where device = ?"), {DeviceName}),
                true),
            connection);
    const QString insert = QStringLiteral(
        "insert into oidlist (device, agent, _group, name, kind, xmlindex, gpindex, col, _index, "
        "pid, oid, type, is64bit, isunsigned, isfloat, caption, unit, scale, dspvalue) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const auto& n : Items) {
        bool ok = false;
        // The scale is written as a number, and text that does not parse is written as 1.
        double scale = NumberOfText(n->Scale, &ok);
        if (!ok)
            scale = 1.0;
        Require(
            ExcuteQuery(connection, query,
                        SqlStatement(insert, {DeviceName, n->Agent, n->Group, n->Name, n->Kind,
                                              n->Position, n->GroupIndex, n->Column, n->Index,
                                              n->Pid, n->Oid, n->Type, n->Is64Bit, n->IsUnsigned,
                                              n->IsFloat, n->Caption, n->Unit, scale, n->DspValue}),
                        true),
            connection);
    }
}

void toidlist::SaveDspValues(TDbConnection& connection) const
{
    TQuery query;
    const QString update =
        QStringLiteral("update oidlist set dspvalue = ? where device = ? and oid = ?");
    // Rows are found by device and OID rather than by position in the list.
    for (const auto& n : Items)
        Require(ExcuteQuery(connection, query,
                            SqlStatement(update, {n->DspValue, DeviceName, n->Oid}), true),
                connection);
}

void toidlist::LoadFromDB(TDbConnection& connection)
{
    DataSet ds;
    Require(OpenDataSet(connection, ds,
                        SqlStatement(QStringLiteral("select * from oidlist where device = ?"),
                                     {DeviceName}),
                        true),
            connection);
    // Rows are appended after any entries already held; the list is not cleared first.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        auto n = std::make_unique<toidnod>();
        n->DspValue = ds.Text(QStringLiteral("dspvalue"));
        n->Agent = ds.Text(QStringLiteral("agent"));
        n->Group = ds.Text(QStringLiteral("_group"));
        n->Name = ds.Text(QStringLiteral("name"));
        n->Kind = ds.Text(QStringLiteral("kind"));
        n->Type = ds.Text(QStringLiteral("type"));
        n->Pid = ds.Text(QStringLiteral("pid"));
        n->Oid = ds.Text(QStringLiteral("oid"));
        n->Is64Bit = ds.Text(QStringLiteral("is64bit"));
        n->IsUnsigned = ds.Text(QStringLiteral("isunsigned"));
        n->IsFloat = ds.Text(QStringLiteral("isfloat"));
        n->Caption = ds.Text(QStringLiteral("caption"));
        n->Unit = ds.Text(QStringLiteral("unit"));
        // A NULL scale reads as "1"; otherwise the stored number is turned back into text by
        // DecimalText.
        n->Scale = ds.IsNull(QStringLiteral("scale"))
                       ? QStringLiteral("1")
                       : DecimalText(ds.Float(QStringLiteral("scale"), 1.0));
        n->Index = ds.Int(QStringLiteral("_index"));
        n->GroupIndex = ds.Int(QStringLiteral("gpindex"));
        n->Column = ds.Int(QStringLiteral("col"));
        n->Position = ds.Int(QStringLiteral("xmlindex"));
        Items.push_back(std::move(n));
    }
}
