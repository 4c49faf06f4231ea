/*
 * Walks an object up through its OID parents in a parsed MIB reader and turns the walk into a
 * dotted OID and a readable chain. When a tnamescope is given, each parent name is looked up by
 * module. The scope is filled with AddModule in the reader's order, and Finish must run before
 * Parent, because Parent reads the duplicate-name map that Finish builds. BuildChain stops at a
 * name that is no entry, at an entry without OID parts, or at a repeated entry. tchainbuilder
 * reuses the chain of the last parent, so siblings only add their own arcs. LookThroughConventions
 * follows a SYNTAX through type names until a base or a keyword decides.
 */
#include "oidsmith/oidchain.h"

#include "oidsmith/mibfile.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

bool IsNumericBase(const std::string& base)
{
    // The comparisons are exact and case-sensitive, so "@Integer" is not numeric.
    return base == "@integer" || base == "@gauge" || base == "@counter";
}

namespace {

// Appends "." and the decimal arc without a temporary string.
void AppendArc(std::string& oid, std::int64_t number)
{
    // 24 bytes hold the 20 digits of the largest uint64, a sign and the dot.
    char digits[24];
    char* end = digits + sizeof digits;
    char* put = end;
    const bool negative = number < 0;
    // Negating in unsigned arithmetic gives the magnitude even for the most negative int64, where
    // -number would overflow. For example, -5 gives value 5 and appends ".-5".
    std::uint64_t value = negative ? 0 - std::uint64_t(number) : std::uint64_t(number);
    // A do-while writes "0" for zero.
    do {
        *--put = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (negative)
        *--put = '-';
    *--put = '.';
    oid.append(put, size_t(end - put));
}

// Chains are a dozen entries long: a cycle is looked for in the chain
// itself, and only a very long one (a damaged file) gets a set.
constexpr size_t ShortChain = 64;

} // namespace

void tnamescope::AddModule(const std::string& name, const std::string& importedAs, int firstEntry,
                           std::ptrdiff_t firstImport)
{
    // SpanOf binary-searches firstEntry, so modules must be added with ascending entry starts.
    FModules.push_back(tspan{name, importedAs, firstEntry, firstImport});
}

void tnamescope::Finish(const tmibfile& mib)
{
    // For each later entry of an exact spelling, the first index goes to the front of its list.
    // For example, "foo" at entries 3 and 40 gives {3, 40}. The map keys view the first entry's
    // EntryName, so the reader's entries must stay in place while the scope is used.
    FDefinedTwice.clear();
    for (int i = 0; i < mib.EntryCount(); ++i) {
        const std::string& name = mib.EntryAt(i)->EntryName;
        const int first = mib.IndexOfEntryExact(name);
        if (first == i)
            continue;
        std::vector<int>& all = FDefinedTwice[mib.EntryAt(first)->EntryName];
        if (all.empty())
            all.push_back(first);
        all.push_back(i);
    }
}

size_t tnamescope::SpanOf(int entry) const
{
    const auto after =
        std::upper_bound(FModules.begin(), FModules.end(), entry,
                         [](int index, const tspan& span) { return index < span.firstEntry; });
    // upper_bound finds the first module starting after the entry, and the module before it holds
    // the entry. An entry before every start yields FModules.size(), which Parent treats as no
    // module. For example, with starts 0, 100 and 250, entry 120 gets span 1.
    return after == FModules.begin() ? FModules.size() : size_t(after - FModules.begin()) - 1;
}

int tnamescope::DefinedIn(const std::vector<int>& entries, size_t span, const tmibfile& mib,
                          const std::string& name, int except) const
{
    const int first = FModules[span].firstEntry;
    // The last module's span runs to the reader's end.
    const int end = span + 1 < FModules.size() ? FModules[span + 1].firstEntry : mib.EntryCount();
    // Only an exact spelling inside the span counts, and never the asking entry itself.
    for (const int index : entries)
        if (index >= first && index < end && index != except &&
            mib.EntryAt(index)->EntryName == name)
            return index;
    return -1;
}

int tnamescope::Parent(const tmibfile& mib, int child) const
{
    const tmibentry* entry = mib.EntryAt(child);
    if (entry == nullptr || entry->OidParts.empty())
        return -1;
    const std::string& name = entry->OidParts.front().name;
    // A name defined once resolves the same everywhere, so the module search is skipped for it.
    const int anywhere = mib.IndexOfEntry(name);
    const auto twice = FDefinedTwice.find(name);
    if (twice == FDefinedTwice.end())
        return anywhere;
    const size_t span = SpanOf(child);
    if (span >= FModules.size())
        return anywhere;
    // The module's own definition (an entry is never its own parent).
    if (const int own = DefinedIn(twice->second, span, mib, name, child); own >= 0)
        return own;
    // The module that its IMPORTS name for it.
    const std::ptrdiff_t firstLine = FModules[span].firstImport;
    const std::ptrdiff_t endLine = span + 1 < FModules.size() ? FModules[span + 1].firstImport
                                                              : std::ptrdiff_t(mib.Imports.size());
    // Import lines are "module:name" text, and only this module's range of lines is searched.
    for (std::ptrdiff_t line = firstLine; line < endLine; ++line) {
        const std::string_view text = mib.Imports[size_t(line)];
        const size_t colon = text.find(':');
        if (colon == std::string_view::npos || text.substr(colon + 1) != name)
            continue;
        const std::string_view from = text.substr(0, colon);
        for (size_t other = 0; other < FModules.size(); ++other) {
            // The import's module is matched, without case, against either a module's own name or
            // the name its importer used.
            if (other == span || !(EqualsNoCase(FModules[other].importedAs, from) ||
                                   EqualsNoCase(FModules[other].name, from)))
                continue;
            if (const int imported = DefinedIn(twice->second, other, mib, name, child);
                imported >= 0)
                return imported;
        }
        // Only the first import line naming the parent is used: if its module does not define the
        // name, the search falls back to anywhere.
        break;
    }
    return anywhere;
}

toidchain BuildChain(const tmibfile& mib, int startIndex, const tnamescope* scope)
{
    toidchain chain;
    const tmibentry* start = mib.EntryAt(startIndex);
    if (start == nullptr)
        return chain;
    chain.entries.reserve(16);
    std::unordered_set<const tmibentry*> seen;
    const tmibentry* current = start;
    int currentIndex = startIndex;
    while (current != nullptr) {
        chain.entries.push_back(current);
        // Below 64 entries the cycle check scans the chain. At exactly 64 the set is seeded with
        // every entry so far, and after that each new entry is added to it.
        if (chain.entries.size() == ShortChain)
            seen.insert(chain.entries.cbegin(), chain.entries.cend());
        else if (chain.entries.size() > ShortChain)
            seen.insert(current);
        if (current->OidParts.empty())
            break;
        const std::string& first = current->OidParts.front().name;
        // This is overwritten at each step, so it ends as the first component of the last entry
        // that has parts.
        chain.stopName = first;
        if (EqualsNoCase(first, "iso"))
            chain.reachesRoot = true;
        const int parent =
            scope != nullptr ? scope->Parent(mib, currentIndex) : mib.IndexOfEntry(first);
        if (parent < 0)
            break;
        const tmibentry* next = mib.EntryAt(parent);
        const bool again = chain.entries.size() < ShortChain
                               ? std::find(chain.entries.cbegin(), chain.entries.cend(), next) !=
                                     chain.entries.cend()
                               : seen.count(next) != 0;
        if (again) {
            chain.cycle = true;
            break;
        }
        current = next;
        currentIndex = parent;
    }
    std::string& oid = chain.oid;
    oid.reserve(64);
    // The OID starts with "1", then adds the arcs of each entry from the root down. Each entry's
    // first component names its parent and adds no arc. For example, parts (p, 4, 2) add ".4.2".
    oid += '1';
    // i-- > 0 counts down to 0 without unsigned wrap-around.
    for (size_t i = chain.entries.size(); i-- > 0;) {
        const std::vector<toidpart>& parts = chain.entries[i]->OidParts;
        for (size_t p = 1; p < parts.size(); ++p)
            AppendArc(oid, parts[p].number);
    }
    return chain;
}

toidchain tchainbuilder::Build(int startIndex)
{
    const tmibentry* startEntry = FMib.EntryAt(startIndex);
    // Without OID parts there is no parent to share, so the full walk handles the entry.
    if (startEntry == nullptr || startEntry->OidParts.empty())
        return BuildChain(FMib, startIndex, FScope);
    const tmibentry& start = *startEntry;
    const std::string& first = start.OidParts.front().name;
    const int index =
        FScope != nullptr ? FScope->Parent(FMib, startIndex) : FMib.IndexOfEntry(first);
    const tmibentry* parent = index < 0 ? nullptr : FMib.EntryAt(index);
    // An entry that is its own parent goes through BuildChain, which reports the cycle.
    if (parent == nullptr || parent == &start)
        return BuildChain(FMib, startIndex, FScope);
    // The cached chain is rebuilt only when the parent index changes, as when moving from one
    // table's columns to the next.
    if (index != FParent) {
        FParentChain = BuildChain(FMib, index, FScope);
        FParent = index;
    }
    // A chain that would reach ShortChain is rebuilt in full, so its cycle check is the same one
    // BuildChain makes.
    const toidchain& up = FParentChain;
    // The walk from the object is the parent's walk unless the object comes
    // round again in it (then the cycle is found at another place).
    if (up.entries.size() + 1 >= ShortChain ||
        std::find(up.entries.cbegin(), up.entries.cend(), &start) != up.entries.cend())
        return BuildChain(FMib, startIndex, FScope);
    toidchain chain;
    chain.entries.reserve(up.entries.size() + 1);
    chain.entries.push_back(&start);
    chain.entries.insert(chain.entries.end(), up.entries.cbegin(), up.entries.cend());
    // The object's own first component counts as well as the parent chain's.
    chain.reachesRoot = up.reachesRoot || EqualsNoCase(first, "iso");
    chain.cycle = up.cycle;
    // A parent without OID parts ends the walk before naming a stop.
    chain.stopName = parent->OidParts.empty() ? first : up.stopName;
    chain.oid.reserve(up.oid.size() + 8 * start.OidParts.size());
    // The parent's OID already holds "1" and every arc above the object, so only the object's own
    // arcs follow.
    chain.oid = up.oid;
    for (size_t p = 1; p < start.OidParts.size(); ++p)
        AppendArc(chain.oid, start.OidParts[p].number);
    return chain;
}

std::string ChainText(const toidchain& chain)
{
    std::string text;
    // The root comes first and every entry ends with an arrow. For example, entry a with parts (b,
    // 3) gives "a(b,3) -> ".
    for (size_t i = chain.entries.size(); i-- > 0;) {
        const tmibentry* entry = chain.entries[i];
        text += entry->EntryName;
        text += '(';
        for (size_t p = 0; p < entry->OidParts.size(); ++p) {
            if (p > 0)
                text += ',';
            text += entry->OidParts[p].name;
        }
        text += ") -> ";
    }
    return text;
}

tnumericsyntax LookThroughConventions(const tmibfile& mib, const tmibentry& entry)
{
    tnumericsyntax result;
    std::string value = entry.Clause("SYNTAX");
    // Type chains are a few names long: the names met are kept in a list.
    std::vector<int> seen;
    while (!value.empty()) {
        // A value starting with '@' is a base type that ends the look-through.
        if (value[0] == '@') {
            result.numeric = IsNumericBase(value);
            break;
        }
        const int index = mib.IndexOfType(value);
        if (index < 0)
            break;
        // Type indexes met before are kept in seen, so a loop of type names ends here instead of
        // running forever.
        if (std::find(seen.cbegin(), seen.cend(), index) != seen.cend())
            break; // a cycle of type names is no number
        seen.push_back(index);
        const tasntype* type = mib.TypeAt(index);
        if (type->ConventionSyntax.empty()) {
            // A type without a convention syntax is followed through its base type.
            value = type->BaseType;
            continue;
        }
        const std::string& word = type->ConventionSyntax;
        // The nine integer type words (INTEGER, Counter64, Gauge32, ...).
        const int keyword = LookupKeyword(word);
        if (keyword == mibkw::kInteger) {
            result.numeric = true;
            // Only the word Counter64, compared without case, sets counter64. Other integer words
            // such as Gauge32 leave it false.
            result.counter64 = EqualsNoCase(word, "Counter64");
            break;
        }
        if (keyword != 0)
            break;    // OCTET, OBJECT, BIT and the other non-numeric keywords
        value = word; // another convention or type, such as IpAddress
    }
    return result;
}
