#include "core/alarm/keybound.h"

namespace {

// A piece of condition and the operator that joins it at its top level, so
// it is parenthesised only where the surrounding operator needs it.
struct Term
{
    enum Join { Single, And, Or } Top = Single;
    SqlStatement Sql;

    void Add(const QString& text) { Sql.text += text; }
    void Bind(const QString& text, const QVariant& value)
    {
        Sql.text += text;
        Sql.params << value;
    }
    // term as an operand of the operator within.
    void Add(const Term& term, Join within)
    {
        const bool wrap = term.Top != Single && term.Top != within;
        Sql.text += wrap ? u'(' + term.Sql.text + u')' : term.Sql.text;
        Sql.params += term.Sql.params;
    }
};

// The rows after key[i...] among those equal to the key before i.
Term After(const std::vector<TKeyColumn>& key, std::size_t i, bool descending)
{
    const TKeyColumn& k = key[i];
    const QString& c = k.Column;
    const QString gt = descending ? QStringLiteral(" < ?") : QStringLiteral(" > ?");
    const bool last = i + 1 == key.size();
    Term t;
    if (k.Bounded && k.RangeGiven) {
        // The range says "c >= value": what is left is "c > value or the
        // rest after the key", nothing when the key ends here.
        if (last)
            return t;
        t.Top = Term::Or;
        t.Bind(c + gt, k.Value);
        t.Add(QStringLiteral(" OR "));
        t.Add(After(key, i + 1, descending), Term::Or);
        return t;
    }
    if (k.Bounded) {
        t.Bind(c + (descending ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?")), k.Value);
        if (last)
            return t;
        t.Top = Term::And;
        t.Bind(QStringLiteral(" AND (") + c + gt, k.Value);
        t.Add(QStringLiteral(" OR "));
        t.Add(After(key, i + 1, descending), Term::Or);
        t.Add(QStringLiteral(")"));
        return t;
    }
    if (k.Value.isNull()) {
        // Nulls come first in ascending order: every other value is after.
        if (last) {
            t.Add(descending ? QStringLiteral("1 = 0") : c + QStringLiteral(" IS NOT NULL"));
            return t;
        }
        t.Top = descending ? Term::And : Term::Or;
        t.Add(c +
              (descending ? QStringLiteral(" IS NULL AND ") : QStringLiteral(" IS NOT NULL OR ")));
        t.Add(After(key, i + 1, descending), t.Top);
        return t;
    }
    t.Bind(c + gt, k.Value);
    if (k.Nullable && descending) {
        t.Top = Term::Or;
        t.Add(QStringLiteral(" OR ") + c + QStringLiteral(" IS NULL"));
    }
    if (last)
        return t;
    t.Top = Term::Or;
    t.Bind(QStringLiteral(" OR (") + c + QStringLiteral(" = ? AND "), k.Value);
    t.Add(After(key, i + 1, descending), Term::And);
    t.Add(QStringLiteral(")"));
    return t;
}

} // namespace

SqlStatement AfterKeyCondition(const std::vector<TKeyColumn>& key, bool descending)
{
    if (key.empty())
        return {};
    const Term t = After(key, 0, descending);
    if (t.Sql.text.isEmpty())
        return {};
    return SqlStatement(QStringLiteral(" AND ") +
                            (t.Top == Term::Or ? u'(' + t.Sql.text + u')' : t.Sql.text),
                        t.Sql.params);
}
