/*
 * Converts between a library entry and the editor's plain field values. Enums and flags map to
 * combo-box indices and back, and the entry's single name holds agent, group and name joined by
 * bars. CopyFieldsToEntry writes back every field FieldsOfEntry reads except the name, which Path
 * rebuilds from the three parts.
 */
#include "oidsmith/ui/entryfields.h"

std::array<QString, 3> SplitEntryPath(const QString& path)
{
    std::array<QString, 3> parts;
    const qsizetype first = path.indexOf(QLatin1Char('|'));
    // "a|b|c|d" gives "a", "b" and "c|d"; "a" alone leaves group and name empty.
    if (first < 0) {
        parts[0] = path;
        return parts;
    }
    parts[0] = path.left(first);
    const QString rest = path.mid(first + 1);
    const qsizetype second = rest.indexOf(QLatin1Char('|'));
    if (second < 0) {
        parts[1] = rest;
        return parts;
    }
    parts[1] = rest.left(second);
    parts[2] = rest.mid(second + 1);
    return parts;
}

QString toideditorfields::Path() const
{
    // Both bars are always written, so "a" splits and joins back as "a||".
    return Agent + QLatin1Char('|') + Group + QLatin1Char('|') + Name;
}

toideditorfields FieldsOfEntry(const Toiddata& entry)
{
    toideditorfields f;
    const auto parts = SplitEntryPath(QString::fromStdString(entry.name));
    f.Agent = parts[0];
    f.Group = parts[1];
    f.Name = parts[2];
    f.KindIndex = entry.kind == mkTable ? 1 : 0;
    f.Oid = QString::fromStdString(entry.oid);
    f.TypeIndex = entry.type == vmDiff ? 1 : 0;
    f.UseGetNext = entry.usegetnext;
    f.IsUnsigned = entry.isunsigned;
    f.Is64Bit = entry.is64bit;
    f.IsFloat = entry.isfloat;
    // UnitIndex takes the enum's own value here, while CopyFieldsToEntry maps only 1 and 2 and
    // turns any other index into bytes.
    f.UnitIndex = int(entry.unittype);
    f.Units = QString::fromStdString(entry.units);
    f.Indicator = QString::fromStdString(entry.indicator);
    f.Scale = QString::fromStdString(entry.scale);
    f.MultiplyIndex = entry.multiply ? 1 : 0;
    f.Description = QString::fromStdString(entry.description);
    return f;
}

toideditorfields BlankFields(const toideditorfields& previous)
{
    toideditorfields f;
    // Only the 64-bit choice carries over; every other field returns to the struct's defaults,
    // such as scale "1" and unsigned on.
    f.Is64Bit = previous.Is64Bit;
    return f;
}

void CopyFieldsToEntry(const toideditorfields& f, Toiddata& entry)
{
    entry.kind = f.KindIndex == 1 ? mkTable : mkDirect;
    entry.oid = f.Oid.toStdString();
    entry.type = f.TypeIndex == 1 ? vmDiff : vmAbsolute;
    entry.usegetnext = f.UseGetNext;
    entry.isunsigned = f.IsUnsigned;
    entry.is64bit = f.Is64Bit;
    entry.isfloat = f.IsFloat;
    entry.unittype = f.UnitIndex == 1 ? sutPercent : f.UnitIndex == 2 ? sutCustom : sutBytes;
    entry.units = f.Units.toStdString();
    entry.indicator = f.Indicator.toStdString();
    entry.scale = f.Scale.toStdString();
    entry.multiply = f.MultiplyIndex == 1;
    entry.description = f.Description.toStdString();
}
