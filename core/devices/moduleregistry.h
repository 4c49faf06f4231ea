// The module registry: which modules a device holds, learnt by walking the
// first column of each of its family's module tables. One line per row found:
// index "," label index ";" English label index "," table name, for example
// "1,光发模块1;Module1,otxModuleTable".
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace devices {

struct TModuleTable
{
    int kind;
    QString countOid; // empty: walked without a count
    QString tableOid;
    QString tableName;
    QString label;
    QString labelE;
};

// The module tables of a kind, in walk order; empty for a kind without any.
QList<TModuleTable> ModuleTablesOf(int kind);

// One registry line.
QString ModuleRegistryLine(const QString& index, const QString& label, const QString& labelE,
                           const QString& tableName);

} // namespace devices

// Appends the registry lines of the device (the caller empties the list).
// mode is not used; the model serves the receiver-platform test and the
// downstream receiver's "9924" rule.
bool ReadModuleRegistry(int kind, const QString& community, const QString& model, int mode,
                        const QString& host, QStringList& list);
// Walks column 1 of one table; true when at least one row was found.
bool WalkModuleTable(const QString& tableOid, const QString& tableName, const QString& label,
                     const QString& labelE, const QString& community, const QString& host,
                     QStringList& list);
