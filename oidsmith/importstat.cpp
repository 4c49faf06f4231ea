#include "oidsmith/importstat.h"

void tnamevaluelist::SetValue(const QString& name, const QString& value)
{
    const tnocasekey key{name};
    const auto it = FIndex.constFind(key);
    if (it != FIndex.constEnd()) {
        FLines[*it].second = value;
        return;
    }
    FIndex.insert(key, int(FLines.size()));
    FLines.append({name, value});
}

QString tnamevaluelist::Value(const QString& name) const
{
    const auto it = FIndex.constFind(tnocasekey{name});
    return it == FIndex.constEnd() ? QString() : FLines.at(*it).second;
}

bool tnamevaluelist::Contains(const QString& name) const
{
    return FIndex.contains(tnocasekey{name});
}

QStringList tnamevaluelist::Lines() const
{
    QStringList lines;
    lines.reserve(FLines.size());
    for (const auto& [name, value] : FLines)
        lines.append(name + QLatin1Char('=') + value);
    return lines;
}

void tnamevaluelist::Clear()
{
    FLines.clear();
    FIndex.clear();
}

void timportstat::Clear()
{
    IncludedModules.Clear();
    ImportedOids.Clear();
    UnresolvedOids.Clear();
    MissingTypes.Clear();
    UsefulOids.Clear();
}

void timportstat::AddModule(const QString& moduleName)
{
    IncludedModules.SetValue(moduleName, QStringLiteral("1"));
}

void timportstat::AddOid(const QString& name, const QString& value, tnamevaluelist& list)
{
    list.SetValue(name, value);
}

namespace {

void AppendDetails(QStringList& lines, const tnamevaluelist& list)
{
    for (int i = 0; i < list.Count(); ++i)
        lines.append(QStringLiteral("  - ") + list.NameAt(i) + QStringLiteral(" -> ") +
                     list.ValueAt(i));
}

} // namespace

void timportstat::WriteReport(QStringList& lines) const
{
    const QString included = QString::number(IncludedModules.Count());
    const int imported = ImportedOids.Count();
    const int unresolved = UnresolvedOids.Count();

    lines.append(QString());
    lines.append(QStringLiteral("Report for ") + SourceFile + QStringLiteral(":"));
    lines.append(QStringLiteral("Sucessfully included files: ") + included +
                 QStringLiteral(" of ") + included);
    lines.append(QStringLiteral("Sucessfully imported OIDs: ") + QString::number(imported) +
                 QStringLiteral(" of ") + QString::number(imported + unresolved));
    if (unresolved != 0) {
        lines.append(QStringLiteral("OIDs that could not be completely resolved: ") +
                     QString::number(unresolved));
        AppendDetails(lines, UnresolvedOids);
    }
    if (MissingTypes.Count() != 0) {
        lines.append(QStringLiteral("OIDs that could not be found at all: ") +
                     QString::number(MissingTypes.Count()));
        AppendDetails(lines, MissingTypes);
    }
    lines.append(QStringLiteral("OIDs that were useful for Tralvo or Pinlark: ") +
                 QString::number(UsefulOids.Count()));
}
