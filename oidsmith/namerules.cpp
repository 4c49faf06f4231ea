#include "oidsmith/namerules.h"

#include "oidsmith/files.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace {

bool IsAsciiLower(char c)
{
    return c >= 'a' && c <= 'z';
}

bool IsAsciiUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// What a byte of a description is to its words: 1 a capital, 2 a break
// between words, 0 any other byte of a word.
const std::array<unsigned char, 256>& WordBytes()
{
    // Every byte of every description passes here: one table, not a search.
    static const auto table = [] {
        std::array<unsigned char, 256> bytes{};
        for (int i = 0; i <= 32; ++i)
            bytes[size_t(i)] = 2;
        for (const char b : std::string_view("!\"()*+,-./:;<=>?[\\]^{|}"))
            bytes[static_cast<unsigned char>(b)] = 2;
        for (char c = 'A'; c <= 'Z'; ++c)
            bytes[static_cast<unsigned char>(c)] = 1;
        return bytes;
    }();
    return table;
}

// Puts a blank before and after every occurrence of the word, searching on
// after each word found; false when it does not occur.
bool SpaceOutWord(std::string& text, std::string_view word)
{
    size_t at = text.find(word);
    if (at == std::string::npos)
        return false;
    while (at != std::string::npos) {
        text.insert(at + word.size(), 1, ' ');
        text.insert(at, 1, ' ');
        at = text.find(word, at + word.size() + 2);
    }
    return true;
}

// Small letters and single blanks between the words, in one pass.
std::string LowerSimplified(std::string_view text)
{
    std::string out(text.size(), '\0');
    char* const begin = out.data();
    char* put = begin;
    bool blank = false;
    for (const char c : text) {
        if (IsBlank(c)) {
            blank = put != begin;
            continue;
        }
        if (blank) {
            *put++ = ' ';
            blank = false;
        }
        *put++ = LowerAscii(c);
    }
    out.resize(size_t(put - begin));
    return out;
}

// A blank between a small letter and a capital followed by a small letter,
// in one pass: a blank put in never makes or breaks another such place.
void SplitCamelCase(std::string& text)
{
    const size_t n = text.size();
    size_t places = 0;
    for (size_t i = 0; i + 2 < n; ++i)
        places += IsAsciiLower(text[i]) && IsAsciiUpper(text[i + 1]) && IsAsciiLower(text[i + 2]);
    if (places == 0)
        return;
    std::string out(n + places, '\0');
    char* put = out.data();
    for (size_t i = 0; i < n; ++i) {
        *put++ = text[i];
        if (i + 2 < n && IsAsciiLower(text[i]) && IsAsciiUpper(text[i + 1]) &&
            IsAsciiLower(text[i + 2]))
            *put++ = ' ';
    }
    text = std::move(out);
}

// First occurrence of the name as a whole word (between blanks or at either
// end), without regard to case; npos when there is none.
size_t FindWholeWord(std::string_view text, std::string_view name)
{
    if (name.empty())
        return std::string_view::npos;
    if (name.find(' ') == std::string_view::npos) {
        // A name of one word: compare the blank-separated words in place.
        const size_t n = text.size();
        size_t start = 0;
        while (start <= n) {
            size_t end = text.find(' ', start);
            if (end == std::string_view::npos)
                end = n;
            if (end - start == name.size() && EqualsNoCase(text.substr(start, end - start), name))
                return start;
            start = end + 1;
        }
        return std::string_view::npos;
    }
    size_t at = FindNoCase(text, name);
    while (at != std::string_view::npos) {
        const size_t end = at + name.size();
        const bool startOk = at == 0 || text[at - 1] == ' ';
        const bool endOk = end == text.size() || text[end] == ' ';
        if (startOk && endOk)
            return at;
        at = FindNoCase(text, name, at + 1);
    }
    return std::string_view::npos;
}

} // namespace

void timportnames::LoadReplaceList(const std::string& fileName)
{
    ReplaceList.clear();
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes))
        return;
    // The list is UTF-8 text; read as text, carriage returns are dropped.
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
    if (!IsAscii(bytes))
        bytes = Utf8Repaired(bytes);
    const std::string_view text(bytes);
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trimmed(text.substr(from, end - from));
        from = end + 1;
        const size_t eq = line.find('=');
        // A line without a name is no rule: it would match nothing sensible.
        if (eq == std::string_view::npos || eq == 0)
            continue;
        ReplaceList.emplace_back(std::string(Trimmed(line.substr(0, eq))),
                                 std::string(Trimmed(line.substr(eq + 1))));
    }
}

void timportnames::CollectCapitalWords(const std::string& text)
{
    DescriptionWords.clear();
    // Words are views into the text until the few kept ones are copied.
    std::vector<std::string_view> words;
    size_t start = 0;
    int capitals = 0;
    const size_t n = text.size();
    const char* const chars = text.data();
    const std::array<unsigned char, 256>& bytes = WordBytes();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char kind = bytes[static_cast<unsigned char>(chars[i])];
        if (kind < 2) {
            capitals += kind;
            continue;
        }
        if (capitals >= 2)
            words.emplace_back(chars + start, i - start);
        capitals = 0;
        start = i + 1;
    }
    if (capitals >= 2)
        words.emplace_back(chars + start, n - start);
    std::stable_sort(words.begin(), words.end(), [](std::string_view a, std::string_view b) {
        return CompareNoCase(a, b) < 0;
    });
    std::string_view last;
    for (const std::string_view word : words) {
        if (DescriptionWords.empty() || !EqualsNoCase(last, word)) {
            DescriptionWords.emplace_back(word);
            last = word;
        }
    }
}

std::string timportnames::MakeReadableName(const std::string& text, bool useWords) const
{
    std::string result = text;
    if (useWords) {
        for (const std::string& word : DescriptionWords) {
            if (word.size() > result.size() + 1)
                continue; // neither the word nor the word without its "s" fits
            if (!SpaceOutWord(result, word) && !word.empty() && word.back() == 's')
                SpaceOutWord(result, std::string_view(word).substr(0, word.size() - 1));
        }
    }
    SplitCamelCase(result);
    // "x MIB value": one small letter in front is dropped, when more than
    // four characters stand there.
    if (result.size() > 4 && result[1] == ' ' && IsAsciiLower(result[0]) &&
        (IsAscii(result) || CharacterCount(result, result.size()) > 4))
        result.erase(0, 2);
    for (const auto& [name, value] : ReplaceList) {
        const size_t at = FindWholeWord(result, name);
        if (at != std::string::npos)
            result.replace(at, name.size(), value);
    }
    // The blanks put around description words may double up or stand at
    // the ends; a display name keeps single blanks between its words.
    return LowerSimplified(result);
}

std::string CutDescription(std::string description)
{
    // Counted in characters; the byte count is never below it.
    constexpr size_t Limit = 4096;
    constexpr size_t Kept = 3800;
    if (description.size() <= Limit)
        return description;
    size_t cut = Kept;
    if (!IsAscii(description)) {
        if (CharacterCount(description, description.size()) <= std::int64_t(Limit))
            return description;
        size_t i = 0;
        for (size_t chars = 0; chars < Kept && i < description.size(); ++chars)
            NextCodePoint(description, i);
        cut = i;
    }
    description.resize(cut);
    description += " ###### This description is too long, entry was truncated. Please "
                   "refer to the MIB file for more information!";
    return description;
}

const std::vector<tunitword>& UnitWords()
{
    static const std::vector<tunitword> words = {
        {"MBytes", sutBytes, "bytes", true, "1048576", true},
        {"Megabytes", sutBytes, "bytes", true, "1048576", true},
        {"KBytes", sutBytes, "bytes", true, "1024", true},
        {"Kilobytes", sutBytes, "bytes", true, "1024", true},
        {"Bytes", sutBytes, "bytes", true, "1", false},
        {"Length", sutCustom, "length", true, "1", false},
        {"SecPer", sutCustom, "seconds", false, "1", false},
        {"Percent", sutPercent, "%", true, "1", false},
        {"KBPerSec", sutCustom, "kbytes/sec", false, "1", false},
    };
    return words;
}

tunitchoice ChooseUnit(const std::string& objectName)
{
    tunitchoice choice;
    choice.caption = objectName;
    const tunitword* found = nullptr;
    for (const tunitword& row : UnitWords()) {
        const size_t at = objectName.find(row.word);
        if (at != std::string::npos) {
            found = &row;
            choice.caption.erase(at, row.word.size());
            break;
        }
    }
    const bool perSecond = (found == nullptr || found->perSecond) &&
                           choice.caption.find("PerSec") != std::string::npos;
    if (found == nullptr) {
        choice.unittype = sutCustom;
        choice.units = "#";
    } else {
        choice.unittype = found->unittype;
        choice.units = found->units;
        choice.scale = found->scale;
        choice.multiply = found->multiply;
        if (perSecond && found->unittype == sutBytes)
            choice.unittype = sutCustom;
    }
    if (perSecond)
        choice.units += "/second";
    return choice;
}
