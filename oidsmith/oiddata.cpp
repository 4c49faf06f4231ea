#include "oidsmith/oiddata.h"

#include "oidsmith/xmltree.h"

#include <array>

namespace {

constexpr std::array<const char*, 2> ValueModeNames{"vmAbsolute", "vmDiff"};
constexpr std::array<const char*, 2> DataKindNames{"mkDirect", "mkTable"};
constexpr std::array<const char*, 3> UnitTypeNames{"sutBytes", "sutPercent", "sutCustom"};

template <size_t N> int MatchName(const std::array<const char*, N>& names, const QString& text)
{
    for (size_t i = 0; i < N; ++i)
        if (text.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return 0; // empty or unknown: the first value
}

QString YesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

QString ValueModeText(TValueMode value)
{
    return QLatin1String(ValueModeNames.at(size_t(value)));
}

QString DataKindText(TMIBDataKind value)
{
    return QLatin1String(DataKindNames.at(size_t(value)));
}

QString UnitTypeText(TUnitType value)
{
    return QLatin1String(UnitTypeNames.at(size_t(value)));
}

bool ConvertYesNo(const QString& text)
{
    return text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

qint64 ConvertInt64(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? value : 0;
}

TValueMode ConvertValueMode(const QString& text)
{
    return TValueMode(MatchName(ValueModeNames, text));
}

TMIBDataKind ConvertDataKind(const QString& text)
{
    return TMIBDataKind(MatchName(DataKindNames, text));
}

TUnitType ConvertUnitType(const QString& text)
{
    return TUnitType(MatchName(UnitTypeNames, text));
}

void Toiddata::SaveToXml(txmlelement& entry) const
{
    entry.AddChild(QStringLiteral("name"), name);
    entry.AddChild(QStringLiteral("oid"), oid);
    entry.AddChild(QStringLiteral("type"), ValueModeText(type));
    entry.AddChild(QStringLiteral("kind"), DataKindText(kind));
    entry.AddChild(QStringLiteral("unittype"), UnitTypeText(unittype));
    entry.AddChild(QStringLiteral("units"), units);
    entry.AddChild(QStringLiteral("indicator"), indicator);
    entry.AddChild(QStringLiteral("scale"), scale);
    entry.AddChild(QStringLiteral("multiply"), YesNo(multiply));
    entry.AddChild(QStringLiteral("max"), QString::number(max));
    entry.AddChild(QStringLiteral("usegetnext"), YesNo(usegetnext));
    entry.AddChild(QStringLiteral("is64bit"), YesNo(is64bit));
    entry.AddChild(QStringLiteral("isunsigned"), YesNo(isunsigned));
    entry.AddChild(QStringLiteral("isfloat"), YesNo(isfloat));
    entry.AddChild(QStringLiteral("description"), description);
}

void Toiddata::LoadFromXml(const txmlelement& entry)
{
    const auto text = [&entry](const char* field) { return entry.ChildText(QLatin1String(field)); };
    name = text("name");
    oid = text("oid");
    type = ConvertValueMode(text("type"));
    kind = ConvertDataKind(text("kind"));
    unittype = ConvertUnitType(text("unittype"));
    units = text("units");
    indicator = text("indicator");
    scale = text("scale");
    if (scale.isEmpty())
        scale = QStringLiteral("1");
    multiply = ConvertYesNo(text("multiply"));
    max = ConvertInt64(text("max"));
    usegetnext = ConvertYesNo(text("usegetnext"));
    is64bit = ConvertYesNo(text("is64bit"));
    const QString isUnsignedText = text("isunsigned");
    isunsigned = isUnsignedText.isEmpty() || ConvertYesNo(isUnsignedText);
    isfloat = ConvertYesNo(text("isfloat"));
    description = text("description");
}
