#pragma once

// Text helpers of the import library. Every std::string here is UTF-8; the
// names of MIB modules are ASCII, so case rules fold ASCII letters only.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using tstrings = std::vector<std::string>;
using tnamevalue = std::pair<std::string, std::string>;

inline char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}
inline char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}
inline bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}
// Blank, tab, line feed, vertical tab, form feed, carriage return.
inline bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string ToUpperAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
// <0, 0, >0 as the texts compare with ASCII letters folded to small ones.
int CompareNoCase(std::string_view a, std::string_view b);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// Index of the first match at or after from, any case; npos when none.
size_t FindNoCase(std::string_view text, std::string_view what, size_t from = 0);

// Blanks (IsBlank) removed at both ends.
std::string_view Trimmed(std::string_view text);
// Trimmed, and every run of blanks inside made one space.
std::string Simplified(std::string_view text);

std::string Join(const tstrings& parts, std::string_view separator);
tstrings Split(std::string_view text, char separator, bool keepEmpty = true);

// A decimal integer with an optional sign, blanks allowed around it; false
// (value untouched) for anything else or a value beyond 64 bits.
bool ParseInt64(std::string_view text, std::int64_t& value);

// Files are read as single-byte text: each byte is the character of that code.
bool IsAscii(std::string_view bytes);
std::string Latin1ToUtf8(std::string_view bytes);
// The next code point of UTF-8 text at i (advanced past it); a malformed
// byte reads as itself.
char32_t NextCodePoint(std::string_view text, size_t& i);
void AppendUtf8(std::string& out, char32_t code);
// Characters (code points) in text[0, bytes): a byte offset as a position.
std::int64_t CharacterCount(std::string_view text, size_t bytes);
// Valid UTF-8 as it stands; each byte that starts no valid sequence (a
// single-byte character, a cut or over-long sequence) becomes U+FFFD, as a
// UTF-8 decoder reads damaged text.
std::string Utf8Repaired(std::string_view bytes);
