// The tokeniser of MIB modules (ASN.1 as SMIv1/SMIv2 use it), with the case
// repairs that let it read modules which misspell the first letter of names.

#include "oidsmith/mibfile.h"

#include <array>
#include <limits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The keywords by length: nearly every name of a module is looked up, and a
// name only needs comparing with the few keywords of its own length.
struct tkeywordentry
{
    const char* text;
    int code;
    bool integerType;
};

constexpr qsizetype MaxKeywordLength = 20;

struct tkeywordtable
{
    std::array<std::vector<tkeywordentry>, MaxKeywordLength + 1> byLength;
};

// Codes count the rows in order, leaving out the eight integer types other
// than INTEGER and MACRO; every integer type shares INTEGER's code and MACRO
// comes last.
tkeywordtable BuildKeywordTable()
{
    tkeywordtable table;
    int code = 0;
    int integerCode = 0;
    for (const tkeywordrow& row : MibKeywords) {
        if (qstrcmp(row.text, "INTEGER") == 0)
            integerCode = ++code;
        else if (qstrcmp(row.text, "MACRO") != 0 && !row.integerType)
            table.byLength[qstrlen(row.text)].push_back({row.text, ++code, false});
    }
    for (const tkeywordrow& row : MibKeywords)
        if (row.integerType)
            table.byLength[qstrlen(row.text)].push_back({row.text, integerCode, true});
    table.byLength[qstrlen("MACRO")].push_back({"MACRO", code + 1, false});
    return table;
}

// Exact case, or (for the integer types) ASCII letters without case: names
// are made of ASCII letters, digits, "-" and "_" only.
bool KeywordMatches(QStringView text, const tkeywordentry& keyword)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char16_t k = char16_t(uchar(keyword.text[i]));
        if (c == k)
            continue;
        if (!keyword.integerType || c >= 128)
            return false;
        const bool letter = (k | 0x20) >= 'a' && (k | 0x20) <= 'z';
        if (!letter || (c | 0x20) != (k | 0x20))
            return false;
    }
    return true;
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

qsizetype FindLineEnd(QStringView text, qsizetype from)
{
    const char16_t* const chars = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = from;
#ifdef __SSE2__
    // Eight characters at a time: comments and descriptions are most of a
    // module's text.
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    for (; i + 8 <= n; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(block, cr), _mm_cmpeq_epi16(block, lf)));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (chars[i] == u'\r' || chars[i] == u'\n')
            return i;
    return n;
}

int LookupKeyword(QStringView text)
{
    static const tkeywordtable table = BuildKeywordTable();
    if (text.isEmpty() || text.size() > MaxKeywordLength)
        return 0;
    // Keywords start with a capital; only the integer types also match in
    // small letters.
    switch (text[0].unicode()) {
    case u'c':
    case u'g':
    case u'i':
    case u't':
    case u'u':
        break;
    default:
        if (text[0].unicode() < u'A' || text[0].unicode() > u'Z')
            return 0;
    }
    // An exact keyword wins over an integer type matched without case (no
    // text is both).
    int found = 0;
    for (const tkeywordentry& keyword : table.byLength[size_t(text.size())]) {
        if (!KeywordMatches(text, keyword))
            continue;
        if (!keyword.integerType)
            return keyword.code;
        found = keyword.code;
    }
    return found;
}

int LookupKeyword(const QString& text)
{
    return LookupKeyword(QStringView(text));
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

bool tmibfile::NextTokenIsPlain() const
{
    const qsizetype len = ModuleText.size();
    qsizetype i = Position - 1;
    while (i < len && IsWhite(ModuleText[i]))
        ++i;
    if (i >= len)
        return true;
    const char16_t c = ModuleText[i].unicode();
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
        c == u'_' || c == u'"')
        return true;
    switch (c) {
    case u',':
    case u';':
    case u')':
    case u'}':
    case u'|':
    case u'=':
    case u'<':
    case u'>':
    case u'!':
    case u'@':
    case u'^':
    case u']':
        return true;
    default:
        return false; // a comment, a tag, a brace, a parenthesis or a stray character
    }
}

void tmibfile::SkipToken(tmibitem& item)
{
    struct tkeep
    {
        bool& keep;
        ~tkeep() { keep = true; }
    } restore{FKeepStrings};
    FKeepStrings = false;
    NextToken(item);
}

void tmibfile::NextToken(tmibitem& item)
{
    while (!ReadOneToken(item)) {
    }
    NameExpected = item.tokenkind == mtSymbol && item.tokenchar == QLatin1Char('{') &&
                   item.tokenkeyword == mibkw::kSequence;
}

// One token; false for a comment (or a stray "." / ":"), which the caller
// reads past. Every character of every module passes here: the text is read
// through a pointer and token texts reuse the record's buffer.
bool tmibfile::ReadOneToken(tmibitem& item)
{
    const qsizetype len = ModuleText.size();
    const char16_t* const text = reinterpret_cast<const char16_t*>(ModuleText.constData());
    qsizetype i = Position - 1; // 0-based
    while (i < len && IsWhite(QChar(text[i])))
        ++i;
    Position = i + 1;
    if (i >= len) {
        item.tokenkind = mtEndOfText;
        return true;
    }
    const char16_t c = text[i];
    const char16_t next = i + 1 < len ? text[i + 1] : u'\0';
    const char16_t third = i + 2 < len ? text[i + 2] : u'\0';

    switch (c) {
    case u'.':
    case u':':
    case u'[':
        if (c == u':' && next == u':' && third == u'=') {
            item.tokenkind = mtAssignment;
            Position += 3;
        } else if (c == u'.' && next == u'.') {
            item.tokenkind = third == u'.' ? mtEllipsis : mtRange;
            Position += third == u'.' ? 3 : 2;
        } else if (c == u'[' && next == u'[') {
            item.tokenkind = mtDoubleBracket;
            Position += 2;
        } else {
            if (c == u'[')
                SkipTag();
            else
                ++Position; // a lone "." or ":" means nothing; read on
            return false;
        }
        return true;
    case u'\'':
        ReadQuotedNumber(item);
        return true;
    case u'"': {
        const qsizetype close = ModuleText.indexOf(QLatin1Char('"'), Position);
        const qsizetype end = close < 0 ? len : close;
        item.tokenkind = mtString;
        if (FKeepStrings)
            item.tokentext.setUnicode(ModuleText.constData() + Position, end - Position);
        Position = close < 0 ? len + 1 : close + 2;
        return true;
    }
    case u'/':
        if (next == u'*') {
            const qsizetype close = ModuleText.indexOf(QLatin1String("*/"), Position + 1);
            Position = close < 0 ? len + 1 : close + 3;
            return false;
        }
        break;
    case u'-':
        if (next == u'-') {
            const qsizetype k = FindLineEnd(ModuleText, i + 2);
            Position = k < len ? k + 2 : len + 1; // the line-end character goes too
            return false;
        }
        [[fallthrough]];
    case u'!':
    case u'(':
    case u')':
    case u',':
    case u';':
    case u'<':
    case u'=':
    case u'>':
    case u'@':
    case u']':
    case u'^':
    case u'{':
    case u'|':
    case u'}':
        item.tokenkind = mtSymbol;
        item.tokenchar = QChar(c);
        ++Position;
        if (c == u'{' || c == u'}') {
            // "{ {" and "} }" read as one brace: the next word is the brace alone.
            qsizetype k = i + 1;
            while (k < len && IsWhite(QChar(text[k])))
                ++k;
            if (k < len && text[k] == c && (k + 1 >= len || IsWhite(QChar(text[k + 1]))))
                Position = k + 2;
        }
        return true;
    default:
        break;
    }

    if (c >= u'0' && c <= u'9') {
        qsizetype k = i;
        quint64 value = 0; // wraps harmlessly past 19 digits, which are not used
        while (k < len && text[k] >= u'0' && text[k] <= u'9') {
            value = value * 10 + quint64(text[k] - u'0');
            ++k;
        }
        item.tokenkind = mtNumber;
        item.tokenwide = false;
        item.tokennumber = k - i < 19 ? qint64(value) : std::numeric_limits<qint64>::max();
        Position = k + 1;
        return true;
    }

    if (IsAsciiLetter(QChar(c)) || c == u'_') {
        ReadName(item);
        return true;
    }

    ++Position;
    RaiseError(QStringLiteral("Unexpected character \"") + QChar(c) + QStringLiteral("\"."));
}

// A quoted hexadecimal or binary number ('FF'H, '101'B, ''H), from the
// opening apostrophe at Position.
void tmibfile::ReadQuotedNumber(tmibitem& item)
{
    const qsizetype len = ModuleText.size();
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
        return;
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

namespace {

// The words after which a capitalised name starts a value assignment.
bool IsValueMacroWord(QStringView w)
{
    return w == QLatin1String("OBJECT") || w == QLatin1String("OBJECT-TYPE") ||
           w == QLatin1String("MODULE-IDENTITY") || w == QLatin1String("TRAP-TYPE") ||
           w == QLatin1String("NOTIFICATION-TYPE");
}

} // namespace

void tmibfile::ReadName(tmibitem& item)
{
    const qsizetype len = ModuleText.size();
    // Read through a pointer: the text's non-const operator[] checks for a
    // detach at every character.
    const QChar* const text = ModuleText.constData();
    const qsizetype begin = Position - 1;
    qsizetype i = begin;
    while (i < len && IsNameChar(text[i]))
        ++i;
    Position = i + 1;
    const qsizetype size = i - begin;
    const int code = LookupKeyword(QStringView(ModuleText).mid(begin, size));
    item.tokenkeyword = code;

    if (code != 0) {
        item.tokentext.setUnicode(ModuleText.constData() + begin, size);
        item.tokenkind = mtKeyword;
        if (code == mibkw::kInteger && PeekWordView(Position, 1) == QLatin1String("::=")) {
            // "Counter32 ::= [APPLICATION 1] ..." defines the type.
            const QStringView after = PeekWordView(Position, 2);
            if (after != QLatin1String("BEGIN") && after != QLatin1String("{"))
                item.tokenkind = mtTypeReference;
        }
        return;
    }

    const QChar first = text[begin];
    if (first.unicode() >= 'a' && first.unicode() <= 'z') {
        // The next word only matters where an assignment may start.
        QStringView w;
        if (NameExpected) {
            w = PeekWordView(Position, 1);
            if (w.endsWith(QLatin1Char('}')))
                w.chop(1);
        }
        if (NameExpected && w == QLatin1String("::=")) {
            ModuleText[begin] = first.toUpper();
            item.tokenkind = mtTypeReference;
        } else {
            item.tokenkind = mtValueReference;
        }
        item.tokentext.setUnicode(ModuleText.constData() + begin, size);
        return;
    }

    // Without NameExpected the next word only matters when it is a number.
    qsizetype k = i;
    while (k < len && IsWhite(text[k]))
        ++k;
    const char16_t next = k < len ? text[k].unicode() : u'\0';
    const bool mayBeNumber = (next >= u'0' && next <= u'9') || next == u'+' || next == u'-';
    QStringView w;
    if (!InIndexList && (NameExpected || mayBeNumber)) {
        w = PeekWordView(Position, 1);
        if (w.endsWith(QLatin1Char('}')))
            w.chop(1);
    }
    qint64 number = 0;
    if ((NameExpected && (InSequenceBody || IsValueMacroWord(w))) || InIndexList) {
        ModuleText[begin] = first.toLower();
        item.tokenkind = mtValueReference;
    } else if (!NameExpected && ParseInt32(w, number)) {
        item.tokenkind = mtValueReference;
        item.tokennumber = number;
    } else {
        item.tokenkind = mtTypeReference;
    }
    item.tokentext.setUnicode(ModuleText.constData() + begin, size);
}
