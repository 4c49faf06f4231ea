#include "oidsmith/mibfile.h"

#include "oidsmith/files.h"
#include "oidsmith/modulecache.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <unordered_set>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

eparseexception::eparseexception(const std::string& message, const std::string& fileName,
                                 std::ptrdiff_t position, std::int64_t line)
    : std::runtime_error(message), FMessage(message), FFileName(fileName), FPosition(position),
      FLine(line)
{
}

std::string ParseErrorText(const eparseexception& error)
{
    std::string text = error.Message() + " (file " + error.FileName();
    if (error.Line() > 0)
        text += ", line " + std::to_string(error.Line());
    return text + ", position " + std::to_string(error.Position()) + ")";
}

namespace {

// The part of a "name=value" line before its first "=" (the whole line
// without one), viewed in place: entries are asked for clauses many times.
std::string_view NamePart(std::string_view line)
{
    return line.substr(0, line.find('='));
}

bool HasName(std::string_view line, std::string_view name)
{
    return line.starts_with(name) && NamePart(line) == name;
}

std::string ValuePart(std::string_view line)
{
    const size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(line.substr(eq + 1));
}

struct tbytecounts
{
    std::ptrdiff_t lineEnds = 0; // CR and LF bytes
    bool ascii = true;           // no byte of 128 or more
};

// One pass over the file's bytes for what the conversion needs to know:
// each CR or LF becomes at most two bytes of the module text, and a text
// without high bytes needs no widening (nearly every module).
tbytecounts CountBytes(const char* in, std::ptrdiff_t n)
{
    tbytecounts counts;
    std::ptrdiff_t i = 0;
#ifdef __SSE2__
    // Per-lane byte counters, added up before they can overflow.
    const __m128i zero = _mm_setzero_si128();
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i high = zero;
    while (i + 16 <= n) {
        __m128i lanes = zero;
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            lanes = _mm_sub_epi8(
                lanes, _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
            high = _mm_or_si128(high, block);
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        counts.lineEnds += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
    counts.ascii = _mm_movemask_epi8(high) == 0;
#endif
    for (; i < n; ++i) {
        counts.lineEnds += in[i] == '\r' || in[i] == '\n';
        counts.ascii = counts.ascii && static_cast<unsigned char>(in[i]) < 0x80;
    }
    return counts;
}

} // namespace

int tasntype::IndexOfMember(const std::string& name) const
{
    for (size_t i = 0; i < Members.size(); ++i)
        if (HasName(Members[i], name))
            return int(i);
    return -1;
}

std::string tasntype::MemberName(int index) const
{
    return index >= 0 && size_t(index) < Members.size()
               ? std::string(NamePart(Members[size_t(index)]))
               : std::string();
}

std::string tasntype::MemberType(int index) const
{
    return index >= 0 && size_t(index) < Members.size() ? ValuePart(Members[size_t(index)])
                                                        : std::string();
}

namespace {

// The first line of the clause lines with that name; npos-sized view when none.
std::string_view FindClauseLine(std::string_view lines, std::string_view name)
{
    // A line's name ends at its first "=": a name holding one matches none.
    if (name.find('=') != std::string_view::npos)
        return {nullptr, 0};
    for (size_t at = 0; at < lines.size();) {
        const size_t end = std::min(lines.find('\n', at), lines.size());
        if (end - at > name.size() && lines[at + name.size()] == '=' &&
            lines.compare(at, name.size(), name) == 0)
            return lines.substr(at, end - at);
        at = end + 1;
    }
    return {nullptr, 0};
}

} // namespace

std::string tmibentry::Clause(const std::string& name) const
{
    return ValuePart(FindClauseLine(Clauses, name));
}

bool tmibentry::HasClause(const std::string& name) const
{
    return FindClauseLine(Clauses, name).data() != nullptr;
}

tstrings tmibentry::ClauseLines() const
{
    tstrings lines;
    for (size_t at = 0; at < Clauses.size();) {
        const size_t end = std::min(Clauses.find('\n', at), Clauses.size());
        lines.emplace_back(Clauses, at, end - at);
        at = end + 1;
    }
    return lines;
}

tmibfile::tmibfile() = default;
tmibfile::~tmibfile() = default;

void tmibfile::LoadFromFile(const std::string& fileName)
{
    errno = 0;
    if (!ReadFileBytes(fileName, FFileBytes)) {
        const int error = errno;
        const tfilestamp stamp = StatFile(fileName);
        const std::string why = stamp.exists && !stamp.isFile ? "file to open is a directory"
                                : error != 0                  ? ErrorText(error)
                                                              : "Unknown error";
        throw std::runtime_error("Cannot open file \"" + fileName + "\". " + why);
    }
    SetText(FFileBytes.View(), fileName);
}

void tmibfile::LoadFromText(const std::string& text, const std::string& fileName)
{
    SetText(text, fileName);
}

void tmibfile::SetText(std::string_view bytes, const std::string& fileName)
{
    // Modules saved by Windows editors may start with a UTF-8 byte-order
    // mark, which is no part of the module.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    // The text is written into the buffer of the module read before (its
    // pages are already in memory; a first touch of fresh pages costs more
    // than the copy), unless the bytes live in that buffer.
    std::string own;
    const std::less<const char*> before;
    if (!before(bytes.data(), ModuleText.data()) &&
        !before(ModuleText.data() + ModuleText.capacity(), bytes.data())) {
        own.assign(bytes);
        bytes = own;
    }
    // MIB files are single-byte text: a byte of 128 or more is the character
    // of that code, two bytes in UTF-8 (CR and LF keep their count).
    const tbytecounts counts = CountBytes(bytes.data(), std::ptrdiff_t(bytes.size()));
    if (!counts.ascii) {
        own = Latin1ToUtf8(bytes);
        bytes = own;
    }

    // Every line (ended by CR LF, LF or a lone CR) ends in CR LF, the last
    // one too. Line ends are found with memchr and the lines copied whole.
    const auto n = std::ptrdiff_t(bytes.size());
    const char* const in = bytes.data();
    const auto find = [in, n](std::ptrdiff_t at, char c) {
        const void* hit = std::memchr(in + at, c, size_t(n - at));
        return hit == nullptr ? n : static_cast<const char*>(hit) - in;
    };
    // Appended into reserved room: a resize would first fill it with zeros.
    ModuleText.clear();
    ModuleText.reserve(size_t(n + counts.lineEnds + 2));
    std::ptrdiff_t nextLf = -1;
    std::ptrdiff_t nextCr = -1;
    std::ptrdiff_t i = 0;
    while (i < n) {
        if (nextLf < i)
            nextLf = find(i, '\n');
        if (nextCr < i)
            nextCr = find(i, '\r');
        const std::ptrdiff_t end = std::min(nextLf, nextCr);
        ModuleText.append(in + i, size_t(end - i)).append("\r\n", 2);
        i = end + 1;
        if (end < n && in[end] == '\r' && i < n && in[i] == '\n')
            ++i;
    }

    Position = 1;
    FTokenStart = -1;
    FileName = fileName;
    // A module that failed half-way may have left the parser's modes set.
    NameExpected = false;
    InSequenceBody = false;
    InIndexList = false;
}

std::int64_t tmibfile::CharacterPosition(std::ptrdiff_t position) const
{
    if (position < 1)
        return position;
    const auto bytes = size_t(position - 1);
    const size_t inText = std::min(bytes, ModuleText.size());
    return CharacterCount(ModuleText, inText) + std::int64_t(bytes - inText) + 1;
}

void tmibfile::RaiseError(const std::string& message) const
{
    // The token that could not be placed may end lines after it starts (a
    // string, the rest of the text); a Position set or put back elsewhere
    // (a missing import's clause) names its own line. Lines of the file and
    // of ModuleText correspond one to one; the end of the text belongs to
    // the last line.
    const auto size = std::ptrdiff_t(ModuleText.size());
    const bool atToken = FTokenStart >= 0 && FTokenStart < Position - 1;
    const std::ptrdiff_t at = std::clamp<std::ptrdiff_t>(atToken ? FTokenStart : Position - 1, 0,
                                                         std::max<std::ptrdiff_t>(size - 1, 0));
    const auto line =
        std::int64_t(std::count(ModuleText.begin(), ModuleText.begin() + at, '\n')) + 1;
    throw eparseexception(message, FileName, CharacterPosition(Position), line);
}

const tasntype* tmibfile::TypeAt(int index) const
{
    return index >= 0 && index < TypeCount() ? FTypes[size_t(index)] : nullptr;
}

const tmibentry* tmibfile::EntryAt(int index) const
{
    return index >= 0 && index < EntryCount() ? FEntries[size_t(index)] : nullptr;
}

int tmibfile::IndexOfType(const std::string& name) const
{
    return FTypeIndex.Find(name);
}

int tmibfile::IndexOfEntry(const std::string& name) const
{
    return FEntryIndex.Find(name);
}

int tmibfile::IndexOfEntryExact(const std::string& name) const
{
    return FEntryIndex.FindExact(name);
}

const tmibentry* tmibfile::FindEntry(const std::string& name) const
{
    return EntryAt(FEntryIndex.FindExact(name));
}

std::string tmibfile::ResolveSyntax(const tmibentry& entry) const
{
    // Viewed in place (the entry and the types outlive the call); one copy
    // at the end.
    const std::string_view line = FindClauseLine(entry.Clauses, "SYNTAX");
    std::string_view value = line.substr(std::min(line.size(), std::string_view("SYNTAX=").size()));
    // Real chains are a few types long and are checked in place; only a
    // long one (a hostile module) needs the set.
    constexpr size_t FewTypes = 16;
    std::array<int, FewTypes> few{};
    size_t fewCount = 0;
    std::unordered_set<int> many;
    while (!value.empty() && value[0] != '@') {
        const int index = FTypeIndex.Find(value);
        if (index < 0)
            break;
        const bool seen =
            std::find(few.begin(), few.begin() + fewCount, index) != few.begin() + fewCount ||
            many.contains(index);
        if (seen)
            break; // a cycle of type names: stop at the name met again
        if (fewCount < FewTypes)
            few[fewCount++] = index;
        else
            many.insert(index);
        value = FTypes[size_t(index)]->BaseType;
    }
    return std::string(value);
}

void tmibfile::Log(const std::string& text)
{
    if (OnLog)
        OnLog(*this, text);
}

void tmibfile::AddType(std::unique_ptr<tasntype> type)
{
    // Look-ups find the first definition of a name.
    FTypeIndex.Add(type->TypeName, TypeCount());
    FTypes.push_back(type.get());
    FOwnTypes.push_back(std::move(type));
}

void tmibfile::AddEntry(std::unique_ptr<tmibentry> entry)
{
    FEntryIndex.Add(entry->EntryName, EntryCount());
    FEntries.push_back(entry.get());
    FOwnEntries.push_back(std::move(entry));
}

tparsedmodule tmibfile::ModuleSince(int firstType, int firstEntry, std::ptrdiff_t firstImport) const
{
    const auto tail = [firstImport](const tstrings& list) {
        const auto from =
            size_t(std::clamp<std::ptrdiff_t>(firstImport, 0, std::ptrdiff_t(list.size())));
        return tstrings(list.begin() + std::ptrdiff_t(from), list.end());
    };
    tparsedmodule module;
    module.moduleName = ModuleName;
    module.imports = tail(Imports);
    module.importPositions = tail(ImportPositions);
    module.importFiles = tail(ImportFiles);
    module.types.reserve(size_t(std::max(0, TypeCount() - firstType)));
    for (int i = std::max(firstType, 0); i < TypeCount(); ++i)
        module.types.push_back(*FTypes[size_t(i)]);
    module.entries.reserve(size_t(std::max(0, EntryCount() - firstEntry)));
    for (int i = std::max(firstEntry, 0); i < EntryCount(); ++i)
        module.entries.push_back(*FEntries[size_t(i)]);
    return module;
}

std::shared_ptr<const tparsedmodule> tmibfile::TakeModuleSince(int firstType, int firstEntry,
                                                               std::ptrdiff_t firstImport)
{
    firstType = std::clamp(firstType, 0, TypeCount());
    firstEntry = std::clamp(firstEntry, 0, EntryCount());
    const auto types = size_t(TypeCount() - firstType);
    const auto entries = size_t(EntryCount() - firstEntry);
    // Only what this reader parsed last (the tail of its own lists) moves.
    const auto ownTail = [](const auto& all, const auto& own, int first, size_t count) {
        if (own.size() < count)
            return false;
        for (size_t k = 0; k < count; ++k)
            if (all[size_t(first) + k] != own[own.size() - count + k].get())
                return false;
        return true;
    };
    if (!ownTail(FTypes, FOwnTypes, firstType, types) ||
        !ownTail(FEntries, FOwnEntries, firstEntry, entries))
        return std::make_shared<const tparsedmodule>(
            ModuleSince(firstType, firstEntry, firstImport));

    auto module = std::make_shared<tparsedmodule>();
    tparsedmodule copyOfLines = ModuleSince(TypeCount(), EntryCount(), firstImport);
    module->moduleName = std::move(copyOfLines.moduleName);
    module->imports = std::move(copyOfLines.imports);
    module->importPositions = std::move(copyOfLines.importPositions);
    module->importFiles = std::move(copyOfLines.importFiles);
    // Reserved first: the kept lists never move once the reader points in.
    module->types.reserve(types);
    for (size_t k = 0; k < types; ++k)
        module->types.push_back(std::move(*FOwnTypes[FOwnTypes.size() - types + k]));
    module->entries.reserve(entries);
    for (size_t k = 0; k < entries; ++k)
        module->entries.push_back(std::move(*FOwnEntries[FOwnEntries.size() - entries + k]));
    for (size_t k = 0; k < types; ++k) {
        const int index = firstType + int(k);
        FTypes[size_t(index)] = &module->types[k];
        FTypeIndex.Repoint(module->types[k].TypeName, index);
    }
    for (size_t k = 0; k < entries; ++k) {
        const int index = firstEntry + int(k);
        FEntries[size_t(index)] = &module->entries[k];
        FEntryIndex.Repoint(module->entries[k].EntryName, index);
    }
    FOwnTypes.resize(FOwnTypes.size() - types);
    FOwnEntries.resize(FOwnEntries.size() - entries);
    FShared.push_back(module);
    return module;
}

void tmibfile::AppendImportLines(const tparsedmodule& module, const std::string& fileName)
{
    ModuleText.clear(); // keeps the buffer for the next module read
    Position = 1;
    FTokenStart = -1;
    FileName = fileName;
    ModuleName = module.moduleName;
    Imports.insert(Imports.end(), module.imports.begin(), module.imports.end());
    ImportPositions.insert(ImportPositions.end(), module.importPositions.begin(),
                           module.importPositions.end());
    ImportFiles.insert(ImportFiles.end(), module.importFiles.begin(), module.importFiles.end());
    // The lists and indexes grow once rather than as the names come in.
    const size_t types = FTypes.size() + module.types.size();
    const size_t entries = FEntries.size() + module.entries.size();
    FTypes.reserve(types);
    FEntries.reserve(entries);
    FTypeIndex.Reserve(types);
    FEntryIndex.Reserve(entries);
}

void tmibfile::AppendModule(const tparsedmodule& module, const std::string& fileName)
{
    AppendImportLines(module, fileName);
    for (const tasntype& type : module.types)
        AddType(std::make_unique<tasntype>(type));
    for (const tmibentry& entry : module.entries) {
        auto copy = std::make_unique<tmibentry>(entry);
        copy->FromImport = FromImport;
        AddEntry(std::move(copy));
    }
}

void tmibfile::AppendModule(std::shared_ptr<const tparsedmodule> module,
                            const std::string& fileName)
{
    if (!module)
        return;
    AppendImportLines(*module, fileName);
    for (const tasntype& type : module->types) {
        FTypeIndex.Add(type.TypeName, TypeCount());
        FTypes.push_back(&type);
    }
    // A module's entries all carry the FromImport of the reader that parsed
    // it; the other value needs copies of them.
    const bool same =
        std::all_of(module->entries.begin(), module->entries.end(),
                    [this](const tmibentry& e) { return e.FromImport == FromImport; });
    if (same) {
        for (const tmibentry& entry : module->entries) {
            FEntryIndex.Add(entry.EntryName, EntryCount());
            FEntries.push_back(&entry);
        }
    } else {
        for (const tmibentry& entry : module->entries) {
            auto copy = std::make_unique<tmibentry>(entry);
            copy->FromImport = FromImport;
            AddEntry(std::move(copy));
        }
    }
    FShared.push_back(std::move(module));
}
