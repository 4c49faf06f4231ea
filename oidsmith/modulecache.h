#pragma once

// What one run of imports keeps between files: every module parsed once
// (the standard module, the picked files and what they import) and where
// each imported module was found. A later import of the same library adds
// the kept types and entries to its reader instead of parsing the file again.

#include "oidsmith/mibfile.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>

// The types, entries and import lines one module added to a reader.
struct tparsedmodule
{
    QString moduleName;
    QStringList imports;
    QStringList importPositions;
    QStringList importFiles;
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
    void LoadModule(tmibfile& mib, const QString& path);

    // Where a module was found before for the same folders; empty when it
    // was not looked for yet or its file is gone.
    QString FoundModule(const QString& key) const;
    void SetFoundModule(const QString& key, const QString& path);

    // The name=value lines of the replacement list file, read again only
    // when the file changed.
    QList<QPair<QString, QString>> ReplaceList(const QString& path);

    void Clear();

private:
    struct tkept
    {
        QDateTime modified;
        qint64 size = -1;
        std::shared_ptr<const tparsedmodule> module;
    };
    QHash<QString, tkept> FModules; // absolute path -> parsed module
    QHash<QString, QString> FFound; // folders + module -> path
    struct treplacelist
    {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        QList<QPair<QString, QString>> lines;
    } FReplaceList;
};
