#pragma once

// What one run of imports keeps between files: every module parsed once
// (the standard module, the picked files and what they import) and where
// each imported module was found. A later import of the same library adds
// the kept types and entries to its reader instead of parsing the file again.

#include "oidsmith/files.h"
#include "oidsmith/mibfile.h"
#include "oidsmith/modulesearch.h"
#include "oidsmith/parseahead.h"
#include "oidsmith/text.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

// The types, entries and import lines one module added to a reader.
struct tparsedmodule
{
    std::string moduleName;
    tstrings imports;
    tstrings importPositions;
    tstrings importFiles;
    std::vector<tasntype> types;
    std::vector<tmibentry> entries;
};

class tmodulecache
{
public:
    // Parses the file into the reader, or adds what an earlier parse of the
    // same unchanged file gave. Afterwards the reader's ModuleName and
    // FileName are the module's; its entries carry the reader's FromImport.
    // A parse error is raised as it would be without the cache.
    void LoadModule(tmibfile& mib, const std::string& path);

    // Starts parsing the files on up to threads threads, ahead of the
    // imports of a run that picks them all (see parseahead.h): LoadModule of
    // one of them then takes what was parsed, or raises the error reading or
    // parsing it raised, as long as the file kept the stamp it had when it
    // was read. Only while an import runs, until it ends, and for a reader
    // verbosity below 2 (the parser's log needs the module really read in
    // order).
    void ParseAhead(const tstrings& paths, int threads, int verbosity);

    // Where a module was found before for the same folders; empty when it
    // was not looked for yet or its file is gone.
    std::string FoundModule(const std::string& key);
    void SetFoundModule(const std::string& key, const std::string& path);

    // The name=value lines of the replacement list file, read again only
    // when the file changed (in a run of several imports begun around them,
    // the file as the run first saw it).
    std::vector<tnamevalue> ReplaceList(const std::string& path);

    // Folder listings and file heads the module search keeps.
    tfoldercache& Folders() { return FFolders; }

    // While an import runs, each file is looked at once: the files of one
    // import are taken as they were when it began to use them. The calls
    // nest: a run of several imports begun around them is one snapshot.
    void BeginImport();
    void EndImport();

    void Clear();

private:
    tfilestamp Stamp(const std::string& path);

    struct tkept
    {
        std::int64_t modifiedNs = 0;
        std::int64_t size = -1;
        bool fromImport = false; // what the module's entries carry
        std::shared_ptr<const tparsedmodule> module;
        // The same with the other FromImport, made when first asked for: a
        // module imported by one file and picked itself in another (or the
        // other way round) is shared rather than copied on every import.
        std::shared_ptr<const tparsedmodule> other;
    };
    std::unordered_map<std::string, tkept> FModules;     // absolute path -> parsed module
    std::unordered_map<std::string, std::string> FFound; // folders + module -> path
    struct treplacelist
    {
        std::string path;
        std::int64_t modifiedNs = 0;
        std::int64_t size = -1;
        std::vector<tnamevalue> lines;
    } FReplaceList;
    tfoldercache FFolders;
    bool FImporting = false;
    int FDepth = 0;                                      // imports begun and not ended
    std::unordered_map<std::string, tfilestamp> FStamps; // during an import
    std::unique_ptr<tparseahead> FAhead;                 // during an import
};
