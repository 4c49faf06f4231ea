// The MIB import driver: toidfile::ImportMib and its module search.

#include "oidsmith/oidimport.h"

#include "oidsmith/files.h"
#include "oidsmith/importstat.h"
#include "oidsmith/mibfile.h"
#include "oidsmith/modulecache.h"
#include "oidsmith/modulesearch.h"
#include "oidsmith/namerules.h"
#include "oidsmith/nocasekey.h"
#include "oidsmith/oidchain.h"
#include "oidsmith/oidfile.h"

#include <cstdlib>
#include <unordered_set>

namespace {

const std::string kObjectType = "OBJECT-TYPE";

std::string LastDotPrefix(const std::string& oid)
{
    const size_t dot = oid.rfind('.');
    return dot == std::string::npos ? std::string() : oid.substr(0, dot + 1);
}

// Reports the end of the module search however the import ends, so a
// progress window never stays open.
class tsearchover
{
public:
    explicit tsearchover(toidfile& library) : FLibrary(library) {}
    ~tsearchover()
    {
        try {
            FLibrary.ReportSearch(std::string(), std::string());
        } catch (...) {
            // A failing progress handler must not end the program while an
            // import failure is on its way out.
        }
    }
    tsearchover(const tsearchover&) = delete;
    tsearchover& operator=(const tsearchover&) = delete;

private:
    toidfile& FLibrary;
};

// The cache's view of the files for the length of one import, however it ends.
class timportscope
{
public:
    explicit timportscope(tmodulecache& cache) : FCache(cache) { FCache.BeginImport(); }
    ~timportscope() { FCache.EndImport(); }
    timportscope(const timportscope&) = delete;
    timportscope& operator=(const timportscope&) = delete;

private:
    tmodulecache& FCache;
};

// The display-path pieces of a table column.
struct tcolumnplace
{
    bool makeEntry = true;
    std::string group;
    std::string suffix;
};

// Module names already loaded, any case.
using tmoduleset = std::unordered_set<std::string, tnocasehash, tnocaseequal>;

} // namespace

// Import of one MIB file; the module search and the entries it makes. Kept
// in one class so the steps share the parsed modules and the name rules.
class tmibimport
{
public:
    tmibimport(toidfile& library, tmibfile& mib, timportnames& names, tmodulecache& cache,
               tnamescope& scope)
        : FLibrary(library), FMib(mib), FNames(names), FStats(library.Stats()), FCache(cache),
          FScope(scope), FChains(mib, &scope)
    {
    }

    bool Result = true;

    void LoadImports(const std::string& fileName, const std::string& mibFolder,
                     const std::string& stdMibFolder, tmoduleset& loaded);
    void MakeEntries(const std::string& agentName);

private:
    toidfile& FLibrary;
    tmibfile& FMib;
    timportnames& FNames;
    timportstat& FStats;
    tmodulecache& FCache;
    tnamescope& FScope;
    tchainbuilder FChains;  // used once every module is loaded
    std::string FGroup;     // the last entry's group
    std::string FGroupName; // and its readable name

    std::string FindModule(const std::string& module, const std::string& fileName,
                           const std::string& mibFolder, const std::string& stdMibFolder);
    void MakeEntry(int objectIndex, const std::string& agentName, bool counter64);
    tcolumnplace PlaceColumn(const tmibentry& object, const tmibentry& row, const std::string& oid);
    std::string LabelOfIndexObject(const tmibentry& object, const std::string& indexName,
                                   bool& found);
    const tasntype* RowType(const tmibentry& row) const;
    bool IsColumnOfOtherRow(int object, const tmibentry& row) const;
    void LogObject(const tmibentry& object, const std::string& why);
};

void tmibimport::LogObject(const tmibentry& object, const std::string& why)
{
    FLibrary.Log(object.EntryName + ": " + why);
}

std::string tmibimport::FindModule(const std::string& module, const std::string& fileName,
                                   const std::string& mibFolder, const std::string& stdMibFolder)
{
    const std::string second = stdMibFolder.empty() ? FolderOf(fileName) : stdMibFolder;
    // Several files of one run import the same modules: each is looked for
    // once (a folder scan reads the head of every file in it).
    std::string key;
    key.reserve(mibFolder.size() + second.size() + module.size() + 2);
    key += mibFolder;
    key += '\n';
    key += second;
    key += '\n';
    key += module;
    std::string path = FCache.FoundModule(key);
    if (!path.empty())
        return path;
    const tmodulesearchevent onSearch = [this](const std::string& name, const std::string& file) {
        FLibrary.ReportSearch(name, file);
    };
    path = FindModuleInFolder(mibFolder, module, onSearch, &FCache.Folders());
    if (path.empty())
        path = FindModuleInFolder(second, module, onSearch, &FCache.Folders());
    if (!path.empty())
        FCache.SetFoundModule(key, path);
    return path;
}

void tmibimport::LoadImports(const std::string& fileName, const std::string& mibFolder,
                             const std::string& stdMibFolder, tmoduleset& loaded)
{
    bool loadedAny = true;
    while (loadedAny) {
        loadedAny = false;
        // Lines that modules loaded during the pass add are part of the pass.
        for (size_t i = 0; i < FMib.Imports.size(); ++i) {
            // A view: the list grows (and may move) only after it is copied.
            const std::string_view line = FMib.Imports[i];
            const std::string_view name = line.substr(0, line.find(':'));
            if (loaded.find(name) != loaded.end())
                continue;
            const std::string module(name);
            FLibrary.ReportSearch(module, std::string());
            if (mibFolder.empty())
                continue;
            const std::string path = FindModule(module, fileName, mibFolder, stdMibFolder);
            if (path.empty()) {
                // Point the failure at the IMPORTS clause that named the module.
                std::int64_t position = 0;
                const std::string positionText = FMib.ImportPositions.at(i);
                FMib.LoadFromFile(FMib.ImportFiles.at(i));
                ParseInt64(positionText, position);
                FMib.Position = std::ptrdiff_t(position);
                FMib.RaiseError("Missing import module: " + module);
            }
            FLibrary.Log("Load: " + path);
            FStats.AddModule(module);
            const int firstEntry = FMib.EntryCount();
            const auto firstImport = std::ptrdiff_t(FMib.Imports.size());
            FCache.LoadModule(FMib, path);
            FScope.AddModule(FMib.ModuleName, module, firstEntry, firstImport);
            FLibrary.Log("MIB: " + FMib.ModuleName);
            loaded.insert(module);
            loadedAny = true;
        }
    }
}

bool tmibimport::IsColumnOfOtherRow(int object, const tmibentry& row) const
{
    const tmibentry* otherRow = FMib.EntryAt(FScope.Parent(FMib, object));
    if (otherRow == nullptr || otherRow == &row || FMib.ResolveSyntax(*otherRow) != "@sequence")
        return false;
    const tasntype* type = RowType(*otherRow);
    return type != nullptr && type->IndexOfMember(FMib.EntryAt(object)->EntryName) >= 0;
}

const tasntype* tmibimport::RowType(const tmibentry& row) const
{
    const int index = FMib.IndexOfType(row.Clause("SYNTAX"));
    return index < 0 ? nullptr : FMib.TypeAt(index);
}

// The label of a column whose first index is an object of another row: the
// column OID of that row's first text member (else its first member).
std::string tmibimport::LabelOfIndexObject(const tmibentry& object, const std::string& indexName,
                                           bool& found)
{
    found = false;
    const int indexEntry = FMib.IndexOfEntry(indexName);
    if (indexEntry < 0)
        return std::string();
    found = true;
    const tmibentry* indexObject = FMib.EntryAt(indexEntry);
    const int rowIndex =
        indexObject->OidParts.empty() ? -1 : FMib.IndexOfEntry(indexObject->OidParts.front().name);
    if (rowIndex < 0) {
        LogObject(object, "the row of index object " + indexName +
                              " is not defined; column has no index label");
        return std::string();
    }
    const tasntype* rowType = RowType(*FMib.EntryAt(rowIndex));
    if (rowType == nullptr)
        return std::string();
    const int members = int(rowType->Members.size());
    int label = -1;
    for (int m = 0; m < members && label < 0; ++m) {
        const std::string memberType = rowType->MemberType(m);
        if (memberType == "@string") {
            label = m;
        } else if (!memberType.empty() && memberType[0] != '@') {
            // Empty is an ASN.1 type the reader knows but gives no base
            // (IA5String, ...): passed over like the "@" types, not counted
            // as a missing type without a name.
            const int typeIndex = FMib.IndexOfType(memberType);
            if (typeIndex < 0)
                FStats.AddOid(memberType, memberType, FStats.MissingTypes);
            else if (FMib.TypeAt(typeIndex)->BaseType == "@string")
                label = m;
        }
    }
    if (label < 0)
        label = 0;
    if (label >= members)
        return std::string();
    const std::string labelName = rowType->MemberName(label);
    const int memberEntry = FMib.IndexOfEntry(labelName);
    if (memberEntry < 0) {
        LogObject(object, "index label column " + labelName + " is not defined");
        return std::string();
    }
    return BuildChain(FMib, memberEntry, &FScope).oid;
}

tcolumnplace tmibimport::PlaceColumn(const tmibentry& object, const tmibentry& row,
                                     const std::string& oid)
{
    tcolumnplace place;
    if (!row.OidParts.empty()) {
        place.group = row.OidParts.front().name;
        const size_t table = FindNoCase(place.group, "table");
        if (table != std::string::npos)
            place.group.erase(table, 5);
    }

    const tmibentry* indexRow = &row;
    std::string augmentedOid;
    if (!row.Augments.empty()) {
        const int augmented = FMib.IndexOfEntryExact(row.Augments);
        indexRow = FMib.EntryAt(augmented);
        if (indexRow == nullptr) {
            FLibrary.Log("base table " + row.Augments + "not found");
            Result = false;
            place.makeEntry = false;
            return place;
        }
        augmentedOid = BuildChain(FMib, augmented, &FScope).oid;
    }

    const tasntype* rowType = RowType(*indexRow);
    if (rowType == nullptr) {
        LogObject(object, "the row " + indexRow->EntryName +
                              " has no SEQUENCE type of its own; no entry made");
        place.makeEntry = false;
        return place;
    }

    const std::string index = indexRow->Clause("INDEX");
    const size_t comma = index.find(',');
    const std::string first = comma == std::string::npos ? index : index.substr(0, comma);
    const std::string rest = comma == std::string::npos ? std::string() : index.substr(comma + 1);

    bool firstFound = true;
    const int member = rowType->IndexOfMember(first);
    if (member >= 0) {
        const std::string prefix = augmentedOid.empty() ? LastDotPrefix(oid) : augmentedOid + '.';
        place.group += ": #[" + prefix + std::to_string(member + 1) + ']';
    } else {
        const std::string label = LabelOfIndexObject(object, first, firstFound);
        if (!label.empty())
            place.group += ": #[" + label + ']';
    }

    if (!rest.empty()) {
        const int second = rowType->IndexOfMember(rest);
        if (second >= 0) {
            place.suffix = ": #[" + LastDotPrefix(oid) + std::to_string(second + 1) + ']';
            return place;
        }
        // A row indexed by one of its own columns and then by a column of
        // another table (an expansion table: its parent table's index and
        // one of its own ids) is labelled by that column. Any other second
        // index object (a scalar, a node, a column after an index that is
        // not the row's own) leaves the column out.
        const int other =
            member < 0 || rest.find(',') != std::string::npos ? -1 : FMib.IndexOfEntry(rest);
        if (other < 0 || !IsColumnOfOtherRow(other, *indexRow)) {
            place.makeEntry = false;
            return place;
        }
        place.suffix = ": #[" + BuildChain(FMib, other, &FScope).oid + ']';
    } else if (!firstFound) {
        place.makeEntry = false;
    }
    return place;
}

void tmibimport::MakeEntries(const std::string& agentName)
{
    for (int i = 0; i < FMib.EntryCount(); ++i) {
        const tmibentry& object = *FMib.EntryAt(i);
        if (object.FromImport || object.MacroName != kObjectType)
            continue;
        if (!IsNumericBase(FMib.ResolveSyntax(object)))
            continue;
        const tnumericsyntax numeric = LookThroughConventions(FMib, object);
        if (!numeric.numeric)
            continue; // a convention over a string, bits, an OID, an address ...
        MakeEntry(i, agentName, numeric.counter64);
    }
}

void tmibimport::MakeEntry(int objectIndex, const std::string& agentName, bool counter64)
{
    const tmibentry& object = *FMib.EntryAt(objectIndex);
    const toidchain chain = FChains.Build(objectIndex);
    if (chain.cycle)
        LogObject(object, "its OID parents form a cycle at " + chain.stopName);
    const bool resolved = chain.reachesRoot && !chain.cycle;
    FStats.AddOid(object.EntryName, kObjectType,
                  resolved ? FStats.ImportedOids : FStats.UnresolvedOids);
    if (!resolved)
        Result = false;
    if (chain.entries.size() < 2)
        return;

    auto entry = std::make_unique<Toiddata>();
    entry->description = CutDescription(object.Clause("DESCRIPTION"));
    FNames.CollectCapitalWords(entry->description);
    entry->type = FMib.ResolveSyntax(object) == "@counter" ? vmDiff : vmAbsolute;
    entry->isunsigned = object.IsUnsigned || counter64;
    entry->is64bit = object.Is64Bit || counter64;
    entry->oid = chain.oid;

    if (resolved) {
        FStats.AddOid(object.EntryName, entry->oid, FStats.ImportedOids);
    } else {
        FStats.AddOid(object.EntryName, chain.stopName + '.' + entry->oid, FStats.UnresolvedOids);
        return; // its OID would be wrong
    }

    const tmibentry& row = *chain.entries[1];
    std::string group;
    std::string suffix;
    if (FMib.ResolveSyntax(row) == "@sequence") {
        entry->kind = mkTable;
        tcolumnplace place = PlaceColumn(object, row, entry->oid);
        if (!place.makeEntry)
            return;
        group = std::move(place.group);
        suffix = std::move(place.suffix);
    } else {
        group = row.EntryName;
        entry->kind = mkDirect;
        entry->oid += ".0";
    }

    tunitchoice unit = ChooseUnit(object.EntryName);
    entry->indicator = FNames.MakeReadableName(unit.caption, true);
    entry->unittype = unit.unittype;
    entry->units = std::move(unit.units);
    entry->scale = std::move(unit.scale);
    entry->multiply = unit.multiply;

    // Most names hold no unit word: the caption is the name, made readable once.
    // The columns of a table follow one another: their group is made
    // readable once.
    if (group != FGroup || FGroupName.empty()) {
        FGroupName = FNames.MakeReadableName(group, false);
        FGroup = std::move(group);
    }
    const std::string& groupName = FGroupName;
    const std::string objectName = unit.caption == object.EntryName
                                       ? entry->indicator
                                       : FNames.MakeReadableName(object.EntryName, true);
    std::string& name = entry->name;
    name.reserve(agentName.size() + groupName.size() + objectName.size() + suffix.size() + 2);
    name += agentName;
    name += '|';
    name += groupName;
    name += '|';
    name += objectName;
    name += suffix;
    entry->max = entry->unittype == sutPercent ? 100 : 0;
    FStats.AddOid(entry->name, entry->oid, FStats.UsefulOids);
    FLibrary.Add(std::move(entry));

    if (FLibrary.Verbosity >= 2)
        FLibrary.Log(object.EntryName + ":  " + ChainText(chain));
}

std::string OidsmithProgramFolder()
{
    const char* home = std::getenv("OIDSMITH_HOME");
    std::string folder = home != nullptr ? home : "";
    // The windows are a program beside the command-line one: the
    // executable's folder serves them both.
    if (folder.empty())
        folder = ExecutableFolder();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string StandardMibFile()
{
    return OidsmithProgramFolder() + "stdmib/KESTRIN-STANDARD-MIB.mib";
}

timportstat& toidfile::Stats()
{
    if (!FStats)
        FStats = std::make_shared<timportstat>();
    return *FStats;
}

tmodulecache& toidfile::ModuleCache()
{
    if (!FModuleCache)
        FModuleCache = std::make_shared<tmodulecache>();
    return *FModuleCache;
}

std::string toidfile::FindModuleFile(const std::string& moduleName, const std::string& fileMask)
{
    return FindModuleFileByMask(
        moduleName, fileMask,
        [this](const std::string& module, const std::string& file) { ReportSearch(module, file); });
}

bool toidfile::ImportMibLogged(const std::string& fileName, const std::string& mibFolder,
                               const std::string& stdMibFolder, tstrings& log)
{
    OnLog = [&log](toidfile&, const std::string& text) { log.push_back(text); };
    bool ok = false;
    try {
        ok = ImportMib(fileName, mibFolder, stdMibFolder);
    } catch (const eparseexception& e) {
        log.push_back(ParseErrorText(e));
    } catch (const std::exception& e) {
        // A library or module file that cannot be read: this module fails,
        // the others of the run are still imported.
        log.push_back(e.what());
    }
    OnLog = nullptr; // it wrote to this import's log
    return ok;
}

bool toidfile::ImportMib(const std::string& fileName, const std::string& mibFolder,
                         const std::string& stdMibFolder)
{
    const tsearchover searchOver(*this);
    Log("Load: " + fileName);
    // The program folder once per import: finding it may resolve links.
    const std::string programFolder = OidsmithProgramFolder();
    tmodulecache& cache = ModuleCache();
    const timportscope scope(cache);
    timportnames names;
    names.ReplaceList = cache.ReplaceList(programFolder + "replacelist.txt");
    timportstat& stats = Stats();
    stats.Clear();
    stats.SourceFile = fileName;

    tmibfile mib;
    mib.OnLog = [this](tmibfile&, const std::string& text) { Log(text); };
    mib.Verbosity = Verbosity;
    tnamescope moduleNames;
    cache.LoadModule(mib, programFolder + "stdmib/KESTRIN-STANDARD-MIB.mib");
    moduleNames.AddModule(mib.ModuleName, mib.ModuleName, 0, 0);

    mib.FromImport = false;
    const int fileEntries = mib.EntryCount();
    const auto fileImports = std::ptrdiff_t(mib.Imports.size());
    cache.LoadModule(mib, fileName);
    const std::string agentName = mib.ModuleName;
    moduleNames.AddModule(agentName, agentName, fileEntries, fileImports);
    tmoduleset loaded{agentName};
    Log("MIB: " + agentName);
    mib.FromImport = true;

    tmibimport import(*this, mib, names, cache, moduleNames);
    import.LoadImports(fileName, mibFolder, stdMibFolder, loaded);
    moduleNames.Finish(mib);
    import.MakeEntries(agentName);
    return import.Result;
}
