// The tokeniser of MIB modules (ASN.1 as SMIv1/SMIv2 use it), with the case
// repairs that let it read modules which misspell the first letter of names.

#include "oidsmith/mibfile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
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

// In table order; codes are derived from it (see BuildKeywordTable).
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

// The keywords by length and first letter (without case): nearly every name
// of a module is looked up, and a name only needs comparing with the one or
// two keywords of its own length and initial.
struct tkeywordentry
{
    const char* text;
    int code;
    bool integerType;
};

constexpr size_t MaxKeywordLength = 20;

struct tkeywordtable
{
    std::array<std::array<std::vector<tkeywordentry>, 26>, MaxKeywordLength + 1> byLength;

    void Add(const tkeywordentry& keyword)
    {
        const size_t initial = size_t((keyword.text[0] | 0x20) - 'a');
        byLength[std::strlen(keyword.text)][initial].push_back(keyword);
    }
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
        if (std::strcmp(row.text, "INTEGER") == 0)
            integerCode = ++code;
        else if (std::strcmp(row.text, "MACRO") != 0 && !row.integerType)
            table.Add({row.text, ++code, false});
    }
    for (const tkeywordrow& row : MibKeywords)
        if (row.integerType)
            table.Add({row.text, integerCode, true});
    table.Add({"MACRO", code + 1, false});
    return table;
}

// Exact case, or (for the integer types) ASCII letters without case: names
// are made of ASCII letters, digits, "-" and "_" only.
bool KeywordMatches(std::string_view text, const tkeywordentry& keyword)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto k = static_cast<unsigned char>(keyword.text[i]);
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

// Letters, digits, "-" and "_", looked up in a table: every byte of every
// name is tested.
constexpr std::array<bool, 256> NameChars = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
    return table;
}();

bool IsNameChar(char c)
{
    return NameChars[static_cast<unsigned char>(c)];
}

// Index of the first byte at or after i that is no name character; len when
// none. Sixteen bytes are tested at once where the text has them.
std::ptrdiff_t NameEnd(const char* text, std::ptrdiff_t i, std::ptrdiff_t len)
{
#ifdef __SSE2__
    // Signed byte compares: bytes of 128 or more are negative and fall
    // outside every range.
    const auto inRange = [](__m128i v, char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(char(low - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(char(high + 1))));
    };
    for (; i + 16 <= len; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i letter = inRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
        const __m128i name = _mm_or_si128(_mm_or_si128(letter, inRange(v, '0', '9')),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('-')),
                                                       _mm_cmpeq_epi8(v, _mm_set1_epi8('_'))));
        const unsigned others = ~unsigned(_mm_movemask_epi8(name)) & 0xFFFFu;
        if (others != 0)
            return i + std::countr_zero(others);
    }
#endif
    while (i < len && IsNameChar(text[i]))
        ++i;
    return i;
}

// Index of the first byte at or after i that is not blank (IsBlank); len
// when none. Line ends and indentation come between nearly all tokens:
// sixteen bytes are tested at once where the text has them.
std::ptrdiff_t SkipBlanks(const char* text, std::ptrdiff_t i, std::ptrdiff_t len)
{
    if (i < len && !IsBlank(text[i]))
        return i; // tokens written without a blank before them
#ifdef __SSE2__
    for (; i + 16 <= len; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        // Signed compares: bytes of 128 or more are negative, never 9 to 13.
        const __m128i control = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(8)),
                                              _mm_cmplt_epi8(v, _mm_set1_epi8(14)));
        const __m128i blank = _mm_or_si128(control, _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
        const unsigned others = ~unsigned(_mm_movemask_epi8(blank)) & 0xFFFFu;
        if (others != 0)
            return i + std::countr_zero(others);
    }
#endif
    while (i < len && IsBlank(text[i]))
        ++i;
    return i;
}

// A whole 32-bit integer: optional sign and decimal digits.
bool ParseInt32(std::string_view word, std::int64_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
        negative = word[i] == '-';
        ++i;
    }
    if (i >= word.size())
        return false;
    std::int64_t v = 0;
    for (; i < word.size(); ++i) {
        if (!IsAsciiDigit(word[i]))
            return false;
        v = v * 10 + (word[i] - '0');
        if (v > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<std::int32_t>::max() ||
        v < std::numeric_limits<std::int32_t>::min())
        return false;
    value = v;
    return true;
}

// Hexadecimal or binary digits of a quoted string; false when a digit does
// not belong to the radix. wide is set when the value needs more than 64 bits.
bool ParseRadix(std::string_view digits, int radix, std::int64_t& value, bool& wide)
{
    wide = false;
    std::uint64_t v = 0;
    const int bits = radix == 16 ? 4 : 1;
    for (const char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0 || d >= radix)
            return false;
        if (v >> (64 - bits))
            wide = true; // the digits are still checked to the end
        v = (v << bits) | std::uint64_t(d);
    }
    value = wide ? std::numeric_limits<std::int64_t>::max() : std::int64_t(v);
    return true;
}

} // namespace

std::ptrdiff_t FindLineEnd(std::string_view text, std::ptrdiff_t from)
{
    const char* const chars = text.data();
    const auto n = std::ptrdiff_t(text.size());
    std::ptrdiff_t i = from;
    // Comments and descriptions are most of a module's text: it is scanned
    // a block at a time, the last few bytes one by one.
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask));
    }
#else
    // Eight bytes in a word: a byte equal to CR or LF becomes zero after the
    // XOR, and the test below sets the top bit of the first zero byte.
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, chars + i, 8);
        const std::uint64_t a = word ^ (ones * '\r');
        const std::uint64_t b = word ^ (ones * '\n');
        if ((((a - ones) & ~a) | ((b - ones) & ~b)) & highs)
            break; // the byte loop finds which one
    }
#endif
    for (; i < n; ++i)
        if (chars[i] == '\r' || chars[i] == '\n')
            return i;
    return n;
}

int LookupKeyword(std::string_view text)
{
    static const tkeywordtable table = BuildKeywordTable();
    if (text.empty() || text.size() > MaxKeywordLength)
        return 0;
    // Keywords start with a capital; only the integer types also match in
    // small letters.
    switch (text[0]) {
    case 'c':
    case 'g':
    case 'i':
    case 't':
    case 'u':
        break;
    default:
        if (text[0] < 'A' || text[0] > 'Z')
            return 0;
    }
    // An exact keyword wins over an integer type matched without case (no
    // text is both).
    int found = 0;
    const size_t initial = size_t((text[0] | 0x20) - 'a');
    for (const tkeywordentry& keyword : table.byLength[text.size()][initial]) {
        if (!KeywordMatches(text, keyword))
            continue;
        if (!keyword.integerType)
            return keyword.code;
        found = keyword.code;
    }
    return found;
}

char tmibfile::CharAt(std::ptrdiff_t position) const
{
    return position >= 1 && position <= std::ptrdiff_t(ModuleText.size())
               ? ModuleText[size_t(position - 1)]
               : '\0';
}

std::string tmibfile::PeekWords(std::ptrdiff_t start, int n) const
{
    return std::string(PeekWordView(start, n));
}

std::string_view tmibfile::PeekWordView(std::ptrdiff_t start, int n) const
{
    const char* const text = ModuleText.data();
    const auto len = std::ptrdiff_t(ModuleText.size());
    std::ptrdiff_t i = std::max<std::ptrdiff_t>(start, 1) - 1;
    std::string_view word;
    for (int k = 0; k < n; ++k) {
        i = SkipBlanks(text, i, len);
        if (i >= len)
            return {};
        const std::ptrdiff_t begin = i;
        while (i < len && !IsBlank(text[i]))
            ++i;
        word = std::string_view(text + begin, size_t(i - begin));
    }
    return word;
}

bool tmibfile::NextTokenIsPlain() const
{
    const char* const text = ModuleText.data();
    const auto len = std::ptrdiff_t(ModuleText.size());
    const std::ptrdiff_t i = SkipBlanks(text, Position - 1, len);
    if (i >= len)
        return true;
    const char c = text[i];
    if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '"')
        return true;
    switch (c) {
    case ',':
    case ';':
    case ')':
    case '}':
    case '|':
    case '=':
    case '<':
    case '>':
    case '!':
    case '@':
    case '^':
    case ']':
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
    NameExpected = item.tokenkind == mtSymbol && item.tokenchar == '{' &&
                   item.tokenkeyword == mibkw::kSequence;
}

// One token; false for a comment (or a stray "." / ":"), which the caller
// reads past. Every byte of every module passes here: the text is read
// through a pointer and token texts reuse the record's buffer.
bool tmibfile::ReadOneToken(tmibitem& item)
{
    const auto len = std::ptrdiff_t(ModuleText.size());
    const char* const text = ModuleText.data();
    const std::ptrdiff_t i = SkipBlanks(text, Position - 1, len); // 0-based
    Position = i + 1;
    FTokenStart = i;
    if (i >= len) {
        item.tokenkind = mtEndOfText;
        return true;
    }
    const char c = text[i];
    const char next = i + 1 < len ? text[i + 1] : '\0';
    const char third = i + 2 < len ? text[i + 2] : '\0';

    switch (c) {
    case '.':
    case ':':
    case '[':
        if (c == ':' && next == ':' && third == '=') {
            item.tokenkind = mtAssignment;
            Position += 3;
        } else if (c == '.' && next == '.') {
            item.tokenkind = third == '.' ? mtEllipsis : mtRange;
            Position += third == '.' ? 3 : 2;
        } else if (c == '[' && next == '[') {
            item.tokenkind = mtDoubleBracket;
            Position += 2;
        } else {
            if (c == '[')
                SkipTag();
            else
                ++Position; // a lone "." or ":" means nothing; read on
            return false;
        }
        return true;
    case '\'':
        ReadQuotedNumber(item);
        return true;
    case '"': {
        // Position is the 0-based index of the byte after the quote.
        const auto* close =
            static_cast<const char*>(std::memchr(text + Position, '"', size_t(len - Position)));
        const std::ptrdiff_t end = close == nullptr ? len : close - text;
        item.tokenkind = mtString;
        FStringStart = Position;
        FStringSize = end - Position;
        if (FKeepStrings)
            item.tokentext.assign(text + Position, size_t(end - Position));
        Position = close == nullptr ? len + 1 : end + 2;
        return true;
    }
    case '/':
        if (next == '*') {
            const size_t close =
                std::string_view(text, size_t(len)).find("*/", size_t(Position + 1));
            Position = close == std::string_view::npos ? len + 1 : std::ptrdiff_t(close) + 3;
            return false;
        }
        break;
    case '-':
        if (next == '-') {
            const std::ptrdiff_t k = FindLineEnd(std::string_view(text, size_t(len)), i + 2);
            Position = k < len ? k + 2 : len + 1; // the line-end byte goes too
            return false;
        }
        [[fallthrough]];
    case '!':
    case '(':
    case ')':
    case ',':
    case ';':
    case '<':
    case '=':
    case '>':
    case '@':
    case ']':
    case '^':
    case '{':
    case '|':
    case '}':
        item.tokenkind = mtSymbol;
        item.tokenchar = c;
        ++Position;
        if (c == '{' || c == '}') {
            // "{ {" and "} }" read as one brace: the next word is the brace alone.
            const std::ptrdiff_t k = SkipBlanks(text, i + 1, len);
            if (k < len && text[k] == c && (k + 1 >= len || IsBlank(text[k + 1])))
                Position = k + 2;
        }
        return true;
    default:
        break;
    }

    if (IsAsciiDigit(c)) {
        std::ptrdiff_t k = i;
        std::uint64_t value = 0; // wraps harmlessly past 19 digits, which are not used
        while (k < len && IsAsciiDigit(text[k])) {
            value = value * 10 + std::uint64_t(text[k] - '0');
            ++k;
        }
        item.tokenkind = mtNumber;
        item.tokenwide = false;
        item.tokennumber =
            k - i < 19 ? std::int64_t(value) : std::numeric_limits<std::int64_t>::max();
        Position = k + 1;
        return true;
    }

    if (IsAsciiLetter(c) || c == '_') {
        ReadName(item);
        return true;
    }

    // The message shows the whole character, which may be several bytes.
    size_t k = size_t(i);
    const char32_t code = NextCodePoint(ModuleText, k);
    Position = std::ptrdiff_t(k) + 1;
    std::string message = "Unexpected character \"";
    AppendUtf8(message, code);
    message += "\".";
    RaiseError(message);
}

// A quoted hexadecimal or binary number ('FF'H, '101'B, ''H), from the
// opening apostrophe at Position.
void tmibfile::ReadQuotedNumber(tmibitem& item)
{
    const auto len = std::ptrdiff_t(ModuleText.size());
    const char* const text = ModuleText.data();
    // Position is the 0-based index of the byte after the apostrophe.
    const auto* found =
        static_cast<const char*>(std::memchr(text + Position, '\'', size_t(len - Position)));
    if (found == nullptr) {
        Position = len + 1;
        RaiseError("Unsupported Hex or binary number format.");
    }
    // close is the 0-based index of the closing apostrophe.
    const std::ptrdiff_t close = found - text;
    const std::string_view digits(text + Position, size_t(close - Position));
    const char suffix = CharAt(close + 2);
    Position = close + 2;
    if (suffix != 'h' && suffix != 'H' && suffix != 'b' && suffix != 'B')
        RaiseError("Unsupported Hex or binary number format.");
    ++Position;
    if (digits.empty()) {
        item.tokenkind = mtEmptyBitString;
        item.tokentext.clear();
        return;
    }
    std::int64_t value = 0;
    bool wide = false;
    if (!ParseRadix(digits, (suffix == 'h' || suffix == 'H') ? 16 : 2, value, wide))
        RaiseError(std::string("Unsupported Hex or binary number format (Value=")
                       .append(digits)
                       .append(")."));
    item.tokenkind = mtNumber;
    item.tokennumber = value;
    // Default values may be wider than 64 bits; only the parser knows
    // whether the number is one an entry needs.
    item.tokenwide = wide;
    if (wide) {
        item.tokentext.assign(1, '\'');
        item.tokentext.append(digits);
        item.tokentext += '\'';
        item.tokentext += suffix;
    }
}

// A tag ("[APPLICATION 1] IMPLICIT") is read as a comment up to and including
// the IMPLICIT or EXPLICIT after it.
void tmibfile::SkipTag()
{
    const std::string_view text(ModuleText);
    const auto len = std::ptrdiff_t(text.size());
    const std::ptrdiff_t open = Position - 1; // 0-based
    const size_t close = text.find(']', size_t(open + 2));
    if (close == std::string_view::npos) {
        Position = len + 1;
        return;
    }
    const size_t from = close + 2;
    const size_t implicit = text.find("IMPLICIT", from);
    // EXPLICIT only counts before the IMPLICIT found (the words cannot
    // overlap): modules without it are not searched to their end at every tag.
    const size_t explicit_ =
        text.substr(0, implicit == std::string_view::npos ? text.size() : implicit + 8)
            .find("EXPLICIT", from);
    const size_t word = explicit_ != std::string_view::npos ? explicit_ : implicit;
    Position = word == std::string_view::npos ? len + 1 : std::ptrdiff_t(word) + 8 + 1;
}

namespace {

// The words after which a capitalised name starts a value assignment.
bool IsValueMacroWord(std::string_view w)
{
    return w == "OBJECT" || w == "OBJECT-TYPE" || w == "MODULE-IDENTITY" || w == "TRAP-TYPE" ||
           w == "NOTIFICATION-TYPE";
}

} // namespace

void tmibfile::ReadName(tmibitem& item)
{
    const auto len = std::ptrdiff_t(ModuleText.size());
    // The case repairs below write into the text; the pointer stays valid.
    char* const text = ModuleText.data();
    const std::ptrdiff_t begin = Position - 1;
    const std::ptrdiff_t i = NameEnd(text, begin, len);
    Position = i + 1;
    const auto size = size_t(i - begin);
    const int code = LookupKeyword(std::string_view(text + begin, size));
    item.tokenkeyword = code;

    if (code != 0) {
        item.tokentext.assign(text + begin, size);
        item.tokenkind = mtKeyword;
        if (code == mibkw::kInteger && PeekWordView(Position, 1) == "::=") {
            // "Counter32 ::= [APPLICATION 1] ..." defines the type.
            const std::string_view after = PeekWordView(Position, 2);
            if (after != "BEGIN" && after != "{")
                item.tokenkind = mtTypeReference;
        }
        return;
    }

    const char first = text[begin];
    if (first >= 'a' && first <= 'z') {
        // The next word only matters where an assignment may start.
        std::string_view w;
        if (NameExpected) {
            w = PeekWordView(Position, 1);
            if (w.ends_with('}'))
                w.remove_suffix(1);
        }
        if (NameExpected && w == "::=") {
            text[begin] = UpperAscii(first);
            item.tokenkind = mtTypeReference;
        } else {
            item.tokenkind = mtValueReference;
        }
        item.tokentext.assign(text + begin, size);
        return;
    }

    // Without NameExpected the next word only matters when it is a number.
    const std::ptrdiff_t k = SkipBlanks(text, i, len);
    const char next = k < len ? text[k] : '\0';
    const bool mayBeNumber = IsAsciiDigit(next) || next == '+' || next == '-';
    std::string_view w;
    if (!InIndexList && (NameExpected || mayBeNumber)) {
        w = PeekWordView(Position, 1);
        if (w.ends_with('}'))
            w.remove_suffix(1);
    }
    std::int64_t number = 0;
    if ((NameExpected && (InSequenceBody || IsValueMacroWord(w))) || InIndexList) {
        text[begin] = LowerAscii(first);
        item.tokenkind = mtValueReference;
    } else if (!NameExpected && ParseInt32(w, number)) {
        item.tokenkind = mtValueReference;
        item.tokennumber = number;
    } else {
        item.tokenkind = mtTypeReference;
    }
    item.tokentext.assign(text + begin, size);
}
