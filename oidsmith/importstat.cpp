#include "oidsmith/importstat.h"

void tnamevaluelist::SetValue(const std::string& name, const std::string& value)
{
    const auto it = FIndex.find(std::string_view(name));
    if (it != FIndex.end()) {
        FLines[size_t(it->second)].second = value;
        return;
    }
    FIndex.emplace(name, int(FLines.size()));
    FLines.emplace_back(name, value);
}

std::string tnamevaluelist::Value(const std::string& name) const
{
    const auto it = FIndex.find(std::string_view(name));
    return it == FIndex.end() ? std::string() : FLines[size_t(it->second)].second;
}

bool tnamevaluelist::Contains(const std::string& name) const
{
    return FIndex.find(std::string_view(name)) != FIndex.end();
}

tstrings tnamevaluelist::Lines() const
{
    tstrings lines;
    lines.reserve(FLines.size());
    for (const auto& [name, value] : FLines) {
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
    FLines.clear();
    FIndex.clear();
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
