#pragma once

// What the import reads from the parsed modules about one object: the walk
// up its OID parents, and whether its SYNTAX really is a number.

#include "oidsmith/text.h"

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

toidchain BuildChain(const tmibfile& mib, const tmibentry& start);

// BuildChain for object after object, keeping the chain of the last
// object's parent: the columns of a table and the scalars of a group share
// it, and the walk up is most of an entry's making. The reader's entries
// must stay as they are while it is used.
class tchainbuilder
{
public:
    explicit tchainbuilder(const tmibfile& mib) : FMib(mib) {}
    toidchain Build(const tmibentry& start);

private:
    const tmibfile& FMib;
    const tmibentry* FParent = nullptr;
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
