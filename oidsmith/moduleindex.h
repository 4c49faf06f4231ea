#pragma once

// The modules of one MIB folder: for every file the module search may scan,
// the module its header defines. The index is kept on disk between runs, so
// that a module missing from a folder of thousands of files is answered
// without opening them; every use checks it against the folder's and the
// files' stamps, so a file added, changed or removed is seen at once.

#include "oidsmith/files.h"
#include "oidsmith/text.h"

#include <cstdint>
#include <deque>
#include <string_view>

// The files the module search scans, in its order: "*.mib", "*.my", "*.txt"
// and names without an extension (any case), never a hidden file.
constexpr int SearchMaskCount = 4;
bool MatchesSearchMask(std::string_view name, int mask);
bool FitsAnyMask(std::string_view name);

// The last word before the text's first "DEFINITIONS" (any case), as it
// stands in the text; defines tells whether "::=" follows "DEFINITIONS".
std::string_view DefinedName(std::string_view text, bool& defines);
// The file's bytes up to its first "DEFINITIONS" and a little after it.
std::string ReadModuleHeader(const std::string& path);

// Names are views of the index's own texts.
struct tindexedfile
{
    std::string_view name;
    tfilestamp stamp;
    bool settled = false;    // the stamp was old enough to trust when the head was read
    bool defines = false;    // "DEFINITIONS ::=" follows the module name
    std::string_view module; // the module name the head gives (UTF-8)
};

class tmoduleindex
{
public:
    // The records view the index's own texts: a copy would view the
    // original's, which a refresh frees. A move takes the texts' buffers
    // along (kept bytes that any record views hold the index's head lines, so
    // they are never short enough to sit inside the string), so the views
    // stay good.
    tmoduleindex() = default;
    tmoduleindex(const tmoduleindex&) = delete;
    tmoduleindex& operator=(const tmoduleindex&) = delete;
    tmoduleindex(tmoduleindex&&) = default;
    tmoduleindex& operator=(tmoduleindex&&) = default;

    // Brings the index up to date: taken from keptFile the first time (when
    // it is valid and describes this folder), every file's stamp checked,
    // the heads of new and changed files read. When anything changed it is
    // written back to keptFile; an empty keptFile, or one that cannot be
    // written, keeps it in memory only.
    void Refresh(const std::string& folder, const std::string& keptFile);

    // Takes the index from a kept file's bytes in place of what it held;
    // false (and empty) when they are not a whole, unchanged index of the
    // folder.
    bool LoadKept(const std::string& folder, std::string bytes);

    // Plain files fitting a search mask, in byte order of their names.
    const std::vector<tindexedfile>& Files() const { return FFiles; }
    // Whether a plain file of exactly that name was there at the last refresh.
    bool HasFile(const std::string& name) const;
    // Heads read by the last refresh (a test sees what was opened).
    int HeadsRead() const { return FHeadsRead; }
    // The threads that stat the files; 0 (the default) leaves it to
    // StatThreadsFor.
    void SetStatThreads(int threads) { FStatThreads = threads; }

private:
    bool Load(const std::string& folder, const std::string& keptFile);
    void Save(const std::string& folder, const std::string& keptFile) const;

    // A text kept for the index's views; the texts are compacted when most
    // of them are no longer viewed.
    std::string_view Keep(std::string text);
    void Compact();

    bool FLoaded = false;
    std::string FKeptBytes;         // the index file as read: most names view it
    std::deque<std::string> FTexts; // names and modules found since
    tfilestamp FFolderStamp;
    bool FFolderSettled = false;
    std::vector<tindexedfile> FFiles;
    int FHeadsRead = 0;
    int FStatThreads = 0;
};

// A kept index's bytes: its header, the folder, a checksum of the whole and
// the records.
std::string SealModuleIndex(const std::string& folder, std::string_view records);

// Where the indexes are kept: $XDG_CACHE_HOME/oidsmith, else
// ~/.cache/oidsmith; empty when neither is set.
std::string KeptIndexFolder();
// The file of one folder's index there, named after its absolute path.
std::string KeptIndexFile(const std::string& keptFolder, const std::string& folder);
