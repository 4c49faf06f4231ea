// The tokeniser of MIB modules (ASN.1 as SMIv1/SMIv2 use it), with the case
// repairs that let it read modules which misspell the first letter of names.

#include "oidsmith/mibfile.h"

#include <array>
#include <limits>

namespace {

struct tkeywordrow
{
    const char* text;
    bool integerType; // the nine integer types: matched in capitals, code of INTEGER
};

// In table order; codes are derived from it (see BuildKeywordMaps).
constexpr std::array<tkeywordrow, 88> MibKeywords{{
    {"ABSENT", false},
    {"ABSTRACT-SYNTAX", false},
    {"ALL", false},
    {"APPLICATION", false},
    {"AUTOMATIC", false},
    {"BEGIN", false},
    {"BIT", false},
    {"BMPString", false},
    {"BOOLEAN", false},
    {"BY", false},
    {"CHARACTER", false},
    {"CHOICE", false},
    {"CLASS", false},
    {"COMPONENT", false},
    {"COMPONENTS", false},
    {"CONSTRAINED", false},
    {"CONTAINING", false},
    {"Counter", true},
    {"Counter32", true},
    {"Counter64", true},
    {"DEFAULT", false},
    {"DEFINITIONS", false},
    {"EMBEDDED", false},
    {"ENCODED", false},
    {"END", false},
    {"ENUMERATED", false},
    {"EXCEPT", false},
    {"EXPLICIT", false},
    {"EXPORTS", false},
    {"EXTENSIBILITY", false},
    {"EXTERNAL", false},
    {"FALSE", false},
    {"FROM", false},
    {"Gauge", true},
    {"Gauge32", true},
    {"GeneralizedTime", false},
    {"GeneralString", false},
    {"GraphicString", false},
    {"IA5String", false},
    {"IDENTIFIER", false},
    {"IMPLICIT", false},
    {"IMPLIED", false},
    {"IMPORTS", false},
    {"INCLUDES", false},
    {"INSTANCE", false},
    {"INTEGER", true},
    {"Integer32", true},
    {"INTERSECTION", false},
    {"ISO646String", false},
    {"MAX", false},
    {"MACRO", false},
    {"MIN", false},
    {"MINUS-INFINITY", false},
    {"NULL", false},
    {"NumericString", false},
    {"OBJECT", false},
    {"ObjectDescriptor", false},
    {"OCTET", false},
    {"OF", false},
    {"OPTIONAL", false},
    {"PATTERN", false},
    {"PDV", false},
    {"PLUS-INFINITY", false},
    {"PRESENT", false},
    {"PrintableString", false},
    {"PRIVATE", false},
    {"REAL", false},
    {"RELATIVE-OID", false},
    {"SEQUENCE", false},
    {"SET", false},
    {"SIZE", false},
    {"STRING", false},
    {"T61String", false},
    {"TAGS", false},
    {"TeletexString", false},
    {"TimeTicks", true},
    {"TRUE", false},
    {"TYPE-IDENTIFIER", false},
    {"UNION", false},
    {"UNIQUE", false},
    {"UNIVERSAL", false},
    {"UniversalString", false},
    {"Unsigned32", true},
    {"UTCTime", false},
    {"UTF8String", false},
    {"VideotexString", false},
    {"VisibleString", false},
    {"WITH", false},
}};

struct tkeywordmaps
{
    QHash<QString, int> exact; // rows matched with exact case
    QHash<QString, int> upper; // integer types, matched in capitals
};

// Codes count the rows in order, leaving out the eight integer types other
// than INTEGER and MACRO; every integer type shares INTEGER's code and MACRO
// comes last.
tkeywordmaps BuildKeywordMaps()
{
    tkeywordmaps maps;
    int code = 0;
    int integerCode = 0;
    for (const tkeywordrow& row : MibKeywords) {
        const QString text = QString::fromLatin1(row.text);
        if (text == QLatin1String("INTEGER"))
            integerCode = ++code;
        else if (text == QLatin1String("MACRO") || row.integerType)
            continue;
        else
            maps.exact.insert(text, ++code);
    }
    for (const tkeywordrow& row : MibKeywords)
        if (row.integerType)
            maps.upper.insert(QString::fromLatin1(row.text).toUpper(), integerCode);
    maps.exact.insert(QStringLiteral("MACRO"), code + 1);
    return maps;
}

bool IsWhite(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 9 && u <= 13) || u == 32;
}

bool IsAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool IsAsciiDigit(QChar c)
{
    const ushort u = c.unicode();
    return u >= '0' && u <= '9';
}

bool IsNameChar(QChar c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == QLatin1Char('-') || c == QLatin1Char('_');
}

// A whole 32-bit integer: optional sign and decimal digits.
bool ParseInt32(QStringView word, qint64& value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == QLatin1Char('+') || word[i] == QLatin1Char('-'))) {
        negative = word[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= word.size())
        return false;
    qint64 v = 0;
    for (; i < word.size(); ++i) {
        if (!IsAsciiDigit(word[i]))
            return false;
        v = v * 10 + (word[i].unicode() - '0');
        if (v > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        return false;
    value = v;
    return true;
}

// Hexadecimal or binary digits of a quoted string; false when a digit does
// not belong to the radix. wide is set when the value needs more than 64 bits.
bool ParseRadix(const QString& digits, int radix, qint64& value, bool& wide)
{
    wide = false;
    quint64 v = 0;
    const int bits = radix == 16 ? 4 : 1;
    for (const QChar c : digits) {
        int d = -1;
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (radix == 16 && u >= 'a' && u <= 'f')
            d = u - 'a' + 10;
        else if (radix == 16 && u >= 'A' && u <= 'F')
            d = u - 'A' + 10;
        if (d < 0 || d >= radix)
            return false;
        if (v >> (64 - bits))
            wide = true; // the digits are still checked to the end
        v = (v << bits) | quint64(d);
    }
    value = wide ? std::numeric_limits<qint64>::max() : qint64(v);
    return true;
}

} // namespace

int LookupKeyword(const QString& text)
{
    static const tkeywordmaps maps = BuildKeywordMaps();
    if (text.isEmpty())
        return 0;
    // Every keyword starts with a capital; most names of a module do not.
    const ushort first = text.at(0).unicode();
    if (first >= 'A' && first <= 'Z') {
        if (const auto it = maps.exact.constFind(text); it != maps.exact.cend())
            return it.value();
    }
    // The integer types match without regard to case, compared in place:
    // nearly every name of a module comes through here.
    if (text.size() < 5 || text.size() > 10)
        return 0;
    switch (first | 0x20) {
    case 'c':
    case 'g':
    case 'i':
    case 't':
    case 'u':
        break;
    default:
        return 0;
    }
    // Case folding keeps the length: only names of a type's length are compared.
    for (auto it = maps.upper.cbegin(); it != maps.upper.cend(); ++it)
        if (it.key().size() == text.size() && text.compare(it.key(), Qt::CaseInsensitive) == 0)
            return it.value();
    return 0;
}

QChar tmibfile::CharAt(qsizetype position) const
{
    return position >= 1 && position <= ModuleText.size() ? ModuleText[position - 1] : QChar();
}

QString tmibfile::PeekWords(qsizetype start, int n) const
{
    return PeekWordView(start, n).toString();
}

QStringView tmibfile::PeekWordView(qsizetype start, int n) const
{
    const qsizetype len = ModuleText.size();
    qsizetype i = std::max<qsizetype>(start, 1) - 1;
    QStringView word;
    for (int k = 0; k < n; ++k) {
        while (i < len && IsWhite(ModuleText[i]))
            ++i;
        if (i >= len)
            return {};
        const qsizetype begin = i;
        while (i < len && !IsWhite(ModuleText[i]))
            ++i;
        word = QStringView(ModuleText).mid(begin, i - begin);
    }
    return word;
}

void tmibfile::NextToken(tmibitem& item)
{
    while (!ReadOneToken(item)) {
    }
    NameExpected = item.tokenkind == mtSymbol && item.tokenchar == QLatin1Char('{') &&
                   item.tokenkeyword == mibkw::kSequence;
}

// One token; false for a comment (or a stray "." / ":"), which the caller
// reads past.
bool tmibfile::ReadOneToken(tmibitem& item)
{
    const qsizetype len = ModuleText.size();
    while (Position <= len && IsWhite(ModuleText[Position - 1]))
        ++Position;
    if (Position > len) {
        item.tokenkind = mtEndOfText;
        return true;
    }
    const QChar c = CharAt(Position);
    const QStringView rest = QStringView(ModuleText).mid(Position - 1);

    if (c == QLatin1Char('.') || c == QLatin1Char(':') || c == QLatin1Char('[')) {
        struct
        {
            const char* text;
            tmibtokenkind kind;
        } static constexpr multi[] = {
            {"::=", mtAssignment}, {"...", mtEllipsis}, {"..", mtRange}, {"[[", mtDoubleBracket}};
        for (const auto& m : multi) {
            if (rest.startsWith(QLatin1String(m.text))) {
                item.tokenkind = m.kind;
                Position += qsizetype(qstrlen(m.text));
                return true;
            }
        }
        if (c == QLatin1Char('['))
            SkipTag();
        else
            ++Position; // a lone "." or ":" means nothing; read on
        return false;
    }

    if (c == QLatin1Char('\'')) {
        const qsizetype close = ModuleText.indexOf(QLatin1Char('\''), Position);
        if (close < 0) {
            Position = len + 1;
            RaiseError(QStringLiteral("Unsupported Hex or binary number format."));
        }
        // close is the 0-based index of the closing apostrophe.
        const QString digits = ModuleText.mid(Position, close - Position);
        const QChar suffix = CharAt(close + 2);
        Position = close + 2;
        const ushort s = suffix.unicode();
        if (s != 'h' && s != 'H' && s != 'b' && s != 'B')
            RaiseError(QStringLiteral("Unsupported Hex or binary number format."));
        ++Position;
        if (digits.isEmpty()) {
            item.tokenkind = mtEmptyBitString;
            item.tokentext.clear();
            return true;
        }
        qint64 value = 0;
        bool wide = false;
        if (!ParseRadix(digits, (s == 'h' || s == 'H') ? 16 : 2, value, wide))
            RaiseError(QStringLiteral("Unsupported Hex or binary number format (Value=") + digits +
                       QStringLiteral(")."));
        item.tokenkind = mtNumber;
        item.tokennumber = value;
        // Default values may be wider than 64 bits; only the parser knows
        // whether the number is one an entry needs.
        item.tokenwide = wide;
        if (wide)
            item.tokentext = QLatin1Char('\'') + digits + QLatin1Char('\'') + suffix;
        return true;
    }

    if (c == QLatin1Char('"')) {
        const qsizetype close = ModuleText.indexOf(QLatin1Char('"'), Position);
        const qsizetype end = close < 0 ? len : close;
        item.tokenkind = mtString;
        item.tokentext = ModuleText.mid(Position, end - Position);
        Position = close < 0 ? len + 1 : close + 2;
        return true;
    }

    if (rest.startsWith(QLatin1String("--"))) {
        qsizetype i = Position + 1; // 0-based index after the two dashes
        while (i < len && ModuleText[i] != QLatin1Char('\r') && ModuleText[i] != QLatin1Char('\n'))
            ++i;
        Position = i < len ? i + 2 : len + 1; // the line-end character goes too
        return false;
    }

    if (rest.startsWith(QLatin1String("/*"))) {
        const qsizetype close = ModuleText.indexOf(QLatin1String("*/"), Position + 1);
        Position = close < 0 ? len + 1 : close + 3;
        return false;
    }

    if (IsAsciiDigit(c)) {
        qsizetype i = Position - 1;
        while (i < len && IsAsciiDigit(ModuleText[i]))
            ++i;
        const qsizetype count = i - (Position - 1);
        item.tokenkind = mtNumber;
        item.tokenwide = false;
        item.tokennumber = count < 19 ? ModuleText.mid(Position - 1, count).toLongLong()
                                      : std::numeric_limits<qint64>::max();
        Position = i + 1;
        return true;
    }

    static const QString symbols = QStringLiteral("!(),-;<=>@]^{|}");
    if (symbols.contains(c)) {
        item.tokenkind = mtSymbol;
        item.tokenchar = c;
        ++Position;
        if ((c == QLatin1Char('{') || c == QLatin1Char('}')) &&
            PeekWordView(Position, 1) == QStringView(&c, 1)) {
            // "{ {" and "} }" read as one brace.
            while (Position <= len && IsWhite(ModuleText[Position - 1]))
                ++Position;
            ++Position;
        }
        return true;
    }

    if (IsAsciiLetter(c) || c == QLatin1Char('_')) {
        ReadName(item);
        return true;
    }

    ++Position;
    RaiseError(QStringLiteral("Unexpected character \"") + c + QStringLiteral("\"."));
}

// A tag ("[APPLICATION 1] IMPLICIT") is read as a comment up to and including
// the IMPLICIT or EXPLICIT after it.
void tmibfile::SkipTag()
{
    const qsizetype len = ModuleText.size();
    const qsizetype open = Position - 1; // 0-based
    const qsizetype close = ModuleText.indexOf(QLatin1Char(']'), open + 2);
    if (close < 0) {
        Position = len + 1;
        return;
    }
    const qsizetype from = close + 2;
    const qsizetype implicit = ModuleText.indexOf(QLatin1String("IMPLICIT"), from);
    const qsizetype explicit_ = ModuleText.indexOf(QLatin1String("EXPLICIT"), from);
    qsizetype word = implicit;
    if (word < 0 || (explicit_ >= 0 && explicit_ < word))
        word = explicit_;
    Position = word < 0 ? len + 1 : word + 8 + 1;
}

void tmibfile::ReadName(tmibitem& item)
{
    const qsizetype len = ModuleText.size();
    const qsizetype begin = Position - 1;
    qsizetype i = begin;
    while (i < len && IsNameChar(ModuleText[i]))
        ++i;
    Position = i + 1;
    QString text = ModuleText.mid(begin, i - begin);
    const int code = LookupKeyword(text);
    item.tokenkeyword = code;

    if (code != 0) {
        item.tokentext = text;
        item.tokenkind = mtKeyword;
        if (code == mibkw::kInteger && PeekWordView(Position, 1) == QLatin1String("::=")) {
            // "Counter32 ::= [APPLICATION 1] ..." defines the type.
            const QStringView after = PeekWordView(Position, 2);
            if (after != QLatin1String("BEGIN") && after != QLatin1String("{"))
                item.tokenkind = mtTypeReference;
        }
        return;
    }

    QStringView w = PeekWordView(Position, 1);
    if (w.endsWith(QLatin1Char('}')))
        w.chop(1);
    const QChar first = text[0];
    if (first.unicode() >= 'a' && first.unicode() <= 'z') {
        if (NameExpected && w == QLatin1String("::=")) {
            text[0] = first.toUpper();
            ModuleText[begin] = text[0];
            item.tokenkind = mtTypeReference;
        } else {
            item.tokenkind = mtValueReference;
        }
        item.tokentext = text;
        return;
    }

    static const QStringList valueMacros = {
        QStringLiteral("OBJECT"), QStringLiteral("OBJECT-TYPE"), QStringLiteral("MODULE-IDENTITY"),
        QStringLiteral("TRAP-TYPE"), QStringLiteral("NOTIFICATION-TYPE")};
    qint64 number = 0;
    if ((NameExpected && (InSequenceBody || valueMacros.contains(w))) || InIndexList) {
        text[0] = first.toLower();
        ModuleText[begin] = text[0];
        item.tokenkind = mtValueReference;
    } else if (!NameExpected && ParseInt32(w, number)) {
        item.tokenkind = mtValueReference;
        item.tokennumber = number;
    } else {
        item.tokenkind = mtTypeReference;
    }
    item.tokentext = text;
}
