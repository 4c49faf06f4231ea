#pragma once

// The entry editor's fields as plain values, and the copies between them and
// a library entry (whose texts are UTF-8).

#include "oidsmith/oiddata.h"

#include <QString>

#include <array>

// A display path split into agent, group and name: at the first "|", then the
// rest at its first "|" (the name keeps any further bars). A path without a
// bar is all agent.
std::array<QString, 3> SplitEntryPath(const QString& path);

struct toideditorfields
{
    QString Agent, Group, Name;
    int KindIndex = 0; // "Single", "Table"
    QString Oid;
    int TypeIndex = 0; // "Gauge", "Delta"
    bool UseGetNext = false;
    bool IsUnsigned = true;
    bool Is64Bit = false;
    bool IsFloat = false;
    int UnitIndex = 0; // "Bytes", "Percent", "Custom"
    QString Units;
    QString Indicator;
    QString Scale = QStringLiteral("1");
    int MultiplyIndex = 0; // "Divide", "Multiply"
    QString Description;   // lines ended by CR LF between them

    QString Path() const;
    bool operator==(const toideditorfields&) const = default;
};

toideditorfields FieldsOfEntry(const Toiddata& entry);
// The blank editor; is64bit is left as the editor had it.
toideditorfields BlankFields(const toideditorfields& previous);
// Copies everything but the path and max into the entry.
void CopyFieldsToEntry(const toideditorfields& fields, Toiddata& entry);
