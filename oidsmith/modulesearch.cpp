#include "oidsmith/modulesearch.h"

#include "oidsmith/files.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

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
    // A header is seldom past the first few lines: small pieces spare
    // clearing and copying bytes that are never looked at.
    constexpr size_t Piece = 4096;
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

// The last word before the text's first "DEFINITIONS" (any case), as it
// stands in the text; defines tells whether "::=" follows that word.
std::string_view DefinedName(std::string_view text, bool& defines)
{
    defines = false;
    const size_t at = FindNoCase(text, Definitions);
    if (at == std::string::npos)
        return std::string_view();
    const std::string_view before = Trimmed(text.substr(0, at));
    size_t start = before.size();
    while (start > 0 && !IsNameSeparator(before[start - 1]))
        --start;
    defines = Trimmed(text.substr(at + Definitions.size())).starts_with("::=");
    return before.substr(start);
}

std::int64_t NowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A change made within the file system's clock tick after a look (or within
// its whole seconds, where it keeps no more) may leave the stamp as it was:
// only a stamp older than that proves nothing changed since.
bool Settled(const tfilestamp& stamp, std::int64_t takenNs)
{
    const std::int64_t margin =
        stamp.modifiedNs % 1000000000 == 0 ? std::int64_t(2000000000) : std::int64_t(100000000);
    return stamp.modifiedNs < takenNs - margin;
}

// Whether the name fits the mask's file name, as Windows matches a mask:
// without case. "*.mib" and the like, the masks the module search uses,
// are tested without fnmatch.
class tnamemask
{
public:
    explicit tnamemask(const std::string& wildcard) : FWildcard(wildcard)
    {
        if (wildcard.size() > 2 && wildcard.compare(0, 2, "*.") == 0 &&
            wildcard.find_first_of("*?[", 1) == std::string::npos)
            FSuffix = std::string_view(FWildcard).substr(1);
    }
    bool Matches(const std::string& name) const
    {
        if (!FSuffix.empty())
            return name.size() > FSuffix.size() && EndsWithNoCase(name, FSuffix);
        return ::fnmatch(FWildcard.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    }

private:
    const std::string& FWildcard;
    std::string_view FSuffix;
};

// The content scan over the folder's names (in byte order): the first plain
// file fitting the mask whose head defines the module.
std::string ScanNames(const std::string& folder, const tstrings& names, const std::string& wildcard,
                      const std::string& moduleName, const tmodulesearchevent& onSearch,
                      tfoldercache* kept)
{
    const tnamemask mask(wildcard);
    const std::string upper = ToUpperAscii(moduleName);
    for (const std::string& name : names) {
        if (!mask.Matches(name))
            continue;
        const std::string path = JoinPath(folder, name);
        if (kept == nullptr) {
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
            continue;
        }
        // What IsPlainFile tests, with the stamp the kept head is checked by.
        const tfilestamp stamp = StatFile(path);
        if (name[0] == '.' || !stamp.isFile || ::access(path.c_str(), R_OK) != 0)
            continue;
        if (onSearch)
            onSearch(upper, name);
        if (kept->DefinesModule(path, stamp, moduleName))
            return path;
    }
    return std::string();
}

tstrings SortedFolderNames(const std::string& folder)
{
    tstrings names = FolderNames(folder);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

bool TextDefinesModule(const std::string& text, const std::string& moduleName)
{
    bool defines = false;
    const std::string_view name = DefinedName(text, defines);
    return defines && EqualsNoCase(name, moduleName);
}

const tstrings& tfoldercache::Names(const std::string& folder)
{
    tlisting& kept = FFolders[folder];
    if (FImporting && kept.checkedIn == FImport && kept.takenNs != 0)
        return kept.names;
    const tfilestamp stamp = StatFile(folder.empty() ? std::string(".") : folder);
    if (kept.takenNs == 0 || !(kept.stamp == stamp) || !Settled(stamp, kept.takenNs)) {
        kept.takenNs = NowNs();
        kept.stamp = stamp;
        kept.names = SortedFolderNames(folder);
    }
    kept.checkedIn = FImporting ? FImport : 0;
    return kept.names;
}

const tstrings* tfoldercache::KeptNames(const std::string& folder)
{
    return FFolders.find(folder) == FFolders.end() ? nullptr : &Names(folder);
}

void tfoldercache::BeginImport()
{
    ++FImport;
    FImporting = true;
}

void tfoldercache::EndImport()
{
    FImporting = false;
}

bool tfoldercache::DefinesModule(const std::string& path, const tfilestamp& stamp,
                                 const std::string& moduleName)
{
    const auto it = FHeads.find(path);
    if (it != FHeads.end() && it->second.stamp == stamp && Settled(stamp, it->second.takenNs))
        return it->second.defines && EqualsNoCase(it->second.name, moduleName);
    thead head;
    head.takenNs = NowNs();
    head.stamp = stamp;
    const std::string text = ReadModuleHeader(path);
    const std::string_view name = DefinedName(text, head.defines);
    // The file is single-byte text; the name is all that is kept of it.
    head.name = IsAscii(name) ? std::string(name) : Latin1ToUtf8(name);
    const bool defines = head.defines && EqualsNoCase(head.name, moduleName);
    // A file that could not be read is tried again next time.
    if (!text.empty())
        FHeads.insert_or_assign(path, std::move(head));
    return defines;
}

void tfoldercache::Clear()
{
    FFolders.clear();
    FHeads.clear();
}

std::string FindModuleFileByMask(const std::string& moduleName, const std::string& mask,
                                 const tmodulesearchevent& onSearch, tfoldercache* kept)
{
    const std::string folder = FolderOf(mask);
    const std::string wildcard = FileNameOf(mask);
    if (kept != nullptr)
        return ScanNames(folder, kept->Names(folder), wildcard, moduleName, onSearch, kept);
    return ScanNames(folder, SortedFolderNames(folder), wildcard, moduleName, onSearch, nullptr);
}

std::string FindModuleInFolder(const std::string& folder, const std::string& moduleName,
                               const tmodulesearchevent& onSearch, tfoldercache* kept)
{
    // One listing serves the name rules and both scans; without a kept one
    // each scan lists the folder as it is at that moment.
    const tstrings* listing = kept != nullptr ? kept->KeptNames(folder) : nullptr;
    tstrings names = {moduleName + ".mib", moduleName + ".my", moduleName + "SMI.mib",
                      moduleName + "SMI.my", moduleName + "-V1SMI.my"};
    size_t dash = moduleName.find("-MIB");
    if (dash == std::string::npos)
        dash = moduleName.find("-mib");
    if (dash != std::string::npos)
        names.push_back(std::string(moduleName).erase(dash, 4) + ".mib");
    for (const std::string& name : names) {
        // A name the listing lacks is no file there; a folder that cannot
        // be listed may still let its files be opened by name.
        if (listing != nullptr && !listing->empty() &&
            !std::binary_search(listing->begin(), listing->end(), name))
            continue;
        const std::string path = JoinPath(folder, name);
        if (IsPlainFile(path))
            return path;
    }
    if (kept != nullptr && listing == nullptr)
        listing = &kept->Names(folder);
    if (listing == nullptr) {
        std::string path = FindModuleFileByMask(moduleName, JoinPath(folder, "*.mib"), onSearch);
        if (path.empty())
            path = FindModuleFileByMask(moduleName, JoinPath(folder, "*.my"), onSearch);
        return path;
    }
    // The folder as a mask's folder part gives it, so the paths found are
    // the same text as without a kept listing.
    const std::string scanned = FolderOf(JoinPath(folder, "*.mib"));
    std::string path = ScanNames(scanned, *listing, "*.mib", moduleName, onSearch, kept);
    if (path.empty())
        path = ScanNames(scanned, *listing, "*.my", moduleName, onSearch, kept);
    return path;
}
