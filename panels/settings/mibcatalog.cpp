/*
 * Reads from the MIB reference tables the parameters and modules the settings forms offer for a
 * device, together with the rules that leave some of them out. ReadParams and ReadModules turn
 * query rows into TParam and TModuleInfo lists, picking Chinese or English texts by UseEnglish.
 * The public functions differ only in their SQL and in the filters applied afterwards. InList
 * compares an oid with full oids built by EOid, and GroupColumns joins modules with the columns of
 * their tables for the forms' trees.
 */
#include "panels/settings/mibcatalog.h"

#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/devices/deviceinfo.h"
#include "core/devices/familytables.h"

#include <functional>

namespace settings {

namespace {

using devices::EOid;

// Rows of a statement as parameters; english picks LALBELe / annotatione.
QList<TParam> ReadParams(const SqlStatement& statement, bool englishLabel, bool englishNote,
                         const QString& noteField = QStringLiteral("ANNOTATION"),
                         const QString& noteFieldE = QStringLiteral("annotatione"))
{
    QList<TParam> out;
    DataSet ds;
    // A failed open yields an empty list rather than an error, so callers cannot tell it apart
    // from a kind with no rows.
    if (!ReopenDataSet(ds, statement, false))
        return out;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        TParam p;
        p.Oid = ds.Text(QStringLiteral("OID"));
        p.SortIndex = ds.Int(QStringLiteral("SORT_INDEX"));
        p.Name = ds.Text(QStringLiteral("NAME"));
        p.Label = ds.Text(englishLabel ? QStringLiteral("LALBELe") : QStringLiteral("LALBEL"));
        p.Access = ds.Int(QStringLiteral("ACCESS"));
        // noteField lets a caller read the note through a join alias instead of the mibp column.
        p.Note = ds.Text(englishNote ? noteFieldE : noteField);
        p.Simple = ds.Int(QStringLiteral("SIMPLE"));
        p.Property = ds.Int(QStringLiteral("PROPERTY"));
        p.TableName = ds.Text(QStringLiteral("TABLENAME"));
        p.ParentOid = ds.Text(QStringLiteral("PARENTOID"));
        out << p;
    }
    return out;
}

QList<TModuleInfo> ReadModules(const SqlStatement& statement, bool english)
{
    QList<TModuleInfo> out;
    DataSet ds;
    if (!ReopenDataSet(ds, statement, false))
        return out;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        TModuleInfo m;
        m.Id = ds.Int(QStringLiteral("mdid"));
        m.StationId = ds.Int(QStringLiteral("StationID"));
        m.Index = ds.Int(QStringLiteral("mdINDEX"));
        m.NameE = ds.Text(QStringLiteral("mdnamee"));
        // In English mode Label repeats NameE instead of reading another column.
        m.Label = english ? m.NameE : ds.Text(QStringLiteral("mdname"));
        m.TableName = ds.Text(QStringLiteral("tablename"));
        out << m;
    }
    return out;
}

bool InList(const QString& oid, std::initializer_list<const char*> tails)
{
    for (const char* tail : tails)
        if (oid == EOid(QString::fromLatin1(tail)))
            return true;
    return false;
}

} // namespace

bool UseEnglish()
{
    // Any non-blank language name switches to the English columns.
    return !LanguageName.trimmed().isEmpty();
}

QList<TParam> WritableScalars(const TMainNode& node)
{
    const bool english = UseEnglish();
    // The inner join with mibnote drops writable scalars that have no note row; SIMPLE=1 keeps
    // scalars and ACCESS=2 keeps the writable ones.
    return ReadParams(
        SqlStatement(QStringLiteral("select mibp.*, mibnote.annotation as mibnoteannotation, "
                                    "mibnote.annotatione as mibnoteannotatione from mibp, mibnote "
                                    "where mibp.SORT_INDEX=? and mibp.SIMPLE=1 and mibp.ACCESS=2 "
                                    "and mibp.OID=mibnote.Oid order by mibp.ID"),
                     {node.SortIndex}),
        english, english, QStringLiteral("mibnoteannotation"),
        QStringLiteral("mibnoteannotatione"));
}

QList<TParam> WritableColumns(int kind)
{
    const bool english = UseEnglish();
    // A non-empty TABLENAME marks a table column, and the kind is matched against SORT_INDEX.
    return ReadParams(
        SqlStatement(QStringLiteral("select mibp.*, mibnote.annotation as mibnoteannotation, "
                                    "mibnote.annotatione as mibnoteannotatione from mibp, mibnote "
                                    "where mibp.SORT_INDEX=? and mibp.TABLENAME<>'' and "
                                    "mibp.ACCESS=2 and mibp.OID=mibnote.Oid order by mibp.ID"),
                     {kind}),
        english, english, QStringLiteral("mibnoteannotation"),
        QStringLiteral("mibnoteannotatione"));
}

QList<TModuleInfo> ParameterModules(const TMainNode& node)
{
    // Every other kind gets no module rows at all.
    if (node.SortIndex != 7)
        return {};
    QList<TModuleInfo> out;
    for (const TModuleInfo& m : ReadModules(
             SqlStatement(QStringLiteral("select b.StationID, b.mdINDEX, b.mdname, b.mdnamee, "
                                         "b.tablename, b.ID as mdid from moduleinfo b where "
                                         "b.StationID=? order by b.ID"),
                          {node.Id}),
             UseEnglish())) {
        const QString upper = m.NameE.toUpper();
        // The name is upper-cased first, so "Fan1" or "DcPower" is dropped as well.
        if (!upper.contains(QLatin1String("FAN")) && !upper.contains(QLatin1String("DCPOWER")))
            out << m;
    }
    return out;
}

bool ParameterColumnExcluded(int kind, const QString& oid)
{
    return kind == 7 && InList(oid, {"7.3.1.2", "7.3.1.5", "7.3.1.7", "7.3.1.8", "7.5.1.4"});
}

QList<TParam> AlarmScalars(const TMainNode& node)
{
    const bool english = UseEnglish();
    SqlStatement q;
    // There are three cases. When Mode is not 2, one SORT_INDEX 3 alarm row is added by its oid.
    // Mode 2 kinds 7, 9 and 11 add a different SORT_INDEX 3 row, and other Mode 2 kinds get only
    // their own simple alarm rows.
    if (node.Mode != 2) {
        q = SqlStatement(QStringLiteral("select * from mibp where (SORT_INDEX=3 and OID=? and "
                                        "ALARM=1) or (SORT_INDEX=? and ALARM=1 and SIMPLE=1) "
                                        "order by ID"),
                         {EOid(QStringLiteral("3.1.13")), node.SortIndex});
    } else if (node.SortIndex == 7 || node.SortIndex == 9 || node.SortIndex == 11) {
        q = SqlStatement(QStringLiteral("select * from mibp where (SORT_INDEX=3 and OID=? and "
                                        "ALARM=1) or (SORT_INDEX=? and ALARM=1 and SIMPLE=1) "
                                        "order by ID"),
                         {EOid(QStringLiteral("3.3.2.2.1.12")), node.SortIndex});
    } else {
        q = SqlStatement(QStringLiteral("select * from mibp where SORT_INDEX=? and ALARM=1 and "
                                        "SIMPLE=1 order by ID"),
                         {node.SortIndex});
    }
    QList<TParam> out;
    // Rows are filtered after the query, so an added SORT_INDEX 3 row can still be dropped for the
    // model.
    for (const TParam& p : ReadParams(q, english, english))
        if (!AlarmScalarExcluded(node, p.Oid))
            out << p;
    return out;
}

bool AlarmScalarExcluded(const TMainNode& node, const QString& oid)
{
    // The checks run in order and the first that applies decides: a KUVM model of kind 7 drops
    // only the 3.3.2.2.1.12 row, never the 7.5 one.
    const QString model = node.Model.toUpper();
    if (model.contains(QLatin1String("KUVM")))
        return InList(oid, {"3.3.2.2.1.12"});
    if (node.SortIndex == 7)
        return InList(oid, {"7.5"});
    // Model names are matched as upper-case substrings.
    for (const char* m : {"XQP", "KWJ", "ZUC", "QNB-350D"})
        if (model.contains(QLatin1String(m)))
            return InList(oid, {"11.2", "11.3"});
    return false;
}

QList<TModuleInfo> AlarmModules(const TMainNode& node)
{
    // Modules of the OtdSetPowerTable table are left out of the alarm form.
    return ReadModules(
        SqlStatement(QStringLiteral("select b.StationID, b.mdINDEX, b.mdname, b.mdnamee, "
                                    "b.tablename, b.ID as mdid from moduleinfo b where "
                                    "b.StationID=? and b.tablename<>? order by b.ID"),
                     {node.Id, QStringLiteral("OtdSetPowerTable")}),
        UseEnglish());
}

QList<TParam> AlarmColumns(int kind)
{
    const bool english = UseEnglish();
    return ReadParams(SqlStatement(QStringLiteral("select * from mibp where SORT_INDEX=? and "
                                                  "TABLENAME<>'' and ALARM=1 order by ID"),
                                   {kind}),
                      english, english);
}

bool AlarmColumnExcluded(int kind, const QString& oid)
{
    switch (kind) {
    case 6:
        return InList(oid, {"6.3.1.4", "6.5.1.3", "6.8.1.3", "6.5.1.2"});
    case 7:
        return InList(oid, {"7.5.1.3", "7.8.1.3", "7.5.1.2"});
    case 11:
        // Kind 11 uses a substring test instead of InList, so any oid containing that one is left
        // out too.
        return oid.contains(EOid(QStringLiteral("11.7.1.3")));
    case 9:
        return InList(oid, {"9.3.1.4", "9.8.1.3"});
    default:
        return false;
    }
}

QString ScalarInstance(const QString& oid)
{
    // Only that one oid gets instance .1; every other oid gets .0.
    return oid == EOid(QStringLiteral("3.3.2.2.1.12")) ? QStringLiteral(".1")
                                                       : QStringLiteral(".0");
}

QList<TParam> CommonParameters(const TMainNode& node, int deviceClass)
{
    SqlStatement q;
    // BuildCommonParamSql fills q, and an empty statement means no list is queried.
    BuildCommonParamSql(deviceClass, node, q);
    if (q.isEmpty())
        return {};
    q.text += QStringLiteral(" order by ID");
    // Both classes list the English labels when a language is set.
    const bool english = UseEnglish();
    return ReadParams(q, english, english);
}

QList<TEnumItem> EnumItems(const QString& oid, bool english)
{
    QList<TEnumItem> out;
    DataSet ds;
    // A failed open gives an empty enumeration.
    if (!ReopenDataSet(ds,
                       SqlStatement(QStringLiteral("select numvalue, meaning, meaninge from "
                                                   "MibpropertyTb where oid=? order by numvalue"),
                                    {oid}),
                       false))
        return out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << TEnumItem{ds.Text(english ? QStringLiteral("meaninge") : QStringLiteral("meaning")),
                         ds.Int(QStringLiteral("numvalue"))};
    return out;
}

std::optional<int> DivisorOf(const QString& oid)
{
    DataSet ds;
    if (!ReopenDataSet(
            ds,
            SqlStatement(QStringLiteral("select divisionvalue from Mibnote where Oid=?"), {oid}),
            false) ||
        ds.IsEmpty() || ds.IsNull(QStringLiteral("divisionvalue")))
        return std::nullopt;
    int d = ds.Int(QStringLiteral("divisionvalue"));
    // Values below 1 are refused.
    if (d < 1)
        return std::nullopt;
    // Every digit above the last must be zero. 100 passes (100, then 10), 1 passes without
    // entering the loop, and 20 fails at 2.
    for (int p = d; p > 1; p /= 10)
        if (p % 10 != 0)
            return std::nullopt;
    return d;
}

QString NoteAnnotation(const QString& oid, bool english)
{
    DataSet ds;
    if (!ReopenDataSet(ds,
                       SqlStatement(QStringLiteral("select annotation, annotatione from Mibnote "
                                                   "where Oid=?"),
                                    {oid}),
                       false))
        return {};
    return ds.Text(english ? QStringLiteral("annotatione") : QStringLiteral("annotation"));
}

QList<TModuleColumns> GroupColumns(const QList<TModuleInfo>& modules, const QList<TParam>& columns,
                                   const std::function<bool(const QString&)>& excluded)
{
    QList<TModuleColumns> out;
    for (const TModuleInfo& m : modules) {
        // Each module gets a group even when no column fits, so the result has one entry per
        // module, in the same order.
        TModuleColumns group{m, {}};
        // c is a copy, so setting ModuleIndex leaves columns untouched, and a column shared by two
        // modules of one table gets each module's own index.
        for (TParam c : columns) {
            // Table names are compared without case.
            if (c.TableName.compare(m.TableName, Qt::CaseInsensitive) != 0 || excluded(c.Oid))
                continue;
            c.ModuleIndex = m.Index;
            group.Columns << c;
        }
        out << group;
    }
    return out;
}

} // namespace settings
