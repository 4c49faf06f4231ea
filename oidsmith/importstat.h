#pragma once

// Statistics of one MIB import and the report written from them.

#include "oidsmith/nocasekey.h"
#include "oidsmith/text.h"

// An ordered list of name=value lines, one per name: setting a name again
// replaces its value in place. Names compare without regard to case.
class tnamevaluelist
{
public:
    void SetValue(const std::string& name, const std::string& value);
    std::string Value(const std::string& name) const; // empty when the name is absent
    bool Contains(const std::string& name) const;
    int Count() const { return int(FCount); }
    const std::string& NameAt(int index) const { return Line(index).first; }
    const std::string& ValueAt(int index) const { return Line(index).second; }
    tstrings Lines() const; // "name=value"
    void Clear();

private:
    const tnamevalue& Line(int index) const;
    // The slot holding the name's line, or the empty slot where it would go.
    size_t Slot(std::string_view name) const;
    void Grow();

    // Lines past FCount are left from before a Clear: their strings keep
    // their buffers for the next import's lines.
    std::vector<tnamevalue> FLines;
    size_t FCount = 0;
    // Open addressing over the lines without regard to case: line + 1, 0
    // when empty; a power of two, at most half full.
    std::vector<int> FSlots;
};

class timportstat
{
public:
    std::string SourceFile;
    tnamevaluelist IncludedModules; // module -> "1"
    tnamevaluelist ImportedOids;    // object -> OID (or "OBJECT-TYPE")
    tnamevaluelist UnresolvedOids;  // object -> where the chain stopped + "." + OID so far
    tnamevaluelist MissingTypes;    // type name -> type name
    tnamevaluelist UsefulOids;      // display path -> OID of each library entry made

    void Clear();
    void AddModule(const std::string& moduleName);
    void AddOid(const std::string& name, const std::string& value, tnamevaluelist& list);
    // Appends the report's lines to the list.
    void WriteReport(tstrings& lines) const;
};
