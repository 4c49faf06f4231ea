/*
 * Keeps parsed modules across imports by absolute path, with the size and modification time they
 * had, so a module whose file is unchanged is appended to a reader from the kept copy instead of
 * being parsed again. BeginImport and EndImport nest through a depth counter; only the outermost
 * pair starts and ends the stamp map, so during a run each file's stamp is taken once and the file
 * is seen as it was first. LoadModule first takes any result from ParseAhead, then reuses a kept
 * module whose stamp matches, and otherwise parses into the reader and keeps what that parse
 * added.
 */
#include "oidsmith/modulecache.h"

#include "oidsmith/files.h"
#include "oidsmith/namerules.h"

#include <new>

// Outside an import every call reads the file's stamp again; during an import the first stamp read
// for a path is returned for the rest of the run.
tfilestamp tmodulecache::Stamp(const std::string& path)
{
    if (!FImporting)
        return StatFile(path);
    const auto it = FStamps.find(path);
    if (it != FStamps.end())
        return it->second;
    const tfilestamp stamp = StatFile(path);
    FStamps.emplace(path, stamp);
    return stamp;
}

void tmodulecache::BeginImport()
{
    if (FDepth++ > 0)
        return;
    FStamps.clear();
    FImporting = true;
    FFolders.BeginImport();
}

void tmodulecache::EndImport()
{
    // An EndImport without a matching BeginImport is ignored, so the depth never goes below zero.
    if (FDepth == 0 || --FDepth > 0)
        return;
    FImporting = false;
    FAhead.reset();
    FStamps.clear();
    FFolders.EndImport();
}

void tmodulecache::LoadModule(tmibfile& mib, const std::string& path)
{
    tfilestamp aheadStamp;
    std::shared_ptr<const tparsedmodule> ahead;
    std::exception_ptr aheadError;
    // A file parsed ahead was first looked at when it was read, unless this
    // import looked at it before.
    if (FAhead && FAhead->Take(path, aheadStamp, ahead, aheadError))
        FStamps.emplace(path, aheadStamp);
    const tfilestamp stamp = Stamp(path);
    // The parser's own log lines name every type and value as it reads
    // them: a log that detailed needs the module really read.
    const bool keep = mib.Verbosity < 2 && stamp.exists;
    // The same bytes would fail here the same way.
    if (aheadError && keep && aheadStamp == stamp)
        std::rethrow_exception(aheadError);
    std::string key;
    if (keep) {
        key = AbsolutePath(path);
        auto it = FModules.find(key);
        const auto same = [&stamp](const tkept& kept) {
            return kept.size == stamp.size && kept.modifiedNs == stamp.modifiedNs;
        };
        // A parsed-ahead result replaces a kept entry only when that entry is missing or stale; it
        // is stored with fromImport false.
        if (ahead && aheadStamp == stamp && (it == FModules.end() || !same(it->second)))
            it = FModules
                     .insert_or_assign(
                         key, tkept{stamp.modifiedNs, stamp.size, false, std::move(ahead), nullptr})
                     .first;
        if (it != FModules.end() && same(it->second)) {
            tkept& kept = it->second;
            if (kept.fromImport == mib.FromImport) {
                mib.AppendModule(kept.module, path);
                return;
            }
            if (!kept.other) {
                // The copy is made once and shared; only its entries' FromImport differ from the
                // kept module.
                auto other = std::make_shared<tparsedmodule>(*kept.module);
                for (tmibentry& entry : other->entries)
                    entry.FromImport = mib.FromImport;
                kept.other = std::move(other);
            }
            mib.AppendModule(kept.other, path);
            return;
        }
    }
    // The counts taken before the parse let TakeModuleSince collect just the types, entries and
    // import lines this module added.
    const int firstType = mib.TypeCount();
    const int firstEntry = mib.EntryCount();
    const std::ptrdiff_t firstImport = std::ptrdiff_t(mib.Imports.size());
    mib.LoadFromFile(path);
    mib.ParseModule();
    if (keep)
        FModules.insert_or_assign(std::move(key),
                                  tkept{stamp.modifiedNs, stamp.size, mib.FromImport,
                                        mib.TakeModuleSince(firstType, firstEntry, firstImport),
                                        nullptr});
}

void tmodulecache::ParseAhead(const tstrings& paths, int threads, int verbosity)
{
    // A failed allocation leaves FAhead empty, and loading then parses each file without a parse
    // ahead.
    if (!FImporting || verbosity >= 2)
        return;
    try {
        FAhead = std::make_unique<tparseahead>(paths, threads, verbosity);
    } catch (const std::bad_alloc&) {
        // Each import then parses its file itself.
    }
}

std::string tmodulecache::FoundModule(const std::string& key)
{
    const auto it = FFound.find(key);
    // A recorded path whose file no longer exists is reported as not found, so the caller searches
    // again.
    if (it == FFound.end() || it->second.empty() || !Stamp(it->second).exists)
        return std::string();
    return it->second;
}

void tmodulecache::SetFoundModule(const std::string& key, const std::string& path)
{
    FFound.insert_or_assign(key, path);
}

std::vector<tnamevalue> tmodulecache::ReplaceList(const std::string& path)
{
    const tfilestamp stamp = Stamp(path);
    // A missing file has size -1, so a list read while the file existed is read again once it is
    // gone.
    const std::int64_t size = stamp.exists ? stamp.size : -1;
    if (FReplaceList.size != size || FReplaceList.path != path ||
        FReplaceList.modifiedNs != stamp.modifiedNs) {
        timportnames names;
        names.LoadReplaceList(path);
        FReplaceList = treplacelist{path, stamp.modifiedNs, size, std::move(names.ReplaceList)};
    }
    return FReplaceList.lines;
}

void tmodulecache::Clear()
{
    FReplaceList = treplacelist{};
    FModules.clear();
    FFound.clear();
    FFolders.Clear();
    FAhead.reset();
    FStamps.clear();
}
