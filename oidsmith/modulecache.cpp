#include "oidsmith/modulecache.h"

#include "oidsmith/namerules.h"

#include <QFileInfo>

void tmodulecache::LoadModule(tmibfile& mib, const QString& path)
{
    const QFileInfo info(path);
    const QString key = info.absoluteFilePath();
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    // The parser's own log lines name every type and value as it reads
    // them: a log that detailed needs the module really read.
    const bool keep = mib.Verbosity < 2 && info.exists();
    if (keep) {
        const auto it = FModules.constFind(key);
        if (it != FModules.cend() && it->size == size && it->modified == modified) {
            mib.AppendModule(*it->module, path);
            return;
        }
    }
    const int firstType = mib.TypeCount();
    const int firstEntry = mib.EntryCount();
    const qsizetype firstImport = mib.Imports.size();
    mib.LoadFromFile(path);
    mib.ParseModule();
    if (keep)
        FModules.insert(key, tkept{modified, size,
                                   std::make_shared<const tparsedmodule>(
                                       mib.ModuleSince(firstType, firstEntry, firstImport))});
}

QString tmodulecache::FoundModule(const QString& key) const
{
    const QString path = FFound.value(key);
    return path.isEmpty() || !QFileInfo::exists(path) ? QString() : path;
}

void tmodulecache::SetFoundModule(const QString& key, const QString& path)
{
    FFound.insert(key, path);
}

QList<QPair<QString, QString>> tmodulecache::ReplaceList(const QString& path)
{
    const QFileInfo info(path);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.lastModified();
    if (FReplaceList.size != size || FReplaceList.path != path ||
        FReplaceList.modified != modified) {
        timportnames names;
        names.LoadReplaceList(path);
        FReplaceList = treplacelist{path, modified, size, names.ReplaceList};
    }
    return FReplaceList.lines;
}

void tmodulecache::Clear()
{
    FReplaceList = treplacelist{};
    FModules.clear();
    FFound.clear();
}
