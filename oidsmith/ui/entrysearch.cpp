#include "oidsmith/ui/entrysearch.h"

#include "oidsmith/oiddata.h"

#include <array>

namespace {
// The fields in the order they are tested, each with its choice. They are
// UTF-8 and are matched as QStrings, so that the case rule covers every
// letter the editor can type, not ASCII letters alone.
template <typename Entry> auto Fields(Entry& e, const tsearchoptions& o)
{
    return std::array{std::pair{o.InPath, &e.name}, std::pair{o.InDescription, &e.description},
                      std::pair{o.InIndicator, &e.indicator}, std::pair{o.InUnits, &e.units},
                      std::pair{o.InOid, &e.oid}};
}

Qt::CaseSensitivity Sensitivity(const tsearchoptions& o)
{
    return o.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
}
} // namespace

bool MatchEntry(const Toiddata& entry, const tsearchoptions& options)
{
    if (options.FindText.isEmpty())
        return false;
    for (const auto& [chosen, field] : Fields(entry, options))
        if (chosen &&
            QString::fromStdString(*field).contains(options.FindText, Sensitivity(options)))
            return true;
    return false;
}

void ReplaceInEntry(Toiddata& entry, const tsearchoptions& options)
{
    if (options.FindText.isEmpty())
        return;
    for (const auto& [chosen, field] : Fields(entry, options)) {
        if (!chosen)
            continue;
        const QString before = QString::fromStdString(*field);
        const QString after =
            QString(before).replace(options.FindText, options.ReplaceText, Sensitivity(options));
        if (after != before)
            *field = after.toStdString();
    }
}
