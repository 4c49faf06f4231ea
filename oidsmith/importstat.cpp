/*
 * Keeps name=value lists in insertion order, with an open-addressing table over them for
 * case-blind look-up, and reports one import from five such lists. FLines holds the lines; FSlots
 * holds line + 1 per used slot. SetValue grows the table before each insert so it stays at most
 * half full; Clear empties both but keeps their memory for the next import.
 */
#include "oidsmith/importstat.h"

#include <algorithm>
#include <stdexcept>

const tnamevalue& tnamevaluelist::Line(int index) const
{
    if (index < 0 || size_t(index) >= FCount)
        throw std::out_of_range("tnamevaluelist: no line " + std::to_string(index));
    return FLines[size_t(index)];
}

size_t tnamevaluelist::Slot(std::string_view name) const
{
    // The mask needs FSlots non-empty and a power of two: callers reach Slot only after Grow or an
    // empty check. The probe ends because at least half the slots are empty.
    const size_t mask = FSlots.size() - 1;
    size_t slot = tnocasehash()(name) & mask;
    while (FSlots[slot] != 0 && !EqualsNoCase(FLines[size_t(FSlots[slot] - 1)].first, name))
        slot = (slot + 1) & mask;
    return slot;
}

void tnamevaluelist::Grow()
{
    // At least 64 slots, doubling keeps a power of two; names are unique, so each re-inserted line
    // lands in its own empty slot.
    FSlots.assign(std::max<size_t>(64, FSlots.size() * 2), 0);
    for (size_t line = 0; line < FCount; ++line)
        FSlots[Slot(FLines[line].first)] = int(line + 1);
}

void tnamevaluelist::SetValue(const std::string& name, const std::string& value)
{
    // With 64 slots the grow comes at FCount 32: 2 × 33 = 66 > 64 gives 128 slots. It runs even
    // when the name is already present.
    if (2 * (FCount + 1) > FSlots.size())
        Grow();
    const size_t slot = Slot(name);
    if (FSlots[slot] != 0) {
        FLines[size_t(FSlots[slot] - 1)].second = value;
        return;
    }
    // A line left past FCount by Clear is overwritten, reusing its string buffers.
    if (FCount < FLines.size()) {
        FLines[FCount].first = name;
        FLines[FCount].second = value;
    } else {
        FLines.emplace_back(name, value);
    }
    FSlots[slot] = int(++FCount);
}

std::string tnamevaluelist::Value(const std::string& name) const
{
    // Without slots the mask would be size − 1 wrapped round, so an empty list answers first.
    if (FSlots.empty())
        return std::string();
    const int line = FSlots[Slot(name)];
    return line == 0 ? std::string() : FLines[size_t(line - 1)].second;
}

bool tnamevaluelist::Contains(const std::string& name) const
{
    return !FSlots.empty() && FSlots[Slot(name)] != 0;
}

tstrings tnamevaluelist::Lines() const
{
    tstrings lines;
    lines.reserve(FCount);
    for (size_t i = 0; i < FCount; ++i) {
        const auto& [name, value] = FLines[i];
        std::string line;
        line.reserve(name.size() + 1 + value.size());
        line += name;
        line += '=';
        line += value;
        lines.push_back(std::move(line));
    }
    return lines;
}

void tnamevaluelist::Clear()
{
    FCount = 0;
    // The slot count is kept, so later inserts need no early Grow.
    std::fill(FSlots.begin(), FSlots.end(), 0);
}

void timportstat::Clear()
{
    IncludedModules.Clear();
    ImportedOids.Clear();
    UnresolvedOids.Clear();
    MissingTypes.Clear();
    UsefulOids.Clear();
}

void timportstat::AddModule(const std::string& moduleName)
{
    IncludedModules.SetValue(moduleName, "1");
}

void timportstat::AddOid(const std::string& name, const std::string& value, tnamevaluelist& list)
{
    list.SetValue(name, value);
}

namespace {

void AppendDetails(tstrings& lines, const tnamevaluelist& list)
{
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back("  - " + list.NameAt(i) + " -> " + list.ValueAt(i));
}

} // namespace

void timportstat::WriteReport(tstrings& lines) const
{
    const std::string included = std::to_string(IncludedModules.Count());
    const int imported = ImportedOids.Count();
    const int unresolved = UnresolvedOids.Count();

    lines.emplace_back();
    lines.push_back("Report for " + SourceFile + ":");
    lines.push_back("Sucessfully included files: " + included + " of " + included);
    // The total is imported plus unresolved; missing types are not counted in it.
    lines.push_back("Sucessfully imported OIDs: " + std::to_string(imported) + " of " +
                    std::to_string(imported + unresolved));
    if (unresolved != 0) {
        lines.push_back("OIDs that could not be completely resolved: " +
                        std::to_string(unresolved));
        AppendDetails(lines, UnresolvedOids);
    }
    if (MissingTypes.Count() != 0) {
        lines.push_back("OIDs that could not be found at all: " +
                        std::to_string(MissingTypes.Count()));
        AppendDetails(lines, MissingTypes);
    }
    lines.push_back("OIDs that were useful for Tralvo or Pinlark: " +
                    std::to_string(UsefulOids.Count()));
}
