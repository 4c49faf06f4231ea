#pragma once

// What the import reads from the parsed modules about one object: the walk
// up its OID parents, and whether its SYNTAX really is a number.

#include "oidsmith/text.h"

#include <string_view>
#include <unordered_map>

class tmibentry;
class tmibfile;

// True for the three numeric bases "@integer", "@gauge" and "@counter".
bool IsNumericBase(const std::string& base);

// The walk from an object up its OID parents, as far as they are entries.
struct toidchain
{
    std::vector<const tmibentry*> entries; // the object first, its parents after it
    bool reachesRoot = false;              // one first component is iso
    bool cycle = false;                    // a parent came round again; the walk stopped there
    std::string stopName;                  // first component of the last entry
    std::string oid;                       // "1" and the arcs of every entry, from the root down
};

// Which module of a reader defined each entry, and what each module
// imports from where: a parent named in an OID value is looked up first in
// the module that names it (the entry itself aside), then among the names
// its IMPORTS bring in, in the module named there, and only then among all
// loaded modules (the first definition, as IndexOfEntry finds it). Two
// modules defining one name then each find their own.
class tnamescope
{
public:
    // Modules in the reader's order: the module's own name, the name its
    // importer used for it, and where its entries and import lines start.
    void AddModule(const std::string& name, const std::string& importedAs, int firstEntry,
                   std::ptrdiff_t firstImport);
    // After the last module: notes the names defined more than once, the
    // only ones whose look-up may differ from IndexOfEntry's.
    void Finish(const tmibfile& mib);
    // The entry named by the first OID component of the entry at child; -1.
    int Parent(const tmibfile& mib, int child) const;

private:
    struct tspan
    {
        std::string name;
        std::string importedAs;
        int firstEntry = 0;
        std::ptrdiff_t firstImport = 0;
    };
    std::vector<tspan> FModules;
    std::unordered_map<std::string_view, std::vector<int>> FDefinedTwice; // exact spelling
    size_t SpanOf(int entry) const;
    int DefinedIn(const std::vector<int>& entries, size_t span, const tmibfile& mib,
                  const std::string& name, int except) const;
};

// The chain of the entry at index start; parents as the scope finds them,
// or as IndexOfEntry does without one.
toidchain BuildChain(const tmibfile& mib, int start, const tnamescope* scope = nullptr);

// BuildChain for object after object, keeping the chain of the last
// object's parent: the columns of a table and the scalars of a group share
// it, and the walk up is most of an entry's making. The reader's entries
// must stay as they are while it is used.
class tchainbuilder
{
public:
    explicit tchainbuilder(const tmibfile& mib, const tnamescope* scope = nullptr)
        : FMib(mib), FScope(scope)
    {
    }
    toidchain Build(int start);

private:
    const tmibfile& FMib;
    const tnamescope* FScope;
    int FParent = -1;
    toidchain FParentChain;
};

// Each entry of the chain from the root down: name(components) -> ...
std::string ChainText(const toidchain& chain);

// What a SYNTAX comes to once textual conventions are looked through: the
// reader types every convention not over OCTET STRING as an integer, so the
// convention's own SYNTAX decides whether the object really is a number.
struct tnumericsyntax
{
    bool numeric = false;
    bool counter64 = false; // reached through a convention over Counter64
};

tnumericsyntax LookThroughConventions(const tmibfile& mib, const tmibentry& entry);
