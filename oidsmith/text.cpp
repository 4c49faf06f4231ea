/*
 * ASCII case folding, blank trimming, splitting and joining, strict integer parsing, and UTF-8
 * checks and conversions for the import library's text. EndsWithNoCase and FindNoCase narrow the
 * text to a window and hand it to EqualsNoCase, whose word-at-a-time test falls back to LowerAscii
 * per byte. The UTF-8 readers share one validity rule: no overlong form, no surrogate and no code
 * above U+10FFFF. NextCodePoint and CharacterCount give a bad byte back as itself, while
 * Utf8Repaired turns it into U+FFFD. No function keeps state between calls.
 */
#include "oidsmith/text.h"

#include <cstdint>
#include <cstring>
#include <limits>

std::string ToUpperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = UpperAscii(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Names looked up are mostly spelled alike: eight bytes are compared at
    // once, and only a word that differs is folded byte by byte.
    size_t i = 0;
    // Equal words skip folding; only a word that differs, such as the first word of "Name" against
    // "name", is folded and compared byte by byte. memcpy keeps the loads free of alignment rules.
    for (; i + 8 <= a.size(); i += 8) {
        std::uint64_t wa;
        std::uint64_t wb;
        std::memcpy(&wa, a.data() + i, 8);
        std::memcpy(&wb, b.data() + i, 8);
        if (wa == wb)
            continue;
        for (size_t k = i; k < i + 8; ++k)
            if (LowerAscii(a[k]) != LowerAscii(b[k]))
                return false;
    }
    // The tail shorter than eight bytes (for 11 bytes, the last three) is always folded byte by
    // byte.
    for (; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Bytes are compared unsigned after folding, so 0xC3 sorts after 'z', and '_' (0x5F) sorts
        // before every letter.
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first: "abc" before "abcd".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    // The size test comes first, so text.size() - suffix.size() cannot wrap around.
    return text.size() >= suffix.size() &&
           EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

size_t FindNoCase(std::string_view text, std::string_view what, size_t from)
{
    // An empty pattern matches at from itself while from is at most the length: FindNoCase("ab",
    // "", 2) gives 2.
    if (what.empty())
        return from <= text.size() ? from : std::string_view::npos;
    if (what.size() > text.size())
        return std::string_view::npos;
    const char first = LowerAscii(what[0]);
    // The folded first byte screens each position before the full compare. The loop stops at the
    // last start where what still fits, and a from beyond that runs no step.
    for (size_t i = from; i + what.size() <= text.size(); ++i)
        if (LowerAscii(text[i]) == first && EqualsNoCase(text.substr(i, what.size()), what))
            return i;
    return std::string_view::npos;
}

std::string_view Trimmed(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

std::string Simplified(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    // A blank is only noted, and one space is written before the next non-blank, so "a \t b"
    // becomes "a b"; Trimmed leaves no blanks at either end.
    for (const char c : Trimmed(text)) {
        if (IsBlank(c)) {
            blank = true;
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::string Join(const tstrings& parts, std::string_view separator)
{
    // Room for one separator per part, one more than needed, so appending never reallocates.
    size_t size = 0;
    for (const std::string& p : parts)
        size += p.size() + separator.size();
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

tstrings Split(std::string_view text, char separator, bool keepEmpty)
{
    tstrings out;
    size_t from = 0;
    for (;;) {
        // Every separator ends a part: "a,,b" gives "a", "", "b" with keepEmpty and "a", "b"
        // without. An empty text gives one empty part, or none.
        const size_t at = text.find(separator, from);
        const std::string_view part =
            text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (keepEmpty || !part.empty())
            out.emplace_back(part);
        if (at == std::string_view::npos)
            return out;
        from = at + 1;
    }
}

bool ParseInt64(std::string_view text, std::int64_t& value)
{
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    std::uint64_t v = 0;
    // The negative limit is one larger because the smallest int64 has no positive counterpart.
    const std::uint64_t limit = negative
                                    ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                    : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    for (const char c : text) {
        if (!IsAsciiDigit(c))
            return false;
        const unsigned d = unsigned(c - '0');
        // Tests v*10+d <= limit without overflow. With v = 922337203685477580 and the positive
        // limit, digit 7 gives (limit-7)/10 = v and passes, while 8 gives 922337203685477579 < v
        // and fails.
        if (v > (limit - d) / 10)
            return false;
        v = v * 10 + d;
    }
    // Unsigned 0 - v cast to int64 gives the two's complement value, so the magnitude 2^63 becomes
    // the smallest int64 without signed overflow.
    value = negative ? std::int64_t(0 - v) : std::int64_t(v);
    return true;
}

bool IsAscii(std::string_view bytes)
{
    // Whole module headers and descriptions pass here: eight bytes at a
    // time, the high bits of four words gathered before each test.
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const char* p = bytes.data();
    size_t n = bytes.size();
    // Four words are ORed before one test, so a 32-byte block costs one branch; any byte at or
    // above 0x80 leaves a high bit in the result.
    for (; n >= 32; n -= 32, p += 32) {
        std::uint64_t w[4];
        std::memcpy(w, p, 32);
        if (((w[0] | w[1] | w[2] | w[3]) & highs) != 0)
            return false;
    }
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        if ((w & highs) != 0)
            return false;
    }
    for (; n > 0; --n, ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

std::string Latin1ToUtf8(std::string_view bytes)
{
    std::string out;
    // Each byte at or above 0x80 becomes two: 0xE9 gives C3 A9. The reserve allows for one such
    // byte in eight.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out += c;
        } else {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

char32_t NextCodePoint(std::string_view text, size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    // Bytes F8..FF lead no sequence; a sequence longer than its code needs
    // (an overlong form), a surrogate or a code beyond U+10FFFF is malformed.
    const int extra = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra > 0 && i + extra < text.size()) {
        // 0x3F >> extra keeps the lead's payload bits: five, four or three. E2 82 AC gives 2, then
        // 0x82, then 0x20AC.
        char32_t code = lead & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            ok = ok && (b & 0xC0) == 0x80;
            code = (code << 6) | (b & 0x3F);
        }
        static constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
        ok = ok && code >= Smallest[extra] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (ok) {
            i += size_t(extra) + 1;
            return code;
        }
    }
    // On failure only the lead is consumed, so its continuation bytes are read next, each as
    // itself.
    ++i;
    return lead;
}

void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

std::int64_t CharacterCount(std::string_view text, size_t bytes)
{
    // Counted as NextCodePoint reads, so a malformed byte is one character.
    const size_t end = bytes < text.size() ? bytes : text.size();
    std::int64_t n = 0;
    // ASCII bytes skip NextCodePoint. A sequence that starts before the limit and crosses it still
    // counts once, because NextCodePoint reads past end.
    for (size_t i = 0; i < end; ++n) {
        if (static_cast<unsigned char>(text[i]) < 0x80)
            ++i;
        else
            NextCodePoint(text, i);
    }
    return n;
}

std::string Utf8Repaired(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += char(lead);
            ++i;
            continue;
        }
        // Unlike NextCodePoint, leads C0, C1 and F5..FF are turned away at once, since no valid
        // sequence starts with them.
        const size_t extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                             : lead >= 0xE0 && lead <= 0xEF ? 2
                             : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                            : 0;
        // ok starts false when the sequence would pass the end, which also skips the continuation
        // loop.
        bool ok = extra > 0 && i + extra < bytes.size();
        char32_t code = lead & (0x3F >> extra);
        for (size_t k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            ok = (b & 0xC0) == 0x80;
            code = (code << 6) | (b & 0x3F);
        }
        const char32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        ok = ok && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (ok) {
            // Valid sequences are copied as written. A bad lead gives one U+FFFD and the following
            // bytes are tried again, so E2 82 41 becomes U+FFFD, U+FFFD, "A".
            out.append(bytes.substr(i, extra + 1));
            i += extra + 1;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}
