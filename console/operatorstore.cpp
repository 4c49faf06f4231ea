/*
 * Reads and writes operators in sp_Ope, with their rights rows in sp_Pow. Reads join the two
 * tables over live rows (Del = 0) and copy each row into a TFRecNode. Writes check the entry, hash
 * the password and run their statements in one transaction, where any statement that does not run
 * throws so that nothing is kept. Deleting only marks the row with Del = 1.
 */
#include "console/operatorstore.h"

#include "console/passwordhash.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "core/db/transaction.h"

namespace {

// The inner join leaves out an operator without a rights row. The query ends in its where clause
// so that callers can append " and ..." conditions.
const QString JoinSelect = QStringLiteral(
    "select sp_Ope.OpeId as OpeId, sp_Ope.OpeName as OpeName, sp_Ope.OpePwd as OpePwd, "
    "sp_Ope.OpeTrueName as OpeTrueName, sp_Ope.OpeLink as OpeLink, "
    "sp_Pow.IsManager as IsManager, sp_Pow.PowString as PowString "
    "from sp_Ope inner join sp_Pow on sp_Ope.OpeId = sp_Pow.OpeId where sp_Ope.Del = 0");

bool ReadRows(const SqlStatement& statement, std::vector<TFRecNode>& rows)
{
    DataSet ds;
    // When the open fails, rows is left as the caller gave it; it is cleared only once the query
    // has run.
    if (!ReopenDataSet(ds, statement, false))
        return false;
    rows.clear();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        TFRecNode r;
        r.OpeId = ds.Int(QStringLiteral("OpeId"));
        r.OpeName = ds.Text(QStringLiteral("OpeName"));
        r.OpePwd = ds.Text(QStringLiteral("OpePwd"));
        r.OpeTrueName = ds.Text(QStringLiteral("OpeTrueName"));
        r.OpeLink = ds.Text(QStringLiteral("OpeLink"));
        r.IsManager = ds.Int(QStringLiteral("IsManager"));
        r.PowString = ds.Text(QStringLiteral("PowString"));
        rows.push_back(std::move(r));
    }
    return true;
}

bool HasControlCharacter(const QString& text)
{
    // Control characters and the Unicode line and paragraph separators are refused in every field.
    for (QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    return false;
}

// A statement of a transaction that did not run (a lost connection gives
// false rather than an exception).
void Must(bool ok)
{
    // Turns a false result into a DbError, so the throw ends the transaction with nothing kept.
    if (!ok)
        throw DbError(QStringLiteral("the statement did not run"));
}

bool Fits(const QString& text, int limit)
{
    // size counts UTF-16 code units, so a character outside the Basic Multilingual Plane counts as
    // two against the limit.
    return text.size() <= limit && !HasControlCharacter(text);
}

struct OperatorEntry
{
    QString Name, TrueName, Password, Link;
};

// Checks and hashes the entry, then runs write's statements in one
// transaction on the station connection; false (nothing kept) when the
// entry is refused, the connection is missing or a statement fails.
template <class Write> bool WriteOperator(const OperatorEntry& entry, Write write)
{
    // The checks repeat the forms' own, so a caller that skips the forms is held to the same
    // limits; with no connection nothing is hashed.
    if (!OperatorEntryValid(entry.Name, entry.TrueName, entry.Password, entry.Link) || !DMConnect)
        return false;
    const QString hash = HashPassword(entry.Password);
    // An empty hash is taken as a hashing failure and nothing is written.
    if (hash.isEmpty())
        return false;
    return RunInTransaction([&](TDbConnection& conn, TQuery& query) { write(conn, query, hash); });
}

} // namespace

bool ReadLiveOperators(std::vector<TFRecNode>& rows)
{
    return ReadRows(JoinSelect + QStringLiteral(" order by sp_Ope.OpeId"), rows);
}

bool ReadNonManagerOperators(std::vector<TFRecNode>& rows)
{
    return ReadRows(JoinSelect + QStringLiteral(" and sp_Pow.IsManager = 0 order by sp_Ope.OpeId"),
                    rows);
}

bool SearchOperators(const OperatorCriteria& criteria, std::vector<TFRecNode>& rows)
{
    SqlStatement st(JoinSelect);
    if (criteria.ByName) {
        st.text += QStringLiteral(" and sp_Ope.OpeName = ?");
        // Name and true name must match exactly after trimming; the contact goes untrimmed into
        // the dialect's contains condition.
        st.params << criteria.Name.trimmed();
    }
    if (criteria.ByTrueName) {
        st.text += QStringLiteral(" and sp_Ope.OpeTrueName = ?");
        st.params << criteria.TrueName.trimmed();
    }
    if (criteria.ByLink) {
        st.text += QStringLiteral(" and ") +
                   SqlDialect::ContainsCondition(QStringLiteral("sp_Ope.OpeLink"));
        st.params << criteria.Link;
    }
    st.text += QStringLiteral(" order by sp_Ope.OpeId");
    return ReadRows(st, rows);
}

std::optional<bool> LiveOperatorExists(const QString& name)
{
    DataSet ds;
    if (!ReopenDataSet(ds,
                       SqlStatement(QStringLiteral("select count(*) as n from sp_Ope "
                                                   "where OpeName = ? and Del = 0"),
                                    {name.trimmed()}),
                       false))
        return std::nullopt;
    // count(*) always yields one row, so n is read without moving the cursor.
    return ds.Int(QStringLiteral("n")) > 0;
}

bool OperatorEntryValid(const QString& name, const QString& trueName, const QString& password,
                        const QString& link)
{
    // The name must not be blank and the password must not be empty; the true name and contact may
    // be empty but must fit their limits.
    return !name.trimmed().isEmpty() && !password.isEmpty() && Fits(name, MaxOpeNameLength) &&
           Fits(trueName, MaxOpeTrueNameLength) && Fits(password, MaxOpePasswordLength) &&
           Fits(link, MaxOpeLinkLength);
}

bool AddOperator(const QString& nameText, const QString& trueNameText, const QString& passwordText,
                 const QString& linkText, bool manager, qint64* newId)
{
    qint64 id = -1;
    // Every field is trimmed before the check and the write, so " bob " is stored as "bob".
    const OperatorEntry entry{nameText.trimmed(), trueNameText.trimmed(), passwordText.trimmed(),
                              linkText.trimmed()};
    const bool ok =
        WriteOperator(entry, [&](TDbConnection& conn, TQuery& query, const QString& hash) {
            // The new OpeId comes back in id and keys the rights row, whose PowString starts
            // empty.
            Must(InsertAndGetId(conn, query,
                                SqlStatement(QStringLiteral("insert into sp_Ope (OpeName, OpePwd, "
                                                            "OpeTrueName, OpeLink, Del) "
                                                            "values (?, ?, ?, ?, 0)"),
                                             {entry.Name, hash, entry.TrueName, entry.Link}),
                                id, true));
            Must(ExcuteQuery(
                conn, query,
                SqlStatement(QStringLiteral("insert into sp_Pow (OpeId, IsManager, PowString) "
                                            "values (?, ?, ?)"),
                             {id, manager ? 1 : 0, QString()}),
                true));
        });
    // newId is set only on success; on failure the caller's value stays as it was.
    if (ok && newId)
        *newId = id;
    return ok;
}

bool ModifyOperator(const TFRecNode& record, const QString& trueNameText,
                    const QString& passwordText, const QString& linkText, bool manager)
{
    // The name comes from the record, so the update writes the same name back.
    const OperatorEntry entry{record.OpeName.trimmed(), trueNameText.trimmed(),
                              passwordText.trimmed(), linkText.trimmed()};
    return WriteOperator(entry, [&](TDbConnection& conn, TQuery& query, const QString& hash) {
        Must(ExcuteQuery(
            conn, query,
            SqlStatement(QStringLiteral("update sp_Ope set OpeName = ?, OpeTrueName = ?, "
                                        "OpePwd = ?, OpeLink = ? where OpeId = ?"),
                         {entry.Name, entry.TrueName, hash, entry.Link, record.OpeId}),
            true));
        // No row updated (the operator's row is gone) counts as a failure and undoes the
        // transaction.
        Must(query.RowsAffected() != 0);
        const int role = manager ? 1 : 0;
        // The rights row is updated only when the role changes.
        if (role != record.IsManager)
            Must(ExcuteQuery(conn, query,
                             SqlStatement(QStringLiteral("update sp_Pow set IsManager = ? "
                                                         "where OpeId = ?"),
                                          {role, record.OpeId}),
                             true));
    });
}

bool DeleteOperator(int opeId)
{
    TQuery query;
    // A single statement, so it runs without a transaction; any std::exception it throws becomes
    // false.
    try {
        return ExcuteQuery(query,
                           SqlStatement(QStringLiteral("update sp_Ope set Del = 1 where OpeId = ?"),
                                        {opeId}),
                           true) &&
               query.RowsAffected() != 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool UpdateRightsString(int opeId, const QString& rights)
{
    TQuery query;
    // No row updated (the rights row went meanwhile) is no success either.
    return ExcuteQuery(
               query,
               SqlStatement(QStringLiteral("update sp_Pow set PowString = ? where OpeId = ?"),
                            {rights, opeId}),
               false) &&
           query.RowsAffected() > 0;
}
