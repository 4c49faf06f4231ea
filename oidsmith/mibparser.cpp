// The MIB parser: module header, IMPORTS, type assignments and value
// assignments with their clauses and OID value. Macro definitions,
// compliance statements and constraints are read past.

#include "oidsmith/mibfile.h"

#include <algorithm>

namespace {

constexpr int MaxTypeDepth = 64;

bool IsSymbol(const tmibitem& item, char c)
{
    return item.tokenkind == mtSymbol && item.tokenchar == QLatin1Char(c);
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
    return IsName(item) && item.tokentext == QLatin1String(name);
}

} // namespace

QString NormalizeClauseText(const QString& text)
{
    // One pass into a buffer of the text's length (a line end becomes at
    // most one blank): every description of a module comes through here.
    const qsizetype n = text.size();
    const char16_t* const in = reinterpret_cast<const char16_t*>(text.constData());
    QString joined(n, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(joined.data());
    char16_t* put = begin;
    bool first = true;
    const auto addLine = [&](qsizetype from, qsizetype to) {
        if (!first)
            *put++ = u' ';
        first = false;
        while (from < to && in[from] <= 32)
            ++from;
        while (to > from && in[to - 1] <= 32)
            --to;
        std::copy(in + from, in + to, put);
        put += to - from;
    };
    qsizetype start = 0;
    for (qsizetype i = FindLineEnd(text, 0); i < n; i = FindLineEnd(text, i + 1)) {
        addLine(start, i);
        if (in[i] == u'\r' && i + 1 < n && in[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        addLine(start, n);
    joined.truncate(put - begin);
    return joined;
}

void tmibfile::ParseModule()
{
    tmibitem item;
    NextToken(item);
    if (item.tokenkind != mtTypeReference)
        RaiseError(QStringLiteral("Module Identifier expected."));
    ModuleName = item.tokentext;

    NextToken(item);
    if (!IsKeyword(item, mibkw::kDefinitions))
        RaiseError(QStringLiteral("\"DEFINITIONS\" expected."));
    NextToken(item);
    while (item.tokenkind == mtKeyword) // IMPLICIT TAGS and the like
        NextToken(item);
    if (item.tokenkind != mtAssignment)
        RaiseError(QStringLiteral("\"::=\" expected."));
    NextToken(item);
    if (!IsKeyword(item, mibkw::kBegin))
        RaiseError(QStringLiteral("\"BEGIN\" expected."));

    for (;;) {
        NameExpected = true;
        NextToken(item);
        if (item.tokenkind == mtEndOfText || IsKeyword(item, mibkw::kEnd))
            break;
        if (IsKeyword(item, mibkw::kExports)) {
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
            RaiseError(QStringLiteral("\"EXPORTS\", \"IMPORTS\" or assignment expected."));
        }
        NameExpected = true;
    }
}

void tmibfile::ReadImports(tmibitem& item)
{
    QStringList names;
    for (;;) {
        NextToken(item);
        if (IsSymbol(item, ';'))
            return;
        if (item.tokenkind == mtEndOfText) {
            if (!names.isEmpty())
                RaiseError(QStringLiteral("\"FROM\" expected."));
            return;
        }
        if (!IsName(item) && !IsKeyword(item, mibkw::kInteger))
            RaiseError(QStringLiteral("Identifier or Type expected."));
        names << item.tokentext;

        NextToken(item);
        if (item.tokenkind == mtEndOfText)
            RaiseError(QStringLiteral("\"FROM\" expected."));
        if (!IsKeyword(item, mibkw::kFrom))
            continue; // normally ","

        NextToken(item);
        if (!IsName(item))
            RaiseError(QStringLiteral("Module Reference expected."));
        for (const QString& name : std::as_const(names)) {
            Imports << item.tokentext + QLatin1Char(':') + name;
            ImportPositions << QString::number(Position);
            ImportFiles << FileName;
        }
        names.clear();
    }
}

void tmibfile::ReadTypeAssignment(tmibitem& item)
{
    const QString name = item.tokentext;
    NextToken(item);
    if (IsKeyword(item, mibkw::kMacro)) {
        do
            SkipToken(item);
        while (item.tokenkind != mtEndOfText && !IsKeyword(item, mibkw::kEnd));
        return;
    }
    if (item.tokenkind != mtAssignment)
        RaiseError(QStringLiteral("\"::=\" expected."));
    AddType(ReadType(item, name));
    if (Verbosity >= 2)
        Log(QStringLiteral("Type: ") + name);
}

std::unique_ptr<tasntype> tmibfile::ReadType(tmibitem& item, const QString& name)
{
    // Nested SEQUENCE OF / CHOICE types recurse; a hostile file must not
    // exhaust the stack. Real modules nest two or three levels.
    struct tdepth
    {
        int& depth;
        ~tdepth() { --depth; }
    } depthGuard{++FTypeDepth};
    if (FTypeDepth > MaxTypeDepth)
        RaiseError(QStringLiteral("Type nesting too deep."));

    auto type = std::make_unique<tasntype>();
    type->TypeName = name;
    NextToken(item);

    if (item.tokenkind == mtKeyword) {
        switch (item.tokenkeyword) {
        case mibkw::kBoolean:
            type->BaseType = QStringLiteral("@bool");
            break;
        case mibkw::kInteger: {
            const QString upper = item.tokentext.toUpper();
            if (upper == QLatin1String("UNSIGNED32") || upper == QLatin1String("TIMETICKS")) {
                type->BaseType = QStringLiteral("@integer");
                type->IsUnsigned = true;
            } else if (upper == QLatin1String("GAUGE") || upper == QLatin1String("GAUGE32")) {
                type->BaseType = QStringLiteral("@gauge");
                type->IsUnsigned = true;
            } else if (upper == QLatin1String("COUNTER") || upper == QLatin1String("COUNTER32")) {
                type->BaseType = QStringLiteral("@counter");
                type->IsUnsigned = true;
            } else if (upper == QLatin1String("COUNTER64")) {
                type->BaseType = QStringLiteral("@counter");
                type->IsUnsigned = true;
                type->Is64Bit = true;
            } else {
                type->BaseType = QStringLiteral("@integer");
            }
            break;
        }
        case mibkw::kEnumerated:
            RaiseError(QStringLiteral("Enumerated Type not supported."));
        case mibkw::kReal:
            RaiseError(QStringLiteral("Real Type not supported yet."));
        case mibkw::kBit:
        case mibkw::kOctet:
            type->BaseType = item.tokenkeyword == mibkw::kBit ? QStringLiteral("@bstring")
                                                              : QStringLiteral("@string");
            NextToken(item);
            if (!IsKeyword(item, mibkw::kString))
                RaiseError(QStringLiteral("\"STRING\" expected."));
            break;
        case mibkw::kNull:
            type->BaseType = QStringLiteral("@null");
            break;
        case mibkw::kSequence:
            type->BaseType = QStringLiteral("@sequence");
            NextToken(item);
            if (IsKeyword(item, mibkw::kOf))
                type->ElementType = ReadType(item, QStringLiteral("none"))->BaseType;
            else if (IsSymbol(item, '{'))
                ReadMemberList(item, *type, true);
            break;
        case mibkw::kSet:
            RaiseError(QStringLiteral("Set Type not supported."));
        case mibkw::kChoice:
            type->BaseType = QStringLiteral("@choice");
            NextToken(item);
            if (!IsSymbol(item, '{'))
                RaiseError(QStringLiteral("\"{\" expected."));
            ReadMemberList(item, *type, false);
            break;
        case mibkw::kObject:
            NextToken(item);
            if (!IsKeyword(item, mibkw::kIdentifier))
                RaiseError(QStringLiteral("\"IDENTIFIER\" expected."));
            type->BaseType = QStringLiteral("@objectid");
            break;
        case mibkw::kRelativeOid:
            RaiseError(QStringLiteral("Relative OID not supported."));
        case mibkw::kEmbedded:
            NextToken(item);
            if (IsKeyword(item, mibkw::kPdv))
                RaiseError(QStringLiteral("Embedded PDV not supported."));
            RaiseError(QStringLiteral("\"PDV\" expected."));
        case mibkw::kExternal:
            RaiseError(QStringLiteral("External not supported."));
        default:
            break; // an ASN.1 type the tool has no use for (IA5String, ...)
        }
    } else if (item.tokenkind == mtTypeReference) {
        if (item.tokentext == QLatin1String("MODULE-COMPLIANCE") ||
            item.tokentext == QLatin1String("AGENT-CAPABILITIES")) {
            do
                SkipToken(item);
            while (item.tokenkind != mtEndOfText && item.tokenkind != mtAssignment);
            type->BaseType = QStringLiteral("@ignore");
        } else if (item.tokentext == QLatin1String("TEXTUAL-CONVENTION")) {
            type->BaseType = QStringLiteral("@integer");
            for (;;) {
                NextToken(item);
                if (item.tokenkind == mtEndOfText)
                    break;
                if (IsNamed(item, "SYNTAX")) {
                    NextToken(item);
                    if (item.tokenkind == mtKeyword || item.tokenkind == mtTypeReference)
                        type->ConventionSyntax = item.tokentext; // read by the import
                    if (IsKeyword(item, mibkw::kOctet)) {
                        NextToken(item);
                        if (IsKeyword(item, mibkw::kString) || item.tokenkind != mtKeyword)
                            type->BaseType = QStringLiteral("@string");
                        else
                            RaiseError(QStringLiteral("\"STRING\" expected."));
                    }
                    break;
                }
                SkipToken(item); // the clause's value
            }
        } else {
            type->BaseType = item.tokentext;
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
    const qsizetype saved = Position;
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
    int depth = 1;
    while (depth > 0) {
        NextToken(item);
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
        const bool integerWordAsName =
            IsKeyword(item, mibkw::kInteger) && item.tokentext.at(0).isLower();
        if (item.tokenkind != mtValueReference && !integerWordAsName)
            RaiseError(QStringLiteral("Identifier expected."));
        const QString member = item.tokentext;
        const auto memberType = ReadType(item, QStringLiteral("none"));
        QString line = member + QLatin1Char('=') + memberType->BaseType;
        if (sequence && !memberType->ElementType.isEmpty())
            line += QLatin1Char('|') + memberType->ElementType;
        type.Members << line;

        NextToken(item);
        const bool comma = IsSymbol(item, ',');
        const bool brace = IsSymbol(item, '}');
        if (sequence && (comma || brace))
            NameExpected = true;
        if (brace || item.tokenkind == mtEndOfText)
            return;
        if (!comma)
            RaiseError(QStringLiteral("\"}\" or \",\" expected."));
    }
}

// The tokens up to "}" as one text: numbers, symbols and value names, with
// no separators; other tokens are dropped.
QString tmibfile::ReadListText(tmibitem& item)
{
    QString text;
    for (;;) {
        NextToken(item);
        if (item.tokenkind == mtEndOfText || IsSymbol(item, '}'))
            return text;
        if (item.tokenkind == mtNumber)
            text += item.tokenwide ? item.tokentext : QString::number(item.tokennumber);
        else if (item.tokenkind == mtSymbol)
            text += item.tokenchar;
        else if (item.tokenkind == mtValueReference)
            text += item.tokentext;
    }
}

// A number of an OID value: the one place where a number must fit 64 bits.
qint64 tmibfile::OidNumber(const tmibitem& item) const
{
    if (item.tokenwide)
        RaiseError(QStringLiteral("Unsupported Hex or binary number format (Value=") +
                   item.tokentext + QStringLiteral(")."));
    return item.tokennumber;
}

void tmibfile::ReadValueAssignment(tmibitem& item)
{
    if (item.tokenkind != mtValueReference)
        RaiseError(QStringLiteral("Identifier expected."));
    auto entry = std::make_unique<tmibentry>();
    entry->EntryName = item.tokentext;
    entry->MacroName = ReadType(item, QStringLiteral("none"))->BaseType;
    if (entry->MacroName == QLatin1String("@ignore"))
        return;

    for (;;) {
        NextToken(item);
        if (item.tokenkind == mtEndOfText || item.tokenkind == mtAssignment)
            break;
        if (!IsName(item))
            RaiseError(QStringLiteral("Identifier or Type expected."));
        // The "CLAUSE=" line is begun from the token's text rather than
        // sharing it: the token's buffer is then reused by the next token.
        QString line(item.tokentext.size() + 1, Qt::Uninitialized);
        std::copy(item.tokentext.cbegin(), item.tokentext.cend(), line.begin());
        line[item.tokentext.size()] = QLatin1Char('=');
        const QStringView clause = QStringView(line).chopped(1);
        const bool isAugments = clause == QLatin1String("AUGMENTS");
        if (clause == QLatin1String("SYNTAX")) {
            const auto syntax = ReadType(item, QStringLiteral("none"));
            line += syntax->BaseType;
            if (!syntax->ElementType.isEmpty()) {
                line += QLatin1Char('|') + syntax->ElementType;
            } else {
                entry->IsUnsigned = syntax->IsUnsigned;
                entry->Is64Bit = syntax->Is64Bit;
            }
            entry->Clauses << line;
        } else if (isAugments || clause == QLatin1String("INDEX")) {
            NextToken(item);
            if (!IsSymbol(item, '{'))
                RaiseError(QStringLiteral("\"{\" expected."));
            if (isAugments) {
                entry->Augments = ReadListText(item);
            } else {
                InIndexList = true;
                line += ReadListText(item);
                InIndexList = false;
                entry->Clauses << line;
            }
        } else {
            NextToken(item);
            if (IsSymbol(item, '{'))
                line += ReadListText(item);
            else if (item.tokenkind == mtNumber)
                line += item.tokenwide ? item.tokentext : QString::number(item.tokennumber);
            else
                line += NormalizeClauseText(item.tokentext);
            entry->Clauses << line;
        }
    }

    NextToken(item);
    if (item.tokenkind == mtNumber) {
        entry->OidParts << toidpart{QStringLiteral("???"), OidNumber(item)};
    } else if (IsSymbol(item, '{')) {
        for (;;) {
            NextToken(item);
            if (IsSymbol(item, '}'))
                break;
            if (item.tokenkind == mtNumber) {
                entry->OidParts << toidpart{QStringLiteral("???"), OidNumber(item)};
            } else if (item.tokenkind == mtValueReference) {
                toidpart part{item.tokentext, 0};
                const qsizetype saved = Position;
                const bool plain = NextTokenIsPlain();
                if (!plain)
                    NextToken(item);
                if (!plain && IsSymbol(item, '(')) {
                    NextToken(item);
                    if (item.tokenkind != mtNumber)
                        RaiseError(QStringLiteral("Number expected."));
                    part.number = OidNumber(item);
                    NextToken(item);
                    if (!IsSymbol(item, ')'))
                        RaiseError(QStringLiteral("\")\" expected."));
                } else {
                    Position = saved;
                }
                entry->OidParts << part;
            } else {
                RaiseError(QStringLiteral("Identifier or Number expected."));
            }
        }
    } else {
        RaiseError(QStringLiteral("\"{\" or number expected."));
    }

    entry->FromImport = FromImport;
    const QString name = entry->EntryName;
    const QString macro = entry->MacroName;
    AddEntry(std::move(entry));
    if (Verbosity >= 2)
        Log(QStringLiteral("Value: ") + name + QStringLiteral(" (") + macro + QLatin1Char(')'));
}
