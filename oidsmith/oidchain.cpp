#include "oidsmith/oidchain.h"

#include "oidsmith/mibfile.h"

#include <QSet>

bool IsNumericBase(const QString& base)
{
    return base == QLatin1String("@integer") || base == QLatin1String("@gauge") ||
           base == QLatin1String("@counter");
}

toidchain BuildChain(const tmibfile& mib, const tmibentry& start)
{
    toidchain chain;
    QSet<const tmibentry*> seen;
    const tmibentry* current = &start;
    while (current != nullptr) {
        chain.entries.append(current);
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
        if (seen.contains(next)) {
            chain.cycle = true;
            break;
        }
        current = next;
    }
    QString oid = QStringLiteral("1");
    for (qsizetype i = chain.entries.size() - 1; i >= 0; --i) {
        const QList<toidpart>& parts = chain.entries.at(i)->OidParts;
        for (qsizetype p = 1; p < parts.size(); ++p)
            oid += QLatin1Char('.') + QString::number(parts.at(p).number);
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
