#pragma once

// Where an imported MIB module is looked for: the file-name rules of one
// folder and the content scan that finds a module under any file name.

#include "oidsmith/files.h"
#include "oidsmith/moduleindex.h"
#include "oidsmith/text.h"

#include <cstdint>
#include <functional>
#include <thread>
#include <unordered_map>

// Raised for every file the content scan opens: (module in capitals, file name).
using tmodulesearchevent = std::function<void(const std::string& module, const std::string& file)>;

// True when the text's first "DEFINITIONS" (any case) follows the module
// name (its last word, any case) and is followed by "::=".
bool TextDefinesModule(const std::string& text, const std::string& moduleName);

// What the searches of one library keep between imports: each folder's
// module index (kept on disk too, see moduleindex.h), checked against the
// folder's and the files' stamps before use.
class tfoldercache
{
public:
    tfoldercache() = default;
    ~tfoldercache(); // waits for a check begun ahead
    tfoldercache(const tfoldercache&) = delete;
    tfoldercache& operator=(const tfoldercache&) = delete;

    // The folder's index, brought up to date once per import: the folders
    // of one import are taken as they were when it first looked at them.
    const tmoduleindex& Index(const std::string& folder);
    // The same when it was brought up to date in this import, else null.
    const tmoduleindex* CheckedIndex(const std::string& folder) const;
    void BeginImport();
    void EndImport();
    void Clear();
    // While an import runs, begins the folder's check on a thread of its
    // own (a run of many files is likely to look there): the import's first
    // Index of the folder then waits for it instead of checking it.
    void CheckAhead(const std::string& folder);
    // Where the indexes are kept on disk; by default KeptIndexFile's
    // folder, empty for none.
    void SetKeptFolder(const std::string& folder);
    // The threads each index's check stats the files on (see
    // tmoduleindex::SetStatThreads).
    void SetStatThreads(int threads) { FStatThreads = threads; }

private:
    struct tkept
    {
        tmoduleindex index;
        std::uint64_t checkedIn = 0; // the import that last refreshed it
        std::uint64_t aheadIn = 0;   // the import whose check was begun ahead
    };
    void FinishAhead();
    std::string KeptFile(const std::string& folder);
    std::unordered_map<std::string, tkept> FFolders;
    std::uint64_t FImport = 0; // counts the imports begun
    bool FImporting = false;
    bool FKeptFolderSet = false;
    std::string FKeptFolder;
    int FStatThreads = 0;
    std::thread FAhead; // refreshes one folder's index, begun by CheckAhead
};

// The first file matching the mask (a folder and a wildcard file name, such
// as "/mibs/*.mib") whose text defines the module; empty when none does.
std::string FindModuleFileByMask(const std::string& moduleName, const std::string& mask,
                                 const tmodulesearchevent& onSearch);

// The file of the module in one folder: the module name with ".mib", ".my",
// "SMI.mib", "SMI.my", "-V1SMI.my", then without its "-MIB" with ".mib",
// then with ".txt" and as it stands; then the content scan of "*.mib",
// "*.my", "*.txt" and the names without an extension. Empty when nothing
// fits. With kept, the scan reads the folder's index instead of the files.
std::string FindModuleInFolder(const std::string& folder, const std::string& moduleName,
                               const tmodulesearchevent& onSearch, tfoldercache* kept = nullptr);
