#pragma once

// Statistics of one MIB import and the report written from them.

#include "oidsmith/nocasekey.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// An ordered list of name=value lines, one per name: setting a name again
// replaces its value in place. Names compare without regard to case.
class tnamevaluelist
{
public:
    void SetValue(const QString& name, const QString& value);
    QString Value(const QString& name) const; // empty when the name is absent
    bool Contains(const QString& name) const;
    int Count() const { return int(FLines.size()); }
    QString NameAt(int index) const { return FLines.at(index).first; }
    QString ValueAt(int index) const { return FLines.at(index).second; }
    QStringList Lines() const; // "name=value"
    void Clear();

private:
    QList<QPair<QString, QString>> FLines;
    QHash<tnocasekey, int> FIndex; // name (any case) -> line
};

class timportstat
{
public:
    QString SourceFile;
    tnamevaluelist IncludedModules; // module -> "1"
    tnamevaluelist ImportedOids;    // object -> OID (or "OBJECT-TYPE")
    tnamevaluelist UnresolvedOids;  // object -> where the chain stopped + "." + OID so far
    tnamevaluelist MissingTypes;    // type name -> type name
    tnamevaluelist UsefulOids;      // display path -> OID of each library entry made

    void Clear();
    void AddModule(const QString& moduleName);
    void AddOid(const QString& name, const QString& value, tnamevaluelist& list);
    // Appends the report's lines to the list.
    void WriteReport(QStringList& lines) const;
};
