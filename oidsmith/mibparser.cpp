// The MIB parser: module header, IMPORTS, type assignments and value
// assignments with their clauses and OID value. Macro definitions,
// compliance statements and constraints are read past.

#include "oidsmith/mibfile.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int MaxTypeDepth = 64;

bool IsSymbol(const tmibitem& item, char c)
{
    return item.tokenkind == mtSymbol && item.tokenchar == c;
}

bool IsKeyword(const tmibitem& item, int code)
{
    return item.tokenkind == mtKeyword && item.tokenkeyword == code;
}

bool IsName(const tmibitem& item)
{
    return item.tokenkind == mtTypeReference || item.tokenkind == mtValueReference;
}

bool IsNamed(const tmibitem& item, const char* name)
{
    return IsName(item) && item.tokentext == name;
}

} // namespace

namespace {

// NormalizeClauseText appended to out: every description of a module comes
// through here, and its clause line is then allocated once.
void AppendClauseText(std::string& out, std::string_view text)
{
    // Bytes are read as unsigned char so that bytes above 127 compare as large values and are
    // never trimmed as blanks; only bytes up to 32 (space, tab, CR, LF and control bytes) are
    // trimmed.
    const auto n = std::ptrdiff_t(text.size());
    const auto* const in = reinterpret_cast<const unsigned char*>(text.data());
    out.reserve(out.size() + text.size()); // a line end becomes at most one blank
    // A blank goes before every line but the first, even one that trims to nothing, so "a\n\nb"
    // gives "a  b" with two blanks; nothing separates the first line from text already in out,
    // such as a "DESCRIPTION=" prefix.
    bool first = true;
    const auto addLine = [&](std::ptrdiff_t from, std::ptrdiff_t to) {
        if (!first)
            out += ' ';
        first = false;
        while (from < to && in[from] <= 32)
            ++from;
        while (to > from && in[to - 1] <= 32)
            --to;
        out.append(text.data() + from, size_t(to - from));
    };
    std::ptrdiff_t start = 0;
    for (std::ptrdiff_t i = FindLineEnd(text, 0); i < n; i = FindLineEnd(text, i + 1)) {
        addLine(start, i);
        // A CR LF pair counts as one line end, so "a\r\n b" gives "a b" and not an extra empty
        // line.
        if (in[i] == '\r' && i + 1 < n && in[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text after the last line end is the final line; when text ends with a line end, start equals
    // n and no trailing blank is added.
    if (start < n)
        addLine(start, n);
}

} // namespace

std::string NormalizeClauseText(const std::string& text)
{
    std::string joined;
    AppendClauseText(joined, text);
    return joined;
}

// The header must come in this order: module name, DEFINITIONS, any keywords, "::=", BEGIN; each
// mismatch raises an error.
void tmibfile::ParseModule()
{
    tmibitem item;
    NextToken(item);
    if (item.tokenkind != mtTypeReference)
        RaiseError("Module Identifier expected.");
    ModuleName = item.tokentext;

    NextToken(item);
    if (!IsKeyword(item, mibkw::kDefinitions))
        RaiseError("\"DEFINITIONS\" expected.");
    NextToken(item);
    while (item.tokenkind == mtKeyword) // IMPLICIT TAGS and the like
        NextToken(item);
    if (item.tokenkind != mtAssignment)
        RaiseError("\"::=\" expected.");
    NextToken(item);
    if (!IsKeyword(item, mibkw::kBegin))
        RaiseError("\"BEGIN\" expected.");

    for (;;) {
        // NameExpected is set before the first token of each assignment is read, and set again
        // after the assignment, however it left the flag.
        NameExpected = true;
        NextToken(item);
        // End of text ends the module as END does, so a module without END is still accepted.
        if (item.tokenkind == mtEndOfText || IsKeyword(item, mibkw::kEnd))
            break;
        if (IsKeyword(item, mibkw::kExports)) {
            // The EXPORTS list is not kept; tokens are passed over up to its ';' or the end of
            // text.
            do
                SkipToken(item);
            while (item.tokenkind != mtEndOfText && !IsSymbol(item, ';'));
        } else if (IsKeyword(item, mibkw::kImports)) {
            ReadImports(item);
        } else if (item.tokenkind == mtKeyword) {
            // passed over
        } else if (item.tokenkind == mtTypeReference) {
            ReadTypeAssignment(item);
        } else if (item.tokenkind == mtValueReference) {
            ReadValueAssignment(item);
        } else {
            RaiseError("\"EXPORTS\", \"IMPORTS\" or assignment expected.");
        }
        NameExpected = true;
    }
}

// Names gather until FROM; each then gets a "Module:name" line, so "IMPORTS a, b FROM M;" adds
// "M:a" and "M:b". The position and file name go to the same index of their lists, so the three
// lists stay parallel.
void tmibfile::ReadImports(tmibitem& item)
{
    tstrings names;
    for (;;) {
        NextToken(item);
        // A ';' ends IMPORTS; names read since the last FROM are dropped without error.
        if (IsSymbol(item, ';'))
            return;
        if (item.tokenkind == mtEndOfText) {
            if (!names.empty())
                RaiseError("\"FROM\" expected.");
            return;
        }
        // The integer keyword is accepted because words such as Counter32 come from the tokenizer
        // as that keyword, as ReadType shows.
        if (!IsName(item) && !IsKeyword(item, mibkw::kInteger))
            RaiseError("Identifier or Type expected.");
        names.push_back(item.tokentext);

        NextToken(item);
        if (item.tokenkind == mtEndOfText)
            RaiseError("\"FROM\" expected.");
        // Any token other than FROM, normally the "," between names, is passed over without being
        // checked.
        if (!IsKeyword(item, mibkw::kFrom))
            continue; // normally ","

        NextToken(item);
        if (!IsName(item))
            RaiseError("Module Reference expected.");
        const std::string position = std::to_string(Position);
        for (const std::string& name : names) {
            Imports.push_back(item.tokentext + ':' + name);
            ImportPositions.push_back(position);
            ImportFiles.push_back(FileName);
        }
        names.clear();
    }
}

void tmibfile::ReadTypeAssignment(tmibitem& item)
{
    const std::string name = item.tokentext;
    NextToken(item);
    // A MACRO definition is passed over up to its END keyword; that END is the last token taken
    // here, so ParseModule's next read starts past it and does not end the module.
    if (IsKeyword(item, mibkw::kMacro)) {
        do
            SkipToken(item);
        while (item.tokenkind != mtEndOfText && !IsKeyword(item, mibkw::kEnd));
        return;
    }
    if (item.tokenkind != mtAssignment)
        RaiseError("\"::=\" expected.");
    // ReadType reads the type from the token after "::=".
    AddType(std::make_unique<tasntype>(ReadType(item, name)));
    if (Verbosity >= 2)
        Log("Type: " + name);
}

tasntype tmibfile::ReadType(tmibitem& item, const std::string& name)
{
    // Nested SEQUENCE OF / CHOICE types recurse; a hostile file must not
    // exhaust the stack. Real modules nest two or three levels.
    struct tdepth
    {
        int& depth;
        ~tdepth() { --depth; }
    } depthGuard{++FTypeDepth};
    if (FTypeDepth > MaxTypeDepth)
        RaiseError("Type nesting too deep.");

    tasntype type; // on the stack: one is read for every SYNTAX clause
    type.TypeName = name;
    NextToken(item);

    if (item.tokenkind == mtKeyword) {
        switch (item.tokenkeyword) {
        case mibkw::kBoolean:
            type.BaseType = "@bool";
            break;
        case mibkw::kInteger: {
            // One keyword covers several words; its text picks the base type. "Counter64" gives
            // @counter, unsigned and 64 bits, "Gauge32" gives @gauge, and any other word, such as
            // INTEGER itself, gives a signed @integer.
            const std::string& word = item.tokentext; // any case
            if (EqualsNoCase(word, "UNSIGNED32") || EqualsNoCase(word, "TIMETICKS")) {
                type.BaseType = "@integer";
                type.IsUnsigned = true;
            } else if (EqualsNoCase(word, "GAUGE") || EqualsNoCase(word, "GAUGE32")) {
                type.BaseType = "@gauge";
                type.IsUnsigned = true;
            } else if (EqualsNoCase(word, "COUNTER") || EqualsNoCase(word, "COUNTER32")) {
                type.BaseType = "@counter";
                type.IsUnsigned = true;
            } else if (EqualsNoCase(word, "COUNTER64")) {
                type.BaseType = "@counter";
                type.IsUnsigned = true;
                type.Is64Bit = true;
            } else {
                type.BaseType = "@integer";
            }
            break;
        }
        case mibkw::kEnumerated:
            RaiseError("Enumerated Type not supported.");
        case mibkw::kReal:
            RaiseError("Real Type not supported yet.");
        case mibkw::kBit:
        case mibkw::kOctet:
            // BIT STRING and OCTET STRING both need STRING as their second word.
            type.BaseType = item.tokenkeyword == mibkw::kBit ? "@bstring" : "@string";
            NextToken(item);
            if (!IsKeyword(item, mibkw::kString))
                RaiseError("\"STRING\" expected.");
            break;
        case mibkw::kNull:
            type.BaseType = "@null";
            break;
        case mibkw::kSequence:
            type.BaseType = "@sequence";
            NextToken(item);
            // For SEQUENCE OF, only the element's base type is kept, in ElementType; a brace
            // starts a member list.
            if (IsKeyword(item, mibkw::kOf))
                type.ElementType = ReadType(item, "none").BaseType;
            else if (IsSymbol(item, '{'))
                ReadMemberList(item, type, true);
            break;
        case mibkw::kSet:
            RaiseError("Set Type not supported.");
        case mibkw::kChoice:
            type.BaseType = "@choice";
            NextToken(item);
            if (!IsSymbol(item, '{'))
                RaiseError("\"{\" expected.");
            ReadMemberList(item, type, false);
            break;
        case mibkw::kObject:
            NextToken(item);
            if (!IsKeyword(item, mibkw::kIdentifier))
                RaiseError("\"IDENTIFIER\" expected.");
            type.BaseType = "@objectid";
            break;
        case mibkw::kRelativeOid:
            RaiseError("Relative OID not supported.");
        case mibkw::kEmbedded:
            NextToken(item);
            if (IsKeyword(item, mibkw::kPdv))
                RaiseError("Embedded PDV not supported.");
            RaiseError("\"PDV\" expected.");
        case mibkw::kExternal:
            RaiseError("External not supported.");
        default:
            break; // an ASN.1 type the tool has no use for (IA5String, ...)
        }
    } else if (item.tokenkind == mtTypeReference) {
        // Compliance and capability statements are passed over up to "::=" and marked @ignore,
        // which makes ReadValueAssignment drop the entry.
        if (item.tokentext == "MODULE-COMPLIANCE" || item.tokentext == "AGENT-CAPABILITIES") {
            do
                SkipToken(item);
            while (item.tokenkind != mtEndOfText && item.tokenkind != mtAssignment);
            type.BaseType = "@ignore";
        } else if (item.tokentext == "TEXTUAL-CONVENTION") {
            // @integer is kept unless the SYNTAX clause is OCTET STRING, which gives @string.
            type.BaseType = "@integer";
            for (;;) {
                NextToken(item);
                if (item.tokenkind == mtEndOfText)
                    break;
                if (IsNamed(item, "SYNTAX")) {
                    NextToken(item);
                    // The syntax word is recorded as written, for example "Unsigned32" or
                    // "DisplayString".
                    if (item.tokenkind == mtKeyword || item.tokenkind == mtTypeReference)
                        type.ConventionSyntax = item.tokentext; // read by the import
                    if (IsKeyword(item, mibkw::kOctet)) {
                        NextToken(item);
                        if (IsKeyword(item, mibkw::kString) || item.tokenkind != mtKeyword)
                            type.BaseType = "@string";
                        else
                            RaiseError("\"STRING\" expected.");
                    }
                    break;
                }
                SkipToken(item); // the clause's value
            }
        } else {
            // A referenced type is kept by its name, so "SYNTAX DisplayString" gives the base type
            // DisplayString rather than a base type starting with "@".
            type.BaseType = item.tokentext;
        }
    }
    SkipConstraint(item);
    return type;
}

// Sizes, ranges, named numbers and named bits after a type are read past;
// any other token is put back.
void tmibfile::SkipConstraint(tmibitem& item)
{
    // Most types are followed by the next clause: no need to read it twice.
    if (NextTokenIsPlain())
        return;
    // The position and NameExpected are saved so that a token that starts no constraint can be put
    // back and read again by the caller.
    const std::ptrdiff_t saved = Position;
    const bool savedNameExpected = NameExpected;
    NextToken(item);
    const bool paren = IsSymbol(item, '(');
    if (!paren && !IsSymbol(item, '{')) {
        Position = saved;
        NameExpected = savedNameExpected;
        return;
    }
    const char open = paren ? '(' : '{';
    const char close = paren ? ')' : '}';
    // Only brackets of the opening kind are counted: "(SIZE (0..255))" goes from depth 1 to 2,
    // back to 1, then 0; braces inside parentheses are not counted.
    int depth = 1;
    while (depth > 0) {
        NextToken(item);
        // End of text inside a constraint ends the skip without an error.
        if (item.tokenkind == mtEndOfText)
            return;
        if (IsSymbol(item, open))
            ++depth;
        else if (IsSymbol(item, close))
            --depth;
    }
}

void tmibfile::ReadMemberList(tmibitem& item, tasntype& type, bool sequence)
{
    struct tbodyflag
    {
        bool& flag;
        bool old;
        ~tbodyflag() { flag = old; }
    } restore{InSequenceBody, InSequenceBody};
    if (sequence)
        InSequenceBody = true;

    for (;;) {
        NextToken(item);
        if (item.tokenkind == mtEndOfText)
            return;
        // The integer type names match in any case, but RFC1155-SMI names
        // CHOICE members "counter" and "gauge": in this place a small first
        // letter makes them member names.
        const bool integerWordAsName = IsKeyword(item, mibkw::kInteger) &&
                                       item.tokentext[0] >= 'a' && item.tokentext[0] <= 'z';
        if (item.tokenkind != mtValueReference && !integerWordAsName)
            RaiseError("Identifier expected.");
        const std::string member = item.tokentext;
        const auto memberType = ReadType(item, "none");
        // Each member becomes "name=base": "ifIndex INTEGER" gives "ifIndex=@integer", and in a
        // SEQUENCE, "x SEQUENCE OF Foo" gives "x=@sequence|Foo".
        std::string line = member + '=' + memberType.BaseType;
        if (sequence && !memberType.ElementType.empty())
            line.append(1, '|').append(memberType.ElementType);
        type.Members.push_back(std::move(line));

        NextToken(item);
        const bool comma = IsSymbol(item, ',');
        const bool brace = IsSymbol(item, '}');
        // NameExpected is set after "," or "}" only inside a SEQUENCE body.
        if (sequence && (comma || brace))
            NameExpected = true;
        if (brace || item.tokenkind == mtEndOfText)
            return;
        if (!comma)
            RaiseError("\"}\" or \",\" expected.");
    }
}

// The tokens up to "}" as one text: numbers, symbols and value names, with
// no separators; other tokens are dropped.
std::string tmibfile::ReadListText(tmibitem& item)
{
    // Tokens are joined with no separators, so "{ ifIndex, ifType }" gives "ifIndex,ifType" and "{
    // 0 }" gives "0". A wide number is kept as its text.
    std::string text;
    for (;;) {
        NextToken(item);
        if (item.tokenkind == mtEndOfText || IsSymbol(item, '}'))
            return text;
        if (item.tokenkind == mtNumber)
            text += item.tokenwide ? item.tokentext : std::to_string(item.tokennumber);
        else if (item.tokenkind == mtSymbol)
            text += item.tokenchar;
        else if (item.tokenkind == mtValueReference)
            text += item.tokentext;
    }
}

// A number of an OID value: the one place where a number must fit 64 bits.
std::int64_t tmibfile::OidNumber(const tmibitem& item) const
{
    // A wide number is rejected here, while clause values keep it as text.
    if (item.tokenwide)
        RaiseError("Unsupported Hex or binary number format (Value=" + item.tokentext + ").");
    return item.tokennumber;
}

void tmibfile::ReadValueAssignment(tmibitem& item)
{
    if (item.tokenkind != mtValueReference)
        RaiseError("Identifier expected.");
    auto entry = std::make_unique<tmibentry>();
    entry->EntryName = item.tokentext;
    // The macro name is the type read after the entry name: "OBJECT-TYPE" is kept as that name,
    // while "OBJECT IDENTIFIER" gives @objectid.
    entry->MacroName = ReadType(item, "none").BaseType;
    // An @ignore entry is discarded before any clause or OID value is read.
    if (entry->MacroName == "@ignore")
        return;

    // Clauses are read until "::=". Each one adds a "NAME=value\n" line, for example
    // "STATUS=current".
    for (;;) {
        NextToken(item);
        if (item.tokenkind == mtEndOfText || item.tokenkind == mtAssignment)
            break;
        if (!IsName(item))
            RaiseError("Identifier or Type expected.");
        // Each "CLAUSE=value" line is written straight into the entry's one
        // buffer of clause lines (an OBJECT-TYPE has four to seven).
        std::string& lines = entry->Clauses;
        if (lines.capacity() < 256)
            lines.reserve(256);
        const size_t lineStart = lines.size();
        const bool isSyntax = item.tokentext == "SYNTAX";
        const bool isAugments = item.tokentext == "AUGMENTS";
        const bool isIndex = item.tokentext == "INDEX";
        lines.append(item.tokentext).append(1, '=');
        if (isSyntax) {
            const auto syntax = ReadType(item, "none");
            lines += syntax.BaseType;
            if (!syntax.ElementType.empty()) {
                lines.append(1, '|').append(syntax.ElementType);
            } else {
                // The unsigned and 64-bit flags are taken only when the syntax has no element
                // type; "SYNTAX Counter64" gives "SYNTAX=@counter" with both flags set.
                entry->IsUnsigned = syntax.IsUnsigned;
                entry->Is64Bit = syntax.Is64Bit;
            }
        } else if (isAugments || isIndex) {
            NextToken(item);
            if (!IsSymbol(item, '{'))
                RaiseError("\"{\" expected.");
            if (isAugments) {
                // The "AUGMENTS=" prefix is cut off again, and the continue also skips the line
                // end below, so no empty clause line is left.
                lines.resize(lineStart); // kept apart, not as a clause
                entry->Augments = ReadListText(item);
                continue;
            }
            // InIndexList is true only while the INDEX list is being read.
            InIndexList = true;
            lines += ReadListText(item);
            InIndexList = false;
        } else {
            // A description is normalised straight from the module text.
            SkipToken(item);
            // A braced value is joined as by ReadListText, so "DEFVAL { 0 }" gives "DEFVAL=0".
            if (IsSymbol(item, '{'))
                lines += ReadListText(item);
            else if (item.tokenkind == mtNumber)
                lines += item.tokenwide ? item.tokentext : std::to_string(item.tokennumber);
            else if (item.tokenkind == mtString)
                AppendClauseText(
                    lines,
                    std::string_view(ModuleText).substr(size_t(FStringStart), size_t(FStringSize)));
            else
                AppendClauseText(lines, item.tokentext);
        }
        lines += '\n';
    }

    NextToken(item);
    entry->OidParts.reserve(2); // "{ parent n }", nearly always
    if (item.tokenkind == mtNumber) {
        entry->OidParts.push_back(toidpart{"???", OidNumber(item)});
    } else if (IsSymbol(item, '{')) {
        for (;;) {
            NextToken(item);
            if (IsSymbol(item, '}'))
                break;
            if (item.tokenkind == mtNumber) {
                entry->OidParts.push_back(toidpart{"???", OidNumber(item)});
            } else if (item.tokenkind == mtValueReference) {
                toidpart part{item.tokentext, 0};
                const std::ptrdiff_t saved = Position;
                const bool plain = NextTokenIsPlain();
                if (!plain)
                    NextToken(item);
                if (!plain && IsSymbol(item, '(')) {
                    NextToken(item);
                    if (item.tokenkind != mtNumber)
                        RaiseError("Number expected.");
                    part.number = OidNumber(item);
                    NextToken(item);
                    if (!IsSymbol(item, ')'))
                        RaiseError("\")\" expected.");
                } else {
                    // When the name is not followed by "(", the position is put back so the loop
                    // reads that token again as the next part.
                    Position = saved;
                }
                entry->OidParts.push_back(std::move(part));
            } else {
                RaiseError("Identifier or Number expected.");
            }
        }
    } else {
        RaiseError("\"{\" or number expected.");
    }

    entry->FromImport = FromImport;
    const tmibentry& added = *entry; // stays where it is when the list takes it
    AddEntry(std::move(entry));
    if (Verbosity >= 2)
        Log("Value: " + added.EntryName + " (" + added.MacroName + ')');
}
