#include "oidsmith/modulesearch.h"

#include "oidsmith/files.h"

#include <fnmatch.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Whether the name fits the mask's file name, as Windows matches a mask:
// without case. "*.mib" and the like are tested without fnmatch. The mask
// keeps its own copy: it is built from a temporary, and the suffix points
// into the copy.
class tnamemask
{
public:
    explicit tnamemask(std::string wildcard) : FWildcard(std::move(wildcard))
    {
        if (FWildcard.size() > 2 && FWildcard.compare(0, 2, "*.") == 0 &&
            FWildcard.find_first_of("*?[", 1) == std::string::npos)
            FSuffix = std::string_view(FWildcard).substr(1);
    }
    tnamemask(const tnamemask&) = delete;
    tnamemask& operator=(const tnamemask&) = delete;
    bool Matches(const std::string& name) const
    {
        if (!FSuffix.empty())
            return name.size() > FSuffix.size() && EndsWithNoCase(name, FSuffix);
        return ::fnmatch(FWildcard.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    }

private:
    const std::string FWildcard;
    std::string_view FSuffix;
};

tstrings SortedFolderNames(const std::string& folder)
{
    tstrings names = FolderNames(folder);
    std::sort(names.begin(), names.end());
    return names;
}

// The content scan over the folder's names (in byte order): the first plain
// file fitting the test whose head defines the module.
template <typename Fits>
std::string ScanNames(const std::string& folder, const tstrings& names, const Fits& fits,
                      const std::string& moduleName, const tmodulesearchevent& onSearch)
{
    const std::string upper = ToUpperAscii(moduleName);
    for (const std::string& name : names) {
        if (!fits(name))
            continue;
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

// The same scan over the folder's index: no file is opened.
std::string ScanIndex(const std::string& folder, const tmoduleindex& index, int mask,
                      const std::string& moduleName, const tmodulesearchevent& onSearch)
{
    const std::string upper = ToUpperAscii(moduleName);
    for (const tindexedfile& file : index.Files()) {
        if (!file.stamp.isFile || !MatchesSearchMask(file.name, mask))
            continue;
        if (onSearch)
            onSearch(upper, std::string(file.name));
        if (file.defines && EqualsNoCase(file.module, moduleName))
            return JoinPath(folder, std::string(file.name));
    }
    return std::string();
}

} // namespace

bool TextDefinesModule(const std::string& text, const std::string& moduleName)
{
    bool defines = false;
    const std::string_view name = DefinedName(text, defines);
    return defines && EqualsNoCase(name, moduleName);
}

tfoldercache::~tfoldercache()
{
    FinishAhead();
}

std::string tfoldercache::KeptFile(const std::string& folder)
{
    if (!FKeptFolderSet) {
        FKeptFolder = KeptIndexFolder();
        FKeptFolderSet = true;
    }
    return KeptIndexFile(FKeptFolder, folder);
}

const tmoduleindex& tfoldercache::Index(const std::string& folder)
{
    FinishAhead();
    tkept& kept = FFolders[folder];
    if (FImporting && (kept.checkedIn == FImport || kept.aheadIn == FImport)) {
        kept.checkedIn = FImport;
        return kept.index;
    }
    kept.index.SetStatThreads(FStatThreads);
    kept.index.Refresh(folder, KeptFile(folder));
    kept.checkedIn = FImporting ? FImport : 0;
    return kept.index;
}

void tfoldercache::CheckAhead(const std::string& folder)
{
    FinishAhead();
    if (!FImporting)
        return;
    tkept& kept = FFolders[folder];
    if (kept.checkedIn == FImport || kept.aheadIn == FImport)
        return;
    kept.index.SetStatThreads(FStatThreads);
    kept.aheadIn = FImport;
    try {
        // The thread alone touches the index until FinishAhead joins it.
        FAhead = std::thread([&kept, folder, file = KeptFile(folder)] {
            try {
                kept.index.Refresh(folder, file);
            } catch (...) {
                // Left half brought up to date: checked again from its kept file.
                kept.index = tmoduleindex();
                kept.aheadIn = 0;
            }
        });
    } catch (const std::exception&) {
        kept.aheadIn = 0; // checked when first used
    }
}

void tfoldercache::FinishAhead()
{
    if (FAhead.joinable())
        FAhead.join();
}

const tmoduleindex* tfoldercache::CheckedIndex(const std::string& folder) const
{
    const auto it = FFolders.find(folder);
    if (!FImporting || it == FFolders.end() || it->second.checkedIn != FImport)
        return nullptr;
    return &it->second.index;
}

void tfoldercache::BeginImport()
{
    ++FImport;
    FImporting = true;
}

void tfoldercache::EndImport()
{
    FinishAhead();
    FImporting = false;
}

void tfoldercache::Clear()
{
    FinishAhead();
    FFolders.clear();
}

void tfoldercache::SetKeptFolder(const std::string& folder)
{
    FKeptFolder = folder;
    FKeptFolderSet = true;
}

std::string FindModuleFileByMask(const std::string& moduleName, const std::string& mask,
                                 const tmodulesearchevent& onSearch)
{
    const std::string folder = FolderOf(mask);
    const tnamemask fits(FileNameOf(mask));
    return ScanNames(
        folder, SortedFolderNames(folder),
        [&fits](const std::string& name) { return fits.Matches(name); }, moduleName, onSearch);
}

std::string FindModuleInFolder(const std::string& folder, const std::string& moduleName,
                               const tmodulesearchevent& onSearch, tfoldercache* kept)
{
    tstrings names = {moduleName + ".mib", moduleName + ".my", moduleName + "SMI.mib",
                      moduleName + "SMI.my", moduleName + "-V1SMI.my"};
    size_t dash = moduleName.find("-MIB");
    if (dash == std::string::npos)
        dash = moduleName.find("-mib");
    if (dash != std::string::npos)
        names.push_back(std::string(moduleName).erase(dash, 4) + ".mib");
    // Where modules are files named ".txt" or after the module alone, as in
    // the folders Linux distributions install.
    names.push_back(moduleName + ".txt");
    names.push_back(moduleName);
    // An index this import has checked already tells which names are files.
    // (A folder that cannot be listed may still let its files be opened.)
    const tmoduleindex* checked = kept != nullptr ? kept->CheckedIndex(folder) : nullptr;
    if (checked != nullptr && checked->Files().empty())
        checked = nullptr;
    for (const std::string& name : names) {
        if (checked != nullptr && FitsAnyMask(name)) {
            if (checked->HasFile(name))
                return JoinPath(folder, name);
            continue;
        }
        const std::string path = JoinPath(folder, name);
        if (IsPlainFile(path))
            return path;
    }
    // The folder as a mask's folder part gives it, so the paths found are
    // the same text with or without an index.
    const std::string scanned = FolderOf(JoinPath(folder, "*.mib"));
    if (kept != nullptr) {
        const tmoduleindex& index = kept->Index(folder);
        for (int mask = 0; mask < SearchMaskCount; ++mask) {
            std::string path = ScanIndex(scanned, index, mask, moduleName, onSearch);
            if (!path.empty())
                return path;
        }
        return std::string();
    }
    const tstrings listing = SortedFolderNames(scanned);
    for (int mask = 0; mask < SearchMaskCount; ++mask) {
        std::string path = ScanNames(
            scanned, listing,
            [mask](const std::string& name) { return MatchesSearchMask(name, mask); }, moduleName,
            onSearch);
        if (!path.empty())
            return path;
    }
    return std::string();
}
