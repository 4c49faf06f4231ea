#include "oidsmith/oidchain.h"

#include "oidsmith/mibfile.h"

#include <QSet>

bool IsNumericBase(const QString& base)
{
    return base == QLatin1String("@integer") || base == QLatin1String("@gauge") ||
           base == QLatin1String("@counter");
}

namespace {

// Appends "." and the decimal arc without a temporary string.
void AppendArc(QString& oid, qint64 number)
{
    char digits[24];
    char* end = digits + sizeof digits;
    char* put = end;
    const bool negative = number < 0;
    quint64 value = negative ? 0 - quint64(number) : quint64(number);
    do {
        *--put = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (negative)
        *--put = '-';
    *--put = '.';
    oid.append(QLatin1StringView(put, end - put));
}

} // namespace

toidchain BuildChain(const tmibfile& mib, const tmibentry& start)
{
    toidchain chain;
    chain.entries.reserve(16);
    // Chains are a dozen entries long: a cycle is looked for in the chain
    // itself, and only a very long one (a damaged file) gets a set.
    constexpr qsizetype ShortChain = 64;
    QSet<const tmibentry*> seen;
    const tmibentry* current = &start;
    while (current != nullptr) {
        chain.entries.append(current);
        if (chain.entries.size() == ShortChain)
            seen = QSet<const tmibentry*>(chain.entries.cbegin(), chain.entries.cend());
        else if (chain.entries.size() > ShortChain)
            seen.insert(current);
        if (current->OidParts.isEmpty())
            break;
        const QString& first = current->OidParts.first().name;
        chain.stopName = first;
        if (first.compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0)
            chain.reachesRoot = true;
        const int parent = mib.IndexOfEntry(first);
        if (parent < 0)
            break;
        const tmibentry* next = mib.EntryAt(parent);
        const bool again =
            chain.entries.size() < ShortChain ? chain.entries.contains(next) : seen.contains(next);
        if (again) {
            chain.cycle = true;
            break;
        }
        current = next;
    }
    QString oid = QStringLiteral("1");
    oid.reserve(64);
    for (qsizetype i = chain.entries.size() - 1; i >= 0; --i) {
        const QList<toidpart>& parts = chain.entries.at(i)->OidParts;
        for (qsizetype p = 1; p < parts.size(); ++p)
            AppendArc(oid, parts.at(p).number);
    }
    chain.oid = oid;
    return chain;
}

QString ChainText(const toidchain& chain)
{
    QString text;
    for (qsizetype i = chain.entries.size() - 1; i >= 0; --i) {
        const tmibentry* entry = chain.entries.at(i);
        QStringList names;
        for (const toidpart& part : entry->OidParts)
            names.append(part.name);
        text += entry->EntryName + QLatin1Char('(') + names.join(QLatin1Char(',')) +
                QStringLiteral(") -> ");
    }
    return text;
}

tnumericsyntax LookThroughConventions(const tmibfile& mib, const tmibentry& entry)
{
    tnumericsyntax result;
    QString value = entry.Clause(QStringLiteral("SYNTAX"));
    QSet<int> seen;
    while (!value.isEmpty()) {
        if (value.startsWith(QLatin1Char('@'))) {
            result.numeric = IsNumericBase(value);
            break;
        }
        const int index = mib.IndexOfType(value);
        if (index < 0)
            break;
        if (seen.contains(index))
            break; // a cycle of type names is no number
        seen.insert(index);
        const tasntype* type = mib.TypeAt(index);
        if (type->ConventionSyntax.isEmpty()) {
            value = type->BaseType;
            continue;
        }
        const QString word = type->ConventionSyntax;
        // The nine integer type words (INTEGER, Counter64, Gauge32, ...).
        if (LookupKeyword(word) == mibkw::kInteger) {
            result.numeric = true;
            result.counter64 = word.compare(QLatin1String("Counter64"), Qt::CaseInsensitive) == 0;
            break;
        }
        if (LookupKeyword(word) != 0)
            break;    // OCTET, OBJECT, BIT and the other non-numeric keywords
        value = word; // another convention or type, such as IpAddress
    }
    return result;
}
