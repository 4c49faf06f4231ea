#include "oidsmith/modulesearch.h"

#include "oidsmith/files.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr std::string_view Definitions = "DEFINITIONS";

bool IsNameSeparator(char c)
{
    // Blank, line feed, carriage return, backspace; a tab separates words
    // in hand-written headers too.
    return c == ' ' || c == '\n' || c == '\r' || c == '\b' || c == '\t';
}

// The file's bytes up to its first "DEFINITIONS" and at least three
// characters after it: all a module header needs, without reading whole
// modules while a folder is searched.
std::string ReadModuleHeader(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    constexpr size_t Piece = 16384;
    size_t from = 0;
    for (;;) {
        const size_t size = text.size();
        text.resize(size + Piece);
        const ssize_t n = ::read(fd, text.data() + size, Piece);
        if (n < 0 && errno == EINTR) {
            text.resize(size);
            continue;
        }
        text.resize(size + size_t(n > 0 ? n : 0));
        if (n <= 0)
            break;
        const size_t at = FindNoCase(text, Definitions, from);
        if (at == std::string::npos) {
            // The word may span two reads.
            from = text.size() > 10 ? text.size() - 10 : 0;
            continue;
        }
        // Three characters after it decide: a "::=" may be cut by a piece's end.
        if (Trimmed(std::string_view(text).substr(at + Definitions.size())).size() >= 3)
            break;
        from = at;
    }
    ::close(fd);
    return text;
}

// The names in the folder ending in the suffix (any case), in name order:
// what a "*.ext" mask lists, read straight from the directory.
tstrings NamesWithSuffix(const std::string& folder, std::string_view suffix)
{
    tstrings names = FolderNames(folder);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [suffix](const std::string& name) {
                                   return name.size() <= suffix.size() ||
                                          !EndsWithNoCase(name, suffix);
                               }),
                names.end());
    std::sort(names.begin(), names.end());
    return names;
}

// The file names a mask matches, in name order; plain files are picked by
// the caller.
tstrings NamesMatching(const std::string& folder, const std::string& wildcard)
{
    // "*.mib" and the like, the masks the module search uses.
    if (wildcard.size() > 2 && wildcard.compare(0, 2, "*.") == 0 &&
        wildcard.find_first_of("*?[", 1) == std::string::npos)
        return NamesWithSuffix(folder, std::string_view(wildcard).substr(1));
    // Windows lists a folder in name order and matches masks without case.
    tstrings names = FolderNames(folder);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&wildcard](const std::string& name) {
                                   return ::fnmatch(wildcard.c_str(), name.c_str(), FNM_CASEFOLD) !=
                                          0;
                               }),
                names.end());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

bool TextDefinesModule(const std::string& text, const std::string& moduleName)
{
    const size_t at = FindNoCase(text, Definitions);
    if (at == std::string::npos)
        return false;
    const std::string_view before = Trimmed(std::string_view(text).substr(0, at));
    size_t start = before.size();
    while (start > 0 && !IsNameSeparator(before[start - 1]))
        --start;
    if (!EqualsNoCase(before.substr(start), moduleName))
        return false;
    return Trimmed(std::string_view(text).substr(at + Definitions.size())).starts_with("::=");
}

std::string FindModuleFileByMask(const std::string& moduleName, const std::string& mask,
                                 const tmodulesearchevent& onSearch)
{
    const std::string folder = FolderOf(mask);
    const tstrings names = NamesMatching(folder, FileNameOf(mask));
    const std::string upper = ToUpperAscii(moduleName);
    for (const std::string& name : names) {
        const std::string path = JoinPath(folder, name);
        if (!IsPlainFile(path))
            continue;
        if (onSearch)
            onSearch(upper, name);
        std::string header = ReadModuleHeader(path);
        // The file is single-byte text.
        if (!IsAscii(header))
            header = Latin1ToUtf8(header);
        if (TextDefinesModule(header, moduleName))
            return path;
    }
    return std::string();
}

std::string FindModuleInFolder(const std::string& folder, const std::string& moduleName,
                               const tmodulesearchevent& onSearch)
{
    tstrings names = {moduleName + ".mib", moduleName + ".my", moduleName + "SMI.mib",
                      moduleName + "SMI.my", moduleName + "-V1SMI.my"};
    size_t dash = moduleName.find("-MIB");
    if (dash == std::string::npos)
        dash = moduleName.find("-mib");
    if (dash != std::string::npos)
        names.push_back(std::string(moduleName).erase(dash, 4) + ".mib");
    for (const std::string& name : names) {
        const std::string path = JoinPath(folder, name);
        if (IsPlainFile(path))
            return path;
    }
    std::string path = FindModuleFileByMask(moduleName, JoinPath(folder, "*.mib"), onSearch);
    if (path.empty())
        path = FindModuleFileByMask(moduleName, JoinPath(folder, "*.my"), onSearch);
    return path;
}
