// The MIB import driver: toidfile::ImportMib and its module search.

#include "oidsmith/oidimport.h"

#include "oidsmith/importstat.h"
#include "oidsmith/mibfile.h"
#include "oidsmith/modulecache.h"
#include "oidsmith/modulesearch.h"
#include "oidsmith/namerules.h"
#include "oidsmith/oidchain.h"
#include "oidsmith/oidfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

const QString kObjectType = QStringLiteral("OBJECT-TYPE");

QString LastDotPrefix(const QString& oid)
{
    return oid.left(oid.lastIndexOf(QLatin1Char('.')) + 1);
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
            FLibrary.ReportSearch(QString(), QString());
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

// The display-path pieces of a table column.
struct tcolumnplace
{
    bool makeEntry = true;
    QString group;
    QString suffix;
};

} // namespace

// Import of one MIB file; the module search and the entries it makes. Kept
// in one class so the steps share the parsed modules and the name rules.
class tmibimport
{
public:
    tmibimport(toidfile& library, tmibfile& mib, timportnames& names, tmodulecache& cache)
        : FLibrary(library), FMib(mib), FNames(names), FStats(library.Stats()), FCache(cache)
    {
    }

    bool Result = true;

    void LoadImports(const QString& fileName, const QString& mibFolder, const QString& stdMibFolder,
                     QSet<QString>& loaded);
    void MakeEntries(const QString& agentName);

private:
    toidfile& FLibrary;
    tmibfile& FMib;
    timportnames& FNames;
    timportstat& FStats;
    tmodulecache& FCache;

    QString FindModule(const QString& module, const QString& fileName, const QString& mibFolder,
                       const QString& stdMibFolder);
    void MakeEntry(const tmibentry& object, const QString& agentName, bool counter64);
    tcolumnplace PlaceColumn(const tmibentry& object, const tmibentry& row, const QString& oid);
    QString LabelOfIndexObject(const tmibentry& object, const QString& indexName, bool& found);
    const tasntype* RowType(const tmibentry& row) const;
    void LogObject(const tmibentry& object, const QString& why);
};

void tmibimport::LogObject(const tmibentry& object, const QString& why)
{
    FLibrary.Log(object.EntryName + QStringLiteral(": ") + why);
}

QString tmibimport::FindModule(const QString& module, const QString& fileName,
                               const QString& mibFolder, const QString& stdMibFolder)
{
    const QString second = stdMibFolder.isEmpty() ? QFileInfo(fileName).path() : stdMibFolder;
    // Several files of one run import the same modules: each is looked for
    // once (a folder scan reads the head of every file in it).
    const QString key = mibFolder + QLatin1Char('\n') + second + QLatin1Char('\n') + module;
    QString path = FCache.FoundModule(key);
    if (!path.isEmpty())
        return path;
    const tmodulesearchevent onSearch = [this](const QString& name, const QString& file) {
        FLibrary.ReportSearch(name, file);
    };
    path = FindModuleInFolder(mibFolder, module, onSearch);
    if (path.isEmpty())
        path = FindModuleInFolder(second, module, onSearch);
    if (!path.isEmpty())
        FCache.SetFoundModule(key, path);
    return path;
}

void tmibimport::LoadImports(const QString& fileName, const QString& mibFolder,
                             const QString& stdMibFolder, QSet<QString>& loaded)
{
    bool loadedAny = true;
    while (loadedAny) {
        loadedAny = false;
        // Lines that modules loaded during the pass add are part of the pass.
        for (qsizetype i = 0; i < FMib.Imports.size(); ++i) {
            const QString module = FMib.Imports.at(i).section(QLatin1Char(':'), 0, 0);
            if (loaded.contains(module.toLower()))
                continue;
            FLibrary.ReportSearch(module, QString());
            if (mibFolder.isEmpty())
                continue;
            const QString path = FindModule(module, fileName, mibFolder, stdMibFolder);
            if (path.isEmpty()) {
                // Point the failure at the IMPORTS clause that named the module.
                FMib.LoadFromFile(FMib.ImportFiles.at(i));
                FMib.Position = FMib.ImportPositions.at(i).toLongLong();
                FMib.RaiseError(QStringLiteral("Missing import module: ") + module);
            }
            FLibrary.Log(QStringLiteral("Load: ") + path);
            FStats.AddModule(module);
            FCache.LoadModule(FMib, path);
            FLibrary.Log(QStringLiteral("MIB: ") + FMib.ModuleName);
            loaded.insert(module.toLower());
            loadedAny = true;
        }
    }
}

const tasntype* tmibimport::RowType(const tmibentry& row) const
{
    const int index = FMib.IndexOfType(row.Clause(QStringLiteral("SYNTAX")));
    return index < 0 ? nullptr : FMib.TypeAt(index);
}

// The label of a column whose first index is an object of another row: the
// column OID of that row's first text member (else its first member).
QString tmibimport::LabelOfIndexObject(const tmibentry& object, const QString& indexName,
                                       bool& found)
{
    found = false;
    const int indexEntry = FMib.IndexOfEntry(indexName);
    if (indexEntry < 0)
        return QString();
    found = true;
    const tmibentry* indexObject = FMib.EntryAt(indexEntry);
    const int rowIndex = indexObject->OidParts.isEmpty()
                             ? -1
                             : FMib.IndexOfEntry(indexObject->OidParts.first().name);
    if (rowIndex < 0) {
        LogObject(object, QStringLiteral("the row of index object ") + indexName +
                              QStringLiteral(" is not defined; column has no index label"));
        return QString();
    }
    const tasntype* rowType = RowType(*FMib.EntryAt(rowIndex));
    if (rowType == nullptr)
        return QString();
    int label = -1;
    for (int m = 0; m < rowType->Members.size() && label < 0; ++m) {
        const QString memberType = rowType->MemberType(m);
        if (memberType == QLatin1String("@string")) {
            label = m;
        } else if (!memberType.isEmpty() && !memberType.startsWith(QLatin1Char('@'))) {
            // Empty is an ASN.1 type the reader knows but gives no base
            // (IA5String, ...): passed over like the "@" types, not counted
            // as a missing type without a name.
            const int typeIndex = FMib.IndexOfType(memberType);
            if (typeIndex < 0)
                FStats.AddOid(memberType, memberType, FStats.MissingTypes);
            else if (FMib.TypeAt(typeIndex)->BaseType == QLatin1String("@string"))
                label = m;
        }
    }
    if (label < 0)
        label = 0;
    if (label >= rowType->Members.size())
        return QString();
    const int memberEntry = FMib.IndexOfEntry(rowType->MemberName(label));
    if (memberEntry < 0) {
        LogObject(object, QStringLiteral("index label column ") + rowType->MemberName(label) +
                              QStringLiteral(" is not defined"));
        return QString();
    }
    const toidchain chain = BuildChain(FMib, *FMib.EntryAt(memberEntry));
    return chain.oid;
}

tcolumnplace tmibimport::PlaceColumn(const tmibentry& object, const tmibentry& row,
                                     const QString& oid)
{
    tcolumnplace place;
    if (!row.OidParts.isEmpty()) {
        place.group = row.OidParts.first().name;
        const qsizetype table = place.group.indexOf(QLatin1String("table"), 0, Qt::CaseInsensitive);
        if (table >= 0)
            place.group.remove(table, 5);
    }

    const tmibentry* indexRow = &row;
    QString augmentedOid;
    if (!row.Augments.isEmpty()) {
        indexRow = FMib.FindEntry(row.Augments);
        if (indexRow == nullptr) {
            FLibrary.Log(QStringLiteral("base table ") + row.Augments +
                         QStringLiteral("not found"));
            Result = false;
            place.makeEntry = false;
            return place;
        }
        augmentedOid = BuildChain(FMib, *indexRow).oid;
    }

    const tasntype* rowType = RowType(*indexRow);
    if (rowType == nullptr) {
        LogObject(object, QStringLiteral("the row ") + indexRow->EntryName +
                              QStringLiteral(" has no SEQUENCE type of its own; no entry made"));
        place.makeEntry = false;
        return place;
    }

    const QString index = indexRow->Clause(QStringLiteral("INDEX"));
    const qsizetype comma = index.indexOf(QLatin1Char(','));
    const QString first = comma < 0 ? index : index.left(comma);
    const QString rest = comma < 0 ? QString() : index.mid(comma + 1);

    bool firstFound = true;
    const int member = rowType->IndexOfMember(first);
    if (member >= 0) {
        const QString prefix =
            augmentedOid.isEmpty() ? LastDotPrefix(oid) : augmentedOid + QLatin1Char('.');
        place.group +=
            QStringLiteral(": #[") + prefix + QString::number(member + 1) + QLatin1Char(']');
    } else {
        const QString label = LabelOfIndexObject(object, first, firstFound);
        if (!label.isEmpty())
            place.group += QStringLiteral(": #[") + label + QLatin1Char(']');
    }

    if (!rest.isEmpty()) {
        const int second = rowType->IndexOfMember(rest);
        if (second >= 0) {
            place.suffix = QStringLiteral(": #[") + LastDotPrefix(oid) +
                           QString::number(second + 1) + QLatin1Char(']');
            return place;
        }
        // A second index that is a column of another table (a row indexed
        // by its parent table's index and one of its own ids, say) is
        // labelled by that column; only more index objects than a label can
        // show leave the column out.
        const int other = rest.contains(QLatin1Char(',')) ? -1 : FMib.IndexOfEntry(rest);
        if (other < 0) {
            place.makeEntry = false;
            return place;
        }
        place.suffix =
            QStringLiteral(": #[") + BuildChain(FMib, *FMib.EntryAt(other)).oid + QLatin1Char(']');
    } else if (!firstFound) {
        place.makeEntry = false;
    }
    return place;
}

void tmibimport::MakeEntries(const QString& agentName)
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
        MakeEntry(object, agentName, numeric.counter64);
    }
}

void tmibimport::MakeEntry(const tmibentry& object, const QString& agentName, bool counter64)
{
    const toidchain chain = BuildChain(FMib, object);
    if (chain.cycle)
        LogObject(object, QStringLiteral("its OID parents form a cycle at ") + chain.stopName);
    const bool resolved = chain.reachesRoot && !chain.cycle;
    FStats.AddOid(object.EntryName, kObjectType,
                  resolved ? FStats.ImportedOids : FStats.UnresolvedOids);
    if (!resolved)
        Result = false;
    if (chain.entries.size() < 2)
        return;

    auto entry = std::make_unique<Toiddata>();
    entry->description = CutDescription(object.Clause(QStringLiteral("DESCRIPTION")));
    FNames.CollectCapitalWords(entry->description);
    const QString resolvedSyntax = FMib.ResolveSyntax(object);
    entry->type = resolvedSyntax == QLatin1String("@counter") ? vmDiff : vmAbsolute;
    entry->isunsigned = object.IsUnsigned || counter64;
    entry->is64bit = object.Is64Bit || counter64;
    entry->oid = chain.oid;

    if (resolved) {
        FStats.AddOid(object.EntryName, entry->oid, FStats.ImportedOids);
    } else {
        FStats.AddOid(object.EntryName, chain.stopName + QLatin1Char('.') + entry->oid,
                      FStats.UnresolvedOids);
        return; // its OID would be wrong
    }

    const tmibentry& row = *chain.entries.at(1);
    QString group;
    QString suffix;
    if (FMib.ResolveSyntax(row) == QLatin1String("@sequence")) {
        entry->kind = mkTable;
        const tcolumnplace place = PlaceColumn(object, row, entry->oid);
        if (!place.makeEntry)
            return;
        group = place.group;
        suffix = place.suffix;
    } else {
        group = row.EntryName;
        entry->kind = mkDirect;
        entry->oid += QStringLiteral(".0");
    }

    const tunitchoice unit = ChooseUnit(object.EntryName);
    entry->indicator = FNames.MakeReadableName(unit.caption, true);
    entry->unittype = unit.unittype;
    entry->units = unit.units;
    entry->scale = unit.scale;
    entry->multiply = unit.multiply;

    entry->name = agentName + QLatin1Char('|') + FNames.MakeReadableName(group, false) +
                  QLatin1Char('|') + FNames.MakeReadableName(object.EntryName, true) + suffix;
    entry->max = entry->unittype == sutPercent ? 100 : 0;
    const QString name = entry->name;
    const QString oid = entry->oid;
    FLibrary.Add(std::move(entry));
    FStats.AddOid(name, oid, FStats.UsefulOids);

    if (FLibrary.Verbosity >= 2)
        FLibrary.Log(object.EntryName + QStringLiteral(":  ") + ChainText(chain));
}

QString OidsmithProgramFolder()
{
    QString folder = qEnvironmentVariable("OIDSMITH_HOME");
    // A command-line import runs without an application object.
    if (folder.isEmpty() && QCoreApplication::instance() != nullptr)
        folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString StandardMibFile()
{
    return OidsmithProgramFolder() + QStringLiteral("stdmib/KESTRIN-STANDARD-MIB.mib");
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

QString toidfile::FindModuleFile(const QString& moduleName, const QString& fileMask)
{
    return FindModuleFileByMask(
        moduleName, fileMask,
        [this](const QString& module, const QString& file) { ReportSearch(module, file); });
}

bool toidfile::ImportMib(const QString& fileName, const QString& mibFolder,
                         const QString& stdMibFolder)
{
    const tsearchover searchOver(*this);
    Log(QStringLiteral("Load: ") + fileName);
    // The program folder once per import: finding it may resolve links.
    const QString programFolder = OidsmithProgramFolder();
    tmodulecache& cache = ModuleCache();
    timportnames names;
    names.ReplaceList = cache.ReplaceList(programFolder + QStringLiteral("replacelist.txt"));
    timportstat& stats = Stats();
    stats.Clear();
    stats.SourceFile = fileName;

    tmibfile mib;
    mib.OnLog = [this](tmibfile&, const QString& text) { Log(text); };
    mib.Verbosity = Verbosity;
    cache.LoadModule(mib, programFolder + QStringLiteral("stdmib/KESTRIN-STANDARD-MIB.mib"));

    mib.FromImport = false;
    cache.LoadModule(mib, fileName);
    const QString agentName = mib.ModuleName;
    QSet<QString> loaded{agentName.toLower()};
    Log(QStringLiteral("MIB: ") + agentName);
    mib.FromImport = true;

    tmibimport import(*this, mib, names, cache);
    import.LoadImports(fileName, mibFolder, stdMibFolder, loaded);
    import.MakeEntries(agentName);
    return import.Result;
}
