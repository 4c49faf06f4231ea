#pragma once

// Where an imported MIB module is looked for: the file-name rules of one
// folder and the content scan that finds a module under any file name.

#include "oidsmith/files.h"
#include "oidsmith/text.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

// Raised for every file the content scan opens: (module in capitals, file name).
using tmodulesearchevent = std::function<void(const std::string& module, const std::string& file)>;

// True when the text's first "DEFINITIONS" (any case) follows the module
// name (its last word, any case) and is followed by "::=".
bool TextDefinesModule(const std::string& text, const std::string& moduleName);

// What the searches of one library keep between imports: each folder's
// listing and the module each scanned file's head names. Both are checked
// against the folder's or the file's stamp before use, so a file added,
// removed or changed is seen as it would be without them.
class tfoldercache
{
public:
    // The folder's names in byte order; empty when it cannot be listed.
    const tstrings& Names(const std::string& folder);
    // The same when the folder was listed before, else null (not listed now:
    // the name rules seldom need a listing).
    const tstrings* KeptNames(const std::string& folder);
    // While an import runs, a folder's stamp is checked once: the folders
    // of one import are taken as they were when it first looked at them.
    void BeginImport();
    void EndImport();
    // Whether the head of the file (of that stamp) defines the module.
    bool DefinesModule(const std::string& path, const tfilestamp& stamp,
                       const std::string& moduleName);
    void Clear();

private:
    struct tlisting
    {
        tfilestamp stamp;
        std::int64_t takenNs = 0;
        std::uint64_t checkedIn = 0; // the import that last checked the stamp
        tstrings names;
    };
    struct thead
    {
        tfilestamp stamp;
        std::int64_t takenNs = 0;
        bool defines = false; // "DEFINITIONS ::=" follows the name
        std::string name;
    };
    std::unordered_map<std::string, tlisting> FFolders;
    std::unordered_map<std::string, thead> FHeads;
    std::uint64_t FImport = 0; // counts the imports begun
    bool FImporting = false;
};

// The first file matching the mask (a folder and a wildcard file name, such
// as "/mibs/*.mib") whose text defines the module; empty when none does.
// With kept, listings and heads are taken from it (and kept there).
std::string FindModuleFileByMask(const std::string& moduleName, const std::string& mask,
                                 const tmodulesearchevent& onSearch, tfoldercache* kept = nullptr);

// The file of the module in one folder: the module name with ".mib", ".my",
// "SMI.mib", "SMI.my", "-V1SMI.my", then without its "-MIB" with ".mib",
// then the content scan of "*.mib" and "*.my". Empty when nothing fits.
std::string FindModuleInFolder(const std::string& folder, const std::string& moduleName,
                               const tmodulesearchevent& onSearch, tfoldercache* kept = nullptr);
