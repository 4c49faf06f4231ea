/*
 * Converts an OID library entry to and from XML, and maps its enum fields to and from their names.
 * SaveToXml fills an element tree, while AppendXml writes the same fifteen fields straight into a
 * text buffer. LoadFromXml reads them back through the Convert functions, which turn empty or
 * unknown text into a default instead of failing. Each name table must list its names in enum
 * order, because an enum value indexes the table and a match returns its position.
 */
#include "oidsmith/oiddata.h"

#include "oidsmith/xmltree.h"

#include <array>

namespace {

constexpr std::array<const char*, 2> ValueModeNames{"vmAbsolute", "vmDiff"};
constexpr std::array<const char*, 2> DataKindNames{"mkDirect", "mkTable"};
constexpr std::array<const char*, 3> UnitTypeNames{"sutBytes", "sutPercent", "sutCustom"};

// Case-insensitive linear search returning the matched position, e.g. "VMDIFF" gives 1 and "foo"
// gives 0 (vmAbsolute).
template <size_t N> int MatchName(const std::array<const char*, N>& names, const std::string& text)
{
    for (size_t i = 0; i < N; ++i)
        if (EqualsNoCase(text, names[i]))
            return int(i);
    return 0; // empty or unknown: the first value
}

std::string YesNo(bool value)
{
    return value ? "yes" : "no";
}

} // namespace

std::string ValueModeText(TValueMode value)
{
    // at() throws std::out_of_range for a value outside the enum, such as a TValueMode cast from
    // 2.
    return std::string(ValueModeNames.at(size_t(value)));
}

std::string DataKindText(TMIBDataKind value)
{
    return std::string(DataKindNames.at(size_t(value)));
}

std::string UnitTypeText(TUnitType value)
{
    return std::string(UnitTypeNames.at(size_t(value)));
}

bool ConvertYesNo(const std::string& text)
{
    // Only "yes" in any case is true; "true", "1" or empty text all give false.
    return EqualsNoCase(text, "yes");
}

std::int64_t ConvertInt64(const std::string& text)
{
    std::int64_t value = 0;
    // A text that does not parse yields 0, the field's default.
    return ParseInt64(text, value) ? value : 0;
}

TValueMode ConvertValueMode(const std::string& text)
{
    return TValueMode(MatchName(ValueModeNames, text));
}

TMIBDataKind ConvertDataKind(const std::string& text)
{
    return TMIBDataKind(MatchName(DataKindNames, text));
}

TUnitType ConvertUnitType(const std::string& text)
{
    return TUnitType(MatchName(UnitTypeNames, text));
}

void Toiddata::SaveToXml(txmlelement& entry) const
{
    entry.AddChild("name", name);
    entry.AddChild("oid", oid);
    entry.AddChild("type", ValueModeText(type));
    entry.AddChild("kind", DataKindText(kind));
    entry.AddChild("unittype", UnitTypeText(unittype));
    entry.AddChild("units", units);
    entry.AddChild("indicator", indicator);
    entry.AddChild("scale", scale);
    entry.AddChild("multiply", YesNo(multiply));
    entry.AddChild("max", std::to_string(max));
    entry.AddChild("usegetnext", YesNo(usegetnext));
    entry.AddChild("is64bit", YesNo(is64bit));
    entry.AddChild("isunsigned", YesNo(isunsigned));
    entry.AddChild("isfloat", YesNo(isfloat));
    entry.AddChild("description", description);
}

void Toiddata::AppendXml(std::string& out) const
{
    // oidlist / list / entry / field
    constexpr int depth = 2;
    // Fields must stay in the same order as SaveToXml so both writers produce the same document.
    AppendXmlTag(out, depth, "entry", false);
    AppendXmlLeaf(out, depth + 1, "name", name);
    AppendXmlLeaf(out, depth + 1, "oid", oid);
    AppendXmlLeaf(out, depth + 1, "type", ValueModeText(type));
    AppendXmlLeaf(out, depth + 1, "kind", DataKindText(kind));
    AppendXmlLeaf(out, depth + 1, "unittype", UnitTypeText(unittype));
    AppendXmlLeaf(out, depth + 1, "units", units);
    AppendXmlLeaf(out, depth + 1, "indicator", indicator);
    AppendXmlLeaf(out, depth + 1, "scale", scale);
    AppendXmlLeaf(out, depth + 1, "multiply", YesNo(multiply));
    AppendXmlLeaf(out, depth + 1, "max", std::to_string(max));
    AppendXmlLeaf(out, depth + 1, "usegetnext", YesNo(usegetnext));
    AppendXmlLeaf(out, depth + 1, "is64bit", YesNo(is64bit));
    AppendXmlLeaf(out, depth + 1, "isunsigned", YesNo(isunsigned));
    AppendXmlLeaf(out, depth + 1, "isfloat", YesNo(isfloat));
    AppendXmlLeaf(out, depth + 1, "description", description);
    AppendXmlTag(out, depth, "entry", true);
}

void Toiddata::LoadFromXml(const txmlelement& entry)
{
    const auto text = [&entry](const char* field) { return entry.ChildText(field); };
    name = text("name");
    oid = text("oid");
    type = ConvertValueMode(text("type"));
    kind = ConvertDataKind(text("kind"));
    unittype = ConvertUnitType(text("unittype"));
    units = text("units");
    indicator = text("indicator");
    scale = text("scale");
    // An empty or missing scale gets back the class default "1" rather than staying empty.
    if (scale.empty())
        scale = "1";
    multiply = ConvertYesNo(text("multiply"));
    max = ConvertInt64(text("max"));
    usegetnext = ConvertYesNo(text("usegetnext"));
    is64bit = ConvertYesNo(text("is64bit"));
    const std::string isUnsignedText = text("isunsigned");
    // Missing or empty text means true, matching the class default; only a present text other than
    // "yes" gives false, unlike the other flags, which default to false.
    isunsigned = isUnsignedText.empty() || ConvertYesNo(isUnsignedText);
    isfloat = ConvertYesNo(text("isfloat"));
    description = text("description");
}
